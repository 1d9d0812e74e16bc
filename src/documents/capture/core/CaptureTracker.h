#pragma once

#include <QPoint>
#include <QRect>

namespace documents {

// One capture's pointer state: the anchor that the first left press fixes, the current point, and whether
// the rubber band is being dragged. Points are in the desktop picture's coordinates.
class CaptureTracker
{
public:
    enum class Outcome { Running, Finished, Cancelled };

    void start(QPoint pointer);

    // True when the point changed, so the cross-hair (and the band) must be drawn again.
    bool move(QPoint pointer);
    // Any button moves the anchor until dragging starts; the left one starts it.
    void press(Qt::MouseButton button, QPoint pointer);
    // The left release of a drag finishes the capture; other releases do nothing.
    void release(Qt::MouseButton button, QPoint pointer);
    void cancel();

    Outcome outcome() const { return m_outcome; }
    bool dragging() const { return m_dragging; }
    QPoint anchor() const { return m_anchor; }
    QPoint current() const { return m_current; }
    // The rectangle to copy (or being dragged): anchor to current, both corners inside.
    QRect selection() const;

private:
    QPoint m_anchor;
    QPoint m_current;
    bool m_dragging = false;
    Outcome m_outcome = Outcome::Running;
};

} // namespace documents
