#pragma once

#include "platform/base/Twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace mainwindow {

// Places in twips, one pixel for 15: the popup menu lays itself out in twips.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {base::twipsToPixels(left), base::twipsToPixels(top), base::twipsToPixels(width),
            base::twipsToPixels(height)};
}

inline QSize twipsSize(int width, int height)
{
    return {base::twipsToPixels(width), base::twipsToPixels(height)};
}

// The category dialogs are laid out in twips for a 13-pixel interface font; a larger desktop font scales every
// place by the font's height, and a smaller one never shrinks them.
class DialogScale
{
public:
    explicit DialogScale(const QWidget& widget)
        : m_factor(std::max(1.0, QFontMetrics(widget.font()).height() / 13.0))
    {
    }
    int pixels(int twips) const { return static_cast<int>(std::lround(base::twipsToPixels(twips) * m_factor)); }
    QRect rect(int left, int top, int width, int height) const
    {
        return {pixels(left), pixels(top), pixels(width), pixels(height)};
    }
    QSize size(int width, int height) const { return {pixels(width), pixels(height)}; }
    QPoint point(int left, int top) const { return {pixels(left), pixels(top)}; }
    double factor() const { return m_factor; }

private:
    double m_factor;
};

// A caption longer than the room it was given pushes the field beside it to the right; the field keeps its right
// edge.
inline void keepBeside(QLabel* label, QWidget* field, int gap = 4)
{
    const int needed = label->x() + label->sizeHint().width() + gap;
    label->resize(label->sizeHint().width(), label->height());
    if (needed <= field->x())
        return;
    const int right = field->geometry().right();
    field->setGeometry(needed, field->y(), std::max(right - needed + 1, 40), field->height());
}

} // namespace mainwindow
