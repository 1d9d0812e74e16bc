#pragma once

#include "documents/capture/core/PadCanvas.h"

#include <QWidget>

namespace documents {

// The drawing pad's surface: shows the pad's picture and turns mouse events into strokes. The left button
// draws in the pen colour, the right one erases.
class PadView final : public QWidget
{
    Q_OBJECT

public:
    explicit PadView(QWidget* parent = nullptr);

    PadCanvas& canvas() { return m_canvas; }
    const PadCanvas& canvas() const { return m_canvas; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PadCanvas m_canvas;
};

} // namespace documents
