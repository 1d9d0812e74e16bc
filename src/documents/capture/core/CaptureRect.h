#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace documents {

// The rectangle between two dragged corners, whichever way the drag went; both corner pixels are inside,
// so a press and release on one pixel gives 1 x 1.
QRect normalisedRect(QPoint anchor, QPoint current);

// The pixels of `rect` (in the desktop picture's coordinates); the part outside the picture is dropped.
// Null when nothing of the rectangle lies inside it.
QImage cropDesktop(const QImage& desktop, const QRect& rect);

} // namespace documents
