/*
 * Reads colour settings stored as integers, gives the fixed highlight colours, and picks a list
 * palette whose text and row colours all stand out enough from its background, measured by
 * contrastRatio over luminance.
 */
#include "mainwindow/browse/core/ListColours.h"

#include <algorithm>
#include <cmath>

namespace mainwindow {

QColor colourFromSetting(qint64 value)
{
    // The low byte is red, the next green, the third blue: 0x0000FF gives pure red and 0xFF0000
    // pure blue.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

std::optional<QColor> listRowColour(QString& colList)
{
    // The trimmed text is written back to the caller, and a text of at most one character is
    // replaced by the built-in default first; anything that is not a number from 0 to 0xFFFFFF
    // yields none.
    colList = colList.trimmed();
    if (colList.size() <= 1)
        colList = QStringLiteral("10019561");
    bool ok = false;
    const qint64 value = colList.toLongLong(&ok);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return colourFromSetting(value);
}

QColor searchTitleColour()
{
    return colourFromSetting(8454143);
}

RowHighlight chosenRowColours()
{
    // The style's blue made deep enough for white text (5 : 1), yet 3 : 1 apart from the dark list background, so
    // the band still shows there.
    return {QColor(0x2B, 0x75, 0xA6), QColor(Qt::white)};
}

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double worstContrast(const ListPalette& palette, const QList<QColor>& rowColours)
{
    double worst = contrastRatio(palette.text, palette.background);
    for (const QColor& colour : rowColours)
        worst = std::min(worst, contrastRatio(colour, palette.background));
    return worst;
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Runs from 1 for equal colours to 21 for black against white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ListPalette readableListPalette(const QList<QColor>& rowColours)
{
    static const ListPalette palettes[] = {
        {QColor(0x1F, 0x27, 0x30), QColor(0xEC, 0xEC, 0xEC)},
        {QColor(Qt::white), QColor(Qt::black)},
        {QColor(Qt::black), QColor(Qt::white)},
    };
    const ListPalette* best = &palettes[0];
    double bestContrast = 0;
    // The first palette reaching ReadableContrast wins; otherwise the one whose worst contrast is
    // highest, with the earlier one kept on a tie.
    for (const ListPalette& palette : palettes) {
        const double contrast = worstContrast(palette, rowColours);
        if (contrast >= ReadableContrast)
            return palette;
        if (contrast > bestContrast) {
            best = &palette;
            bestContrast = contrast;
        }
    }
    return *best;
}

} // namespace mainwindow
