#include "documents/capture/core/PadCanvas.h"

#include "platform/base/Twips.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace documents {

namespace {

QImage whitePicture(QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QPen strokePen(const QColor& colour)
{
    return QPen(colour, PadCanvas::PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

int PadCanvas::cropMargin()
{
    return base::twipsToPixels(50);
}

QPoint PadCanvas::padPoint(QPointF position)
{
    // nearbyint rounds halves to even under the default rounding mode.
    return QPoint(static_cast<int>(std::nearbyint(position.x())), static_cast<int>(std::nearbyint(position.y())));
}

PadCanvas::PadCanvas(QSize pad, QColor pen)
    : m_pen(pen)
    , m_drawing(pen)
{
    clear(pad);
}

void PadCanvas::clear(QSize pad)
{
    m_image = whitePicture(pad);
    m_bounds = DrawnBounds::empty(pad);
}

void PadCanvas::growTo(QSize pad)
{
    if (m_image.width() >= pad.width() && m_image.height() >= pad.height())
        return;
    QImage larger = whitePicture(pad.expandedTo(m_image.size()));
    QPainter(&larger).drawImage(0, 0, m_image);
    m_image = larger;
}

void PadCanvas::press(QPoint point)
{
    m_last = point;
    QPainter painter(&m_image);
    painter.setPen(strokePen(m_drawing));
    painter.drawPoint(point);
}

void PadCanvas::drawTo(QPoint point)
{
    m_drawing = m_pen;
    lineTo(point);
    m_bounds.include(point);
}

void PadCanvas::eraseTo(QPoint point)
{
    m_drawing = Qt::white;
    lineTo(point);
}

void PadCanvas::lineTo(QPoint point)
{
    QPainter painter(&m_image);
    painter.setPen(strokePen(m_drawing));
    painter.drawLine(m_last, point);
    m_last = point;
}

void PadCanvas::load(const QImage& picture, QSize pad)
{
    // A picture larger than the pad is kept whole, so a larger pad or a Copy still has all of it.
    m_image = whitePicture(pad.expandedTo(picture.size()));
    if (!picture.isNull())
        QPainter(&m_image).drawImage(0, 0, picture);
}

QImage PadCanvas::crop() const
{
    if (m_bounds.isEmpty())
        return {};
    const QRect rect = m_bounds.cropRect(cropMargin());
    // Strokes dragged past the pad's edge reach outside the picture: that part comes out white.
    QImage out = whitePicture(rect.size());
    QPainter(&out).drawImage(-rect.topLeft(), m_image);
    return out;
}

} // namespace documents
