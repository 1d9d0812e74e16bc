#pragma once

#include "platform/base/Twips.h"

#include <QColor>
#include <QRect>

class QLabel;

namespace exchange {

// A control's place as the forms give it, in twips.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(base::twipsToPixels(left), base::twipsToPixels(top), base::twipsToPixels(width),
                 base::twipsToPixels(height));
}

// The forms' colour numbers hold blue in the high byte and red in the low byte.
inline QColor bgrColor(unsigned int value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A label keeps its place and width; a text of the other language that would run into its neighbour takes a
// smaller font (down to 6 points).
void fitLabelToWidth(QLabel* label, int width);

} // namespace exchange
