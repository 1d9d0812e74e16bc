/*
 * Turns left-button drags on a bar into signals. A press marks the drag and raises the bar above
 * its siblings. Each move while dragging reports the pointer, mapped into the reference widget, or
 * into the parent when no reference is set. The left release ends the drag and reports the final
 * position. Other buttons neither start nor end a drag.
 */
#include "mainwindow/shell/SplitterHandle.h"

#include <QMouseEvent>

namespace mainwindow {

SplitterHandle::SplitterHandle(const QString& objectName, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    // Its tooltip is the main window's caption by name (Tip_Frm_Main_ and the handle's name).
    setCursor(orientation == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

QPoint SplitterHandle::inReference(const QPointF& global) const
{
    QWidget* reference = m_reference ? m_reference : parentWidget();
    return reference->mapFromGlobal(global.toPoint());
}

void SplitterHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    raise();
    Q_EMIT pressed();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        Q_EMIT moved(inReference(event->globalPosition()));
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    Q_EMIT released(inReference(event->globalPosition()));
}

} // namespace mainwindow
