#pragma once

#include "ribbon/Element.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace ribbon {

// Measures a label's text as shown, in twips. Injected so that layouts can be checked with exact numbers.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    // `lines` are the shown lines (access-key marks already taken out); an empty text is one empty line.
    virtual QSizeF measure(const QStringList& lines, TextRole role) const = 0;
};

// Measures with the fonts the ribbon paints with, rounded up to whole pixels as a label sizes itself.
class FontTextMeasurer final : public TextMeasurer
{
public:
    QSizeF measure(const QStringList& lines, TextRole role) const override;
};

// Verdana 9.75 pt for the title, tabs and categories, 9 pt for button captions, at 96 dpi.
QFont ribbonFont(TextRole role);

// The text as a label shows it: "&x" shows x (underlined when painted), "&&" shows one "&".
QString shownText(const QString& text);

// A label's lines: a CR LF pair (or a lone LF) starts a new line.
QStringList labelLines(const QString& text);

// Every CR LF pair made one blank, as tab, category and tooltip texts are stored.
QString joinLines(QString text);

} // namespace ribbon
