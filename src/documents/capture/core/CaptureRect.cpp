#include "documents/capture/core/CaptureRect.h"

#include <algorithm>

namespace documents {

QRect normalisedRect(QPoint anchor, QPoint current)
{
    return QRect(QPoint(std::min(anchor.x(), current.x()), std::min(anchor.y(), current.y())),
                 QPoint(std::max(anchor.x(), current.x()), std::max(anchor.y(), current.y())));
}

QImage cropDesktop(const QImage& desktop, const QRect& rect)
{
    const QRect inside = rect.intersected(desktop.rect());
    if (inside.isEmpty())
        return {};
    // The whole of it shares its pixels: a copy the size of a large screen takes longer than anything else here.
    if (inside == desktop.rect())
        return desktop;
    return desktop.copy(inside);
}

} // namespace documents
