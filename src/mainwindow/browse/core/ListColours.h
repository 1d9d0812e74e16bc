#pragma once

#include <QColor>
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

} // namespace mainwindow
