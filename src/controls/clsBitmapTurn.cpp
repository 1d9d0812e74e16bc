// Mirroring and quarter turns of clsBitmap.
#include "controls/BitmapUnits.h"
#include "controls/RasterOp.h"
#include "controls/SystemColours.h"
#include "controls/clsBitmap.h"

namespace controls {

void clsBitmap::FlipBitmap(int destX, int destY, int width, int height, const QImage* source, int sourceX, int sourceY,
                           FlipOrientation orientation, Measurement measurement)
{
    // Every position and size is turned into pixels first, so the scratch image and the per-column
    // or per-row copies below all work in pixels, whatever unit the caller gave.
    destX = toPixels(destX, measurement);
    sourceX = toPixels(sourceX, measurement);
    width = toPixels(width, measurement);
    destY = toPixels(destY, measurement);
    sourceY = toPixels(sourceY, measurement);
    height = toPixels(height, measurement);

    // The scratch starts filled with the background colour, so whatever no copy reaches (or
    // everything, when source is null) shows as background on the surface.
    QImage scratch = createSurface(width, height, toQColor(m_backgroundColour));
    if (source) {
        // One column or one row at a time, so parts outside the source keep the scratch's fill.
        if (orientation == Flip_Horizontal) {
            // Source column i lands at width - 1 - i: with width 4, column 0 goes to 3 and column
            // 3 goes to 0.
            for (int i = 0; i < width; ++i)
                blitImage(scratch, QPoint(width - 1 - i, 0), QSize(1, height), *source, QPoint(sourceX + i, sourceY),
                          SRCCOPY);
        } else if (orientation == Flip_Vertical) {
            // Source row i lands at height - 1 - i, so the top row of the source becomes the
            // bottom row of the result.
            for (int i = 0; i < height; ++i)
                blitImage(scratch, QPoint(0, height - 1 - i), QSize(width, 1), *source, QPoint(sourceX, sourceY + i),
                          SRCCOPY);
        } else {
            blitImage(scratch, QPoint(0, 0), QSize(width, 1), *source, QPoint(sourceX, sourceY), SRCCOPY);
        }
    }
    // The mirrored area reaches the surface in one copy at (destX, destY) and replaces the whole
    // width x height rectangle, background-filled parts included.
    blitImage(m_surface, QPoint(destX, destY), QSize(width, height), scratch, QPoint(0, 0), SRCCOPY);
}

void clsBitmap::RotateBitmap(const QImage* source, RotateDirection rotate, int destX, int destY, int sourceX,
                             int sourceY, int width, int height, Measurement measurement)
{
    destX = toPixels(destX, measurement);
    sourceX = toPixels(sourceX, measurement);
    width = toPixels(width, measurement);
    destY = toPixels(destY, measurement);
    sourceY = toPixels(sourceY, measurement);
    height = toPixels(height, measurement);

    const bool quarter = rotate == Rotate_Clockwise || rotate == Rotate_Anticlockwise;
    // A quarter turn swaps the sides: a 3 x 2 source area becomes a 2 x 3 scratch, and the surface
    // takes the swapped size as well.
    const QSize size = quarter ? QSize(height, width) : QSize(width, height);
    QImage scratch = createSurface(size.width(), size.height(), toQColor(m_backgroundColour));
    // Only the three named turns copy pixels; any other direction leaves the scratch as plain
    // background.
    const bool turns = quarter || rotate == Rotate_HalfTurn;
    if (source && turns && width > 0 && height > 0) {
        for (int i = 0; i < width; ++i) {
            for (int j = 0; j < height; ++j) {
                // Source pixels outside the image are skipped, so their places keep the background
                // colour.
                if (!source->valid(sourceX + i, sourceY + j))
                    continue;
                const QRgb colour = source->pixel(sourceX + i, sourceY + j);
                switch (rotate) {
                // Clockwise: (i, j) goes to (height - 1 - j, i); with width 3 and height 2, source
                // (0, 0) goes to (1, 0), the top-right corner.
                case Rotate_Clockwise: scratch.setPixel(height - 1 - j, i, colour); break;
                // Anticlockwise: (i, j) goes to (j, width - 1 - i); with width 3, source (0, 0)
                // goes to (0, 2), the bottom-left corner.
                case Rotate_Anticlockwise: scratch.setPixel(j, width - 1 - i, colour); break;
                // Half turn: both axes reverse, so (0, 0) goes to (width - 1, height - 1).
                default: scratch.setPixel(width - 1 - i, height - 1 - j, colour); break;
                }
            }
        }
    }
    blitImage(m_surface, QPoint(destX, destY), size, scratch, QPoint(0, 0), SRCCOPY);
}

} // namespace controls
