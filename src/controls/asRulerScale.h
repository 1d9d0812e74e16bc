#pragma once

#include <QList>

namespace controls {

// One line of the ruler's scale, in twips along and across the ruler.
struct RulerTick
{
    float position = 0;
    // Measured from the far edge (bottom of a horizontal ruler, right of a vertical one).
    float length = 0;
    // The whole units at a full line; 0 on the other ticks.
    int number = 0;
};

// Twips per unit for RulerMode 0..3 (centimetre 570, inch 1440, 100 pixels, 1000 twips); 0 otherwise.
int rulerUnitLength(int rulerMode);

// Ten ticks per unit from one tenth of a unit on; the last unit is always whole, so its
// ticks may pass `length` (the edge cuts them off).
QList<RulerTick> rulerScale(int unitLength, float length, float thickness);

} // namespace controls
