#pragma once

#include "platform/base/Twips.h"

#include <QColor>
#include <QRect>

class QLabel;
class QTreeView;

namespace controls {
class OskaButton;
}

namespace exchange {

// A control's place in twips, the unit the dialogs are laid out in.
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
// smaller font (down to 6 points). The value is the width the label needs even so (at least `width`), for the
// neighbour to give way when the smallest font is not enough.
int fitLabelToWidth(QLabel* label, int width);

// A button at its place in twips, widened to the left where its caption needs more room; the value is its
// new left edge.
int fitButtonLeftward(controls::OskaButton* button, const QRect& base);

// A tree whose long node texts scroll sideways rather than being cut short.
void scrollSideways(QTreeView* tree);

} // namespace exchange
