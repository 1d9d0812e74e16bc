/*
 * Builds a pixel-sized font from any font object, so that drawing does not depend on the screen's
 * DPI.
 */
#include "controls/BitmapText.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

constexpr double LogicalPixelsPerInch = 96.0;

} // namespace

QFont stdFont(const QFont& fontObject)
{
    QFont font(fontObject.family());
    double size = fontObject.pointSizeF();
    if (size < 0) // a font object sized in pixels
        size = fontObject.pixelSize() * 72.0 / LogicalPixelsPerInch;
    // nearbyint rounds half to even, so 10.5 points becomes 10. Ten points then gives 96 × 10 / 72
    // = 13.33, which is 13 pixels. A size of 0 yields 0 pixels, and no pixel size is set.
    size = std::clamp(std::nearbyint(size), 0.0, 255.0);
    const int pixels = int(std::nearbyint(LogicalPixelsPerInch * size / 72.0));
    if (pixels > 0)
        font.setPixelSize(pixels);
    font.setWeight(fontObject.bold() ? QFont::Bold : QFont::Normal);
    font.setItalic(fontObject.italic());
    font.setUnderline(fontObject.underline());
    font.setStrikeOut(fontObject.strikeOut());
    return font;
}

} // namespace controls
