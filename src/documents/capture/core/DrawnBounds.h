#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace documents {

// The extent of the pen strokes on the drawing pad, which Copy crops to. Empty bounds have largest = 0 and
// smallest = the pad's size, so the first stroke inside the pad makes them non-empty.
struct DrawnBounds
{
    int largestX = 0;
    int largestY = 0;
    int smallestX = 0;
    int smallestY = 0;

    static DrawnBounds empty(QSize pad);

    // A coordinate replaces the largest only when strictly greater, the smallest only when strictly smaller.
    void include(QPoint point);
    // Nothing to copy: no stroke yet, or all strokes on one row or one column.
    bool isEmpty() const { return largestX <= smallestX || largestY <= smallestY; }
    // From the smallest corner, `margin` pixels past the largest one.
    QRect cropRect(int margin) const;
};

} // namespace documents
