#pragma once

#include "platform/base/Twips.h"

#include <QColor>
#include <QRect>

namespace app {

// A control's place given in twips, as the forms are drawn.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(base::twipsToPixels(left), base::twipsToPixels(top), base::twipsToPixels(width),
                 base::twipsToPixels(height));
}

inline QPoint twipsPoint(int left, int top)
{
    return QPoint(base::twipsToPixels(left), base::twipsToPixels(top));
}

// The forms' colour numbers hold blue in the high byte and red in the low byte.
inline QColor bgrColor(unsigned int value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace app
