#pragma once

#include <QString>
#include <QStringView>

namespace rtf {

// The text of a style element as Qt's reader is to see it. That reader finds tags in it, as it does in a
// script, where they may take the element's end tag with them and hide the rest of the page; in CSS, the
// escape \00003c is the '<' it stands for. A comment is left to Qt, which drops it as it always has; one left
// open would run to the end of the page there, and is left out, as CSS itself passes over its opening.
// `searched`, where given, is told how many characters were looked through for the ends of comments: no more
// than the style holds, however many comments it opens.
QString styleForQt(QStringView css, qsizetype* searched = nullptr);

struct HtmlTag;

// Whether `tag` opens a style element with a sheet in it.
bool opensStyleSheet(const HtmlTag& tag);
// Whether that element's sheet applies on the screen: its media, as its attribute lists them, take in the screen
// (all but those for print or speech alone), or it names none.
bool sheetIsForTheScreen(const HtmlTag& tag);

// A page without the text of its style elements that are not for the screen, which Qt's reader would apply there
// as well.
QString withoutStylesForPrint(const QString& html);

} // namespace rtf
