#pragma once

#include <QString>

namespace rtf {

// A page whose paragraphs are those a browser shows, for Qt's reader. That reader takes an element it does not
// know, such as a figure or its caption, as a part of a line, and puts a picture that follows the end of a
// paragraph into that paragraph, where a browser shows it on a line of its own. Laid out, the last line of text
// before a picture that does not fit beside it is as tall as the picture: an empty band above the picture, or
// above and below the text. Elements a browser shows as blocks are given to Qt's reader as divisions, and an empty
// division before such a picture begins a paragraph for it and what follows it on its line, outside a list item,
// where that paragraph would be no part of the list. Qt's reader reads the same text in more paragraphs.
QString withBlocksAsShown(const QString& html);

} // namespace rtf
