#pragma once

#include "documents/capture/core/DrawnBounds.h"

#include <QColor>
#include <QImage>
#include <QPointF>

namespace documents {

// The drawing pad's picture and pen: freehand strokes in the pen colour, white strokes for the eraser, and
// the bounds of the pen strokes that Copy crops to. Coordinates are the pad's pixels.
class PadCanvas
{
public:
    static constexpr int PenWidth = 3;
    // Copy takes this much beyond the strokes to the right and below: 50 twips.
    static int cropMargin();
    // Event coordinates to pad pixels, halves to even.
    static QPoint padPoint(QPointF position);

    explicit PadCanvas(QSize pad = {}, QColor pen = Qt::black);

    // An empty white picture the size of the pad, and empty bounds.
    void clear(QSize pad);
    // Keeps the picture at least as large as the pad, so a pad made larger can be drawn on everywhere.
    void growTo(QSize pad);

    // A press of any button: a dot at the point in the colour of the previous stroke.
    void press(QPoint point);
    // Moves with the left button: a line in the pen colour; the bounds take the point in.
    void drawTo(QPoint point);
    // Moves with the right button: a white line; the bounds stay.
    void eraseTo(QPoint point);

    // The pad emptied and then showing `picture` at its top-left corner; the bounds stay as they were.
    void load(const QImage& picture, QSize pad);

    // The strokes' part of the picture plus the margin; a null image when the bounds are empty.
    QImage crop() const;

    QColor penColor() const { return m_pen; }
    void setPenColor(const QColor& colour) { m_pen = colour; }
    QColor drawingColor() const { return m_drawing; }
    const QImage& image() const { return m_image; }
    const DrawnBounds& bounds() const { return m_bounds; }
    QPoint lastPoint() const { return m_last; }

private:
    void lineTo(QPoint point);

    QImage m_image;
    DrawnBounds m_bounds;
    QColor m_pen;
    QColor m_drawing;
    QPoint m_last;
};

} // namespace documents
