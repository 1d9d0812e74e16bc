/*
 * Turns mouse input on the pad into strokes on its canvas and paints the canvas picture. The
 * canvas grows with the widget, so every visible pixel has a canvas pixel behind it.
 */
#include "documents/capture/PadView.h"

#include <QMouseEvent>
#include <QPainter>

namespace documents {

PadView::PadView(QWidget* parent)
    : QWidget(parent)
{
    // Each paint covers its whole rectangle with canvas pixels, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void PadView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_canvas.image(), event->rect());
}

void PadView::resizeEvent(QResizeEvent* event)
{
    // Growing before the base handler runs means the canvas already fits the new size when the
    // next paint asks for it.
    m_canvas.growTo(size());
    QWidget::resizeEvent(event);
}

void PadView::mousePressEvent(QMouseEvent* event)
{
    m_canvas.press(PadCanvas::padPoint(event->position()));
    update();
}

void PadView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = PadCanvas::padPoint(event->position());
    // An exact comparison: with both buttons held, or none, the move draws nothing and skips the
    // repaint.
    if (event->buttons() == Qt::LeftButton)
        m_canvas.drawTo(point);
    else if (event->buttons() == Qt::RightButton)
        m_canvas.eraseTo(point);
    else
        return;
    update();
}

} // namespace documents
