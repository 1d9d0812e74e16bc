/*
 * Tracks one rubber-band capture. start resets it; presses move the anchor until a left press
 * begins the drag; a left release or cancel ends it. Once the outcome is not Running, move, press,
 * release and cancel do nothing.
 */
#include "documents/capture/core/CaptureTracker.h"
#include "documents/capture/core/CaptureRect.h"

namespace documents {

void CaptureTracker::start(QPoint pointer)
{
    m_anchor = m_current = pointer;
    m_dragging = false;
    m_outcome = Outcome::Running;
}

bool CaptureTracker::move(QPoint pointer)
{
    // An unchanged point returns false, so the caller can skip a redraw.
    if (m_outcome != Outcome::Running || pointer == m_current)
        return false;
    m_current = pointer;
    return true;
}

void CaptureTracker::press(Qt::MouseButton button, QPoint pointer)
{
    // While a drag is on, further presses are ignored, so the anchor stays where the left press
    // put it.
    if (m_outcome != Outcome::Running || m_dragging)
        return;
    m_anchor = m_current = pointer;
    if (button == Qt::LeftButton)
        m_dragging = true;
}

void CaptureTracker::release(Qt::MouseButton button, QPoint pointer)
{
    if (m_outcome != Outcome::Running || button != Qt::LeftButton || !m_dragging)
        return;
    m_current = pointer;
    m_dragging = false;
    // A right or middle press never sets dragging, so only a left press followed by a left release
    // can finish.
    m_outcome = Outcome::Finished;
}

void CaptureTracker::cancel()
{
    if (m_outcome != Outcome::Running)
        return;
    m_dragging = false;
    m_outcome = Outcome::Cancelled;
}

QRect CaptureTracker::selection() const
{
    // For example, anchor (10,5) and current (3,8) give the rectangle from (3,5) to (10,8), which
    // is 8 x 4.
    return normalisedRect(m_anchor, m_current);
}

} // namespace documents
