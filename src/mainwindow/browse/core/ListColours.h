#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace mainwindow {

// Colours are kept as the settings write them: a decimal number with red in the low byte.
QColor colourFromSetting(qint64 value);

// The colour of a category page's rows from `Col_List`: trimmed; one character or empty becomes 10019561
// for the rest of the run (the caller keeps the rewritten text); none when it is not a number, which ends
// the fill.
std::optional<QColor> listRowColour(QString& colList);

// The title colour of search results.
QColor searchTitleColour();

// How far apart two colours read: the ratio of their relative luminances, from 1 (the same) to 21 (black on
// white). Text reads well from ReadableContrast on.
double contrastRatio(const QColor& a, const QColor& b);
inline constexpr double ReadableContrast = 4.5;

// The document list's own colours where no picture is behind the rows: its background, and the text of the
// columns the row colours leave alone.
struct ListPalette
{
    QColor background;
    QColor text;
    bool operator==(const ListPalette&) const = default;
};

// The chosen row of the list, on any background or picture: its band and its text, which reads on the band at
// ReadableContrast or better. The style's own highlight, white on #308cc6, reads at 3.7 : 1 only.
struct RowHighlight
{
    QColor background;
    QColor text;
};
RowHighlight chosenRowColours();

// The list's palette for rows drawn in `rowColours`: the first of a dark, a white and a black background on
// which every one of them and the palette's own text read at ReadableContrast or better. The row and title
// colours of the defaults are pale, so they get the dark one; every colour reads on white or on black.
ListPalette readableListPalette(const QList<QColor>& rowColours);

} // namespace mainwindow
