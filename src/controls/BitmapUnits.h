#pragma once

#include "controls/BitmapTypes.h"
#include "platform/base/Twips.h"

namespace controls {

// Twips to pixels for the bitmap members: 15 to the pixel both ways, so one conversion serves x and
// y alike. Twips are whole numbers, so a quotient never lies half way and rounding needs no rule.
inline int toPixels(int value, Measurement measurement)
{
    return measurement == Measurement_Twips ? base::twipsToPixels(value) : value;
}

// The whole-number division some members use instead of rounding.
inline int toPixelsTruncated(int value, Measurement measurement)
{
    return measurement == Measurement_Twips ? value / base::TwipsPerPixel : value;
}

} // namespace controls
