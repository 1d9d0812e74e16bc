#pragma once

#include "platform/base/Twips.h"

#include <QColor>
#include <QRect>

class QLabel;

namespace app {

// A control's place in twips, the unit the windows are laid out in (15 to a pixel).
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

// Texts come from the string table in either language and fonts differ between desktops: a label keeps its
// place and width and, where its text would run into the next element, takes a smaller font (8 pt down to
// 6 pt), its text at the top as its neighbours'. A `height` above 0 is the room
// down to the element below.
void fitLabelToWidth(QLabel* label, int width, int height = 0);

} // namespace app
