/*
 * Maps a ruler mode to its unit length in twips and lists the tick lines of the scale, also in
 * twips.
 */
#include "controls/asRulerScale.h"

#include <cmath>

namespace controls {

namespace {

constexpr int TwipsPerPixel = 15;

} // namespace

int rulerUnitLength(int rulerMode)
{
    switch (rulerMode) {
    case 0: return 570; // not 567: the scale has always been drawn this way
    case 1: return 1440;
    // 100 pixels at 15 twips each gives 1500.
    case 2: return int(std::nearbyint(100.0 * TwipsPerPixel));
    case 3: return 1000;
    default: return 0;
    }
}

QList<RulerTick> rulerScale(int unitLength, float length, float thickness)
{
    QList<RulerTick> ticks;
    if (unitLength <= 0)
        return ticks;
    const float step = float(unitLength) / 10;
    float p = step;
    // The inner loop always finishes a unit. For unit 570 and length 3000, six units are made and
    // the last tick is at 3420.
    while (p < length) {
        for (int i = 1; i <= 10; ++i) {
            RulerTick tick;
            tick.position = p;
            if (i == 10) {
                tick.length = thickness;
                tick.number = int(std::floor(p / float(unitLength)));
            } else {
                // The fifth tick of a unit is half the thickness; the other minor ticks are an
                // eighth of it.
                tick.length = i == 5 ? thickness / 2 : thickness * 0.125f;
            }
            ticks << tick;
            p += step;
        }
    }
    return ticks;
}

} // namespace controls
