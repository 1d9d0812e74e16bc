#pragma once

#include "controls/BitmapTypes.h"

#include <QColor>

namespace controls {

// The colour of a system colour number (0 to 30), taken from the application's palette; 0 (black)
// for a number that names no colour.
ColourValue systemColour(int number);

// The low three bytes as red, green and blue.
QColor toQColor(ColourValue colour);
ColourValue toColourValue(const QColor& colour);

} // namespace controls
