// Blending and colour members of clsBitmap.
#include "controls/BitmapUnits.h"
#include "controls/RasterOp.h"
#include "controls/SystemColours.h"
#include "controls/clsBitmap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace controls {

namespace {

std::optional<ColourValue> pixelAt(const QImage* image, int x, int y)
{
    if (!image || !image->valid(x, y))
        return std::nullopt;
    return toColourValue(QColor(image->pixel(x, y)));
}

QRgb toRgb(ColourValue colour)
{
    return toQColor(colour).rgb();
}

} // namespace

void clsBitmap::AdjustColour(int negative, int illuminant, int redGamma, int greenGamma, int blueGamma,
                             int roundToBlackAt, int roundToWhiteFrom, int contrast, int brightness, int colourfulness,
                             int redGreenTint)
{
    // Gamma is accepted only as exactly 10000 or within 25000 to 65000; any other value, such as
    // 20000, falls back to 10000.
    auto gamma = [](int value) { return value == 10000 || (value >= 25000 && value <= 65000) ? value : 10000; };
    // Contrast, brightness, colourfulness and tint must lie within -100 to 100, and anything
    // outside becomes 0.
    auto percent = [](int value) { return value >= -100 && value <= 100 ? value : 0; };
    ColourAdjustment adjustment;
    // The flags field takes the negative argument as it comes, with no range check.
    adjustment.flags = negative;
    adjustment.illuminant = illuminant;
    adjustment.redGamma = gamma(redGamma);
    adjustment.greenGamma = gamma(greenGamma);
    adjustment.blueGamma = gamma(blueGamma);
    // Black reference must lie within 0 to 4000, or it becomes 0; white reference must lie within
    // 6000 to 10000, or it becomes 10000.
    adjustment.referenceBlack = roundToBlackAt >= 0 && roundToBlackAt <= 4000 ? roundToBlackAt : 0;
    adjustment.referenceWhite = roundToWhiteFrom >= 6000 && roundToWhiteFrom <= 10000 ? roundToWhiteFrom : 10000;
    adjustment.contrast = percent(contrast);
    adjustment.brightness = percent(brightness);
    adjustment.colourfulness = percent(colourfulness);
    adjustment.redGreenTint = percent(redGreenTint);
    // The whole record replaces m_adjustment at once, so no earlier setting survives a call.
    m_adjustment = adjustment;
}

void clsBitmap::SetStretchMode(int mode)
{
    // Once the halftone mode is set, no later call changes it; other modes are taken only inside
    // the black-on-white to halftone range.
    if (m_stretchMode != Stretch_Halftone && mode >= Stretch_BlackOnWhite && mode <= Stretch_Halftone)
        m_stretchMode = mode;
    // AdjustColour runs with its default arguments on every call, even when the mode was refused.
    AdjustColour();
}

BitmapResult clsBitmap::WinBlend(const QImage* pic1, const QImage* pic2, int destX, int destY, int width, int height,
                                 int pic1X, int pic1Y, int pic2X, int pic2Y, float blendAmount, Measurement measurement)
{
    // Negative sizes take the bitmap's size, and they do so before the unit conversion below, so
    // those defaults pass through toPixels as well.
    if (width < 0)
        width = Width();
    if (height < 0)
        height = Height();
    destX = toPixels(destX, measurement);
    width = toPixels(width, measurement);
    pic1X = toPixels(pic1X, measurement);
    pic2X = toPixels(pic2X, measurement);
    destY = toPixels(destY, measurement);
    height = toPixels(height, measurement);
    pic1Y = toPixels(pic1Y, measurement);
    pic2Y = toPixels(pic2Y, measurement);
    // A blend amount of 0.5 gives 127.5, which rounds to 128 under the default ties-to-even mode.
    const double alpha = std::nearbyint(double(blendAmount) * 255.0);
    // The test is written negated so that NaN fails it too, because every comparison with NaN is
    // false.
    if (!(alpha >= 0.0 && alpha <= 255.0))
        return BitmapResult::fail(BitmapError::InvalidArgument,
                                  QStringLiteral("The blend amount lies outside 0 to 1."));

    const QSize size(width, height);
    // The scratch starts filled with the background colour, so any area that neither picture
    // covers keeps that fill.
    QImage scratch = createSurface(width, height, toQColor(m_backgroundColour));
    if (pic1)
        blitImage(scratch, QPoint(0, 0), size, *pic1, QPoint(pic1X, pic1Y), SRCCOPY);
    if (pic2 && !size.isEmpty()) {
        const QRect wanted(QPoint(pic2X, pic2Y), size);
        // Only the part of pic2 that exists is drawn; clipping against its bounds keeps drawImage
        // from reading outside it.
        const QRect available = wanted & pic2->rect();
        if (!available.isEmpty()) {
            QPainter painter(&scratch);
            painter.setOpacity(alpha / 255.0);
            // The offset moves clipped input to its right place: with pic2X of -3, the available
            // part starts at 0 and is drawn 3 pixels into the scratch.
            painter.drawImage(QRect(available.topLeft() - wanted.topLeft(), available.size()),
                              pic2->convertToFormat(QImage::Format_RGB32), available);
        }
    }
    // The result reaches m_surface only through this final copy, so the sources may be the surface
    // itself without being overwritten mid-blend.
    blitImage(m_surface, QPoint(destX, destY), size, scratch, QPoint(0, 0), SRCCOPY);
    return {};
}

void clsBitmap::BFAlphaBlend(QImage* dest, const QImage* src1, const QImage* src2, int destX, int destY, int width,
                             int height, int src1X, int src1Y, int src2X, int src2Y, float blendAmount,
                             const QImage* mask, Measurement measurement)
{
    if (!dest)
        return;
    destX = toPixels(destX, measurement);
    src1X = toPixels(src1X, measurement);
    src2X = toPixels(src2X, measurement);
    width = toPixels(width, measurement);
    destY = toPixels(destY, measurement);
    src1Y = toPixels(src1Y, measurement);
    src2Y = toPixels(src2Y, measurement);
    height = toPixels(height, measurement);
    const QSize size(width, height);
    // Amounts of 1 or more copy src2 outright and amounts of 0 or less copy src1, which skips the
    // per-pixel loop; NaN passes both tests and reaches the loop.
    if (blendAmount >= 1.0f) {
        if (src2)
            blitImage(*dest, QPoint(destX, destY), size, *src2, QPoint(src2X, src2Y), SRCCOPY);
        return;
    }
    if (blendAmount <= 0.0f) {
        if (src1)
            blitImage(*dest, QPoint(destX, destY), size, *src1, QPoint(src1X, src1Y), SRCCOPY);
        return;
    }
    if (size.isEmpty())
        return;

    QImage scratch = createSurface(width, height, toQColor(m_backgroundColour));
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            const auto c1 = pixelAt(src1, src1X + i, src1Y + j);
            const auto c2 = pixelAt(src2, src2X + i, src2Y + j);
            // A pixel outside either source cannot be read; the scratch keeps its fill there.
            if (!c1 || !c2)
                continue;
            float amount = blendAmount;
            if (mask) {
                // The mask is read at the scratch position (i, j), not offset by either source
                // origin.
                const auto m = pixelAt(mask, i, j);
                const int sum = m ? (*m & 0xFF) + ((*m >> 8) & 0xFF) + ((*m >> 16) & 0xFF) : 0;
                amount = float(sum / 765); // 1 for pure white, 0 for anything else
            }
            ColourValue result = *c1;
            // When both pixels are equal the mix would return the same colour, so the arithmetic
            // is skipped.
            if (*c1 != *c2) {
                // A ColourValue holds red in its low byte, then green, then blue.
                const float r1 = *c1 & 0xFF, g1 = (*c1 >> 8) & 0xFF, b1 = (*c1 >> 16) & 0xFF;
                const float r2 = *c2 & 0xFF, g2 = (*c2 >> 8) & 0xFF, b2 = (*c2 >> 16) & 0xFF;
                // Each channel moves from the first colour toward the second by amount: red 200
                // toward 100 at 0.25 gives 200 - 100 * 0.25 = 175.
                const float red = r1 - (r1 - r2) * amount;
                const float green = std::nearbyint(g1 - (g1 - g2) * amount);
                const float blue = std::nearbyint(b1 - (b1 - b2) * amount);
                // The channels are packed back as red + 256 * green + 65536 * blue, the layout
                // that FromRGB uses too.
                result = ColourValue(std::nearbyint(double(red) + 256.0 * green + 65536.0 * blue));
            }
            scratch.setPixel(i, j, toRgb(result));
        }
    }
    blitImage(*dest, QPoint(destX, destY), size, scratch, QPoint(0, 0), SRCCOPY);
}

void clsBitmap::MergeBitmaps(const QImage* textureBack, const QImage* textureFore, const QImage* mask, int destX,
                             int destY, int textureBackX, int textureBackY, int textureForeX, int textureForeY,
                             int maskX, int maskY, int maskWidth, int maskHeight, Measurement measurement)
{
    // -32768 marks an argument left at its default: positions then take m_left or m_top, and sizes
    // take the bitmap's width or height.
    constexpr int Default = -32768;
    auto x = [this, measurement](int value) { return toPixels(value == Default ? m_left : value, measurement); };
    auto y = [this, measurement](int value) { return toPixels(value == Default ? m_top : value, measurement); };
    const QPoint dest(x(destX), y(destY));
    const QPoint back(x(textureBackX), y(textureBackY));
    const QPoint fore(x(textureForeX), y(textureForeY));
    const QPoint maskAt(x(maskX), y(maskY));
    const QSize size(toPixels(maskWidth == Default ? Width() : maskWidth, measurement),
                     toPixels(maskHeight == Default ? Height() : maskHeight, measurement));
    if (size.isEmpty())
        return;

    // a = (mask OR fore) AND (NOT mask OR back): white mask pixels give the background texture,
    // black ones the foreground, other colours a bitwise mix of the two.
    QImage a = createSurface(size.width(), size.height(), Qt::black);
    // Both work images start black, so a missing texture or mask contributes all-zero bits to the
    // formula above.
    QImage b = createSurface(size.width(), size.height(), Qt::black);
    const QPoint origin(0, 0);
    if (textureFore)
        blitImage(a, origin, size, *textureFore, fore, SRCCOPY);
    if (mask)
        blitImage(b, origin, size, *mask, maskAt, MERGEPAINT);
    // a now holds mask OR fore, and b is free to be reused for the second half.
    blitImage(a, origin, size, b, origin, MERGEPAINT);
    if (textureBack)
        blitImage(b, origin, size, *textureBack, back, SRCCOPY);
    if (mask)
        blitImage(b, origin, size, *mask, maskAt, MERGEPAINT);
    // ANDing the two halves completes the formula; only after that is the result copied onto
    // m_surface at dest.
    blitImage(a, origin, size, b, origin, SRCAND);
    blitImage(m_surface, dest, size, a, origin, SRCCOPY);
}

BitmapResult clsBitmap::Gradient(ColourValue startColour, ColourValue finishColour, int left, int top, int width,
                                 int height, GradientDirection direction, quint8 lineWidth)
{
    int startRed = 0, startGreen = 0, startBlue = 0;
    int finishRed = 0, finishGreen = 0, finishBlue = 0;
    // The outputs start at 0 because GetRGB can return without writing to them.
    GetRGB(startColour, &startRed, &startGreen, &startBlue);
    GetRGB(finishColour, &finishRed, &finishGreen, &finishBlue);
    // Only the two named directions give an extent; any other direction, or a zero extent, is
    // refused. A negative extent skips the loop and still reports success.
    const int extent = direction == Gradient_TopToBottom ? height : direction == Gradient_LeftToRight ? width : 0;
    if (extent == 0)
        return BitmapResult::fail(BitmapError::InvalidArgument,
                                  QStringLiteral("A gradient needs a direction and an extent along it."));
    // A step of 0 would never reach the end; a pen of width 0 draws one pixel wide anyway.
    const int step = std::max<int>(lineWidth, 1);
    // Each band advances the colour by step / extent of the full change: 0 to 255 red over 100
    // pixels in bands of 10 adds 25.5 per band, reaching 255 at the eleventh band, s = 100.
    const float redStep = float(finishRed - startRed) * step / extent;
    const float greenStep = float(finishGreen - startGreen) * step / extent;
    const float blueStep = float(finishBlue - startBlue) * step / extent;
    float red = startRed, green = startGreen, blue = startBlue;
    for (int s = 0; s <= extent; s += step) {
        // Clamping before the rounding keeps the quint8 conversions within range when float steps
        // overshoot an end colour.
        red = std::clamp(red, 0.0f, 255.0f);
        green = std::clamp(green, 0.0f, 255.0f);
        blue = std::clamp(blue, 0.0f, 255.0f);
        const ColourValue colour =
            FromRGB(quint8(std::nearbyint(red)), quint8(std::nearbyint(green)), quint8(std::nearbyint(blue)));
        if (direction == Gradient_TopToBottom)
            DrawLine(left, top + s, left + width, top + s, colour, step);
        else
            DrawLine(left + s, top, left + s, top + height, colour, step);
        red += redStep;
        green += greenStep;
        blue += blueStep;
    }
    return {};
}

ColourValue clsBitmap::FromRGB(quint8 red, quint8 green, quint8 blue)
{
    // For example, 0x10, 0x20, 0x30 packs to 0x302010.
    return ColourValue(red + 256 * green + 65536 * blue);
}

void clsBitmap::GetRGB(ColourValue colour, int* red, int* green, int* blue)
{
    const qint64 value = colour;
    // Values from the lowest int up to 28 above it are taken as indexes into systemColour, counted
    // from that lowest value.
    if (value + 2147483648LL <= 28)
        colour = systemColour(int(value + 2147483648LL));
    else if (value > 0xFFFFFF || value < -16777215)
        return;
    const auto bytes = quint32(colour);
    if (red)
        *red = int(bytes & 0xFF);
    if (green)
        *green = int((bytes >> 8) & 0xFF);
    if (blue)
        *blue = int((bytes >> 16) & 0xFF);
}

ColourValue clsBitmap::GetSystemColour(ColourValue index)
{
    // A negative index has 2147483648 added before the lookup; an index of 0 or more is returned
    // unchanged.
    if (index < 0)
        return systemColour(int(qint64(index) + 2147483648LL));
    return index;
}

} // namespace controls
