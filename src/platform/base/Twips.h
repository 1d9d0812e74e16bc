#pragma once

#include <cmath>

namespace base {

// Window geometry is kept in twips: 15 to a pixel at the 96 dpi logical resolution.
inline constexpr int TwipsPerPixel = 15;

inline int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline int pixelsToTwips(double pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerPixel));
}

} // namespace base
