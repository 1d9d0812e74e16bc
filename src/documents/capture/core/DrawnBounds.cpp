/*
 * Keeps the extent of the pen strokes on the pad and turns it into the rectangle that Copy crops
 * to.
 */
#include "documents/capture/core/DrawnBounds.h"

namespace documents {

DrawnBounds DrawnBounds::empty(QSize pad)
{
    return DrawnBounds{0, 0, pad.width(), pad.height()};
}

void DrawnBounds::include(QPoint point)
{
    if (point.x() > largestX)
        largestX = point.x();
    if (point.y() > largestY)
        largestY = point.y();
    if (point.x() < smallestX)
        smallestX = point.x();
    if (point.y() < smallestY)
        smallestY = point.y();
}

QRect DrawnBounds::cropRect(int margin) const
{
    // For example, smallest (10,20), largest (40,30) and margin 3 give a 33 x 13 rectangle at
    // (10,20).
    return QRect(smallestX, smallestY, largestX - smallestX + margin, largestY - smallestY + margin);
}

} // namespace documents
