#pragma once

#include <QFont>

namespace controls {

// The font the bitmap members draw and measure text with: the font object's family, weight, italic,
// underline and strike-out, its point size rounded to a whole number from 0 to 255 and turned into
// a character height in pixels at 96 pixels to the inch (12 points give 16 pixels). A size of 0
// keeps the family's default height.
QFont stdFont(const QFont& fontObject);

} // namespace controls
