#pragma once

#include <QWidget>

namespace mainwindow {

// A splitter bar (Pic_SizeWE, Pic_SizeNS): reports the pointer while the left button is held on it, in the
// coordinates of `reference`, and where it was let go. The window does the arithmetic.
class SplitterHandle final : public QWidget
{
    Q_OBJECT

public:
    SplitterHandle(const QString& objectName, Qt::Orientation orientation, QWidget* parent);

    void setReference(QWidget* reference) { m_reference = reference; }
    bool isDragging() const { return m_dragging; }

Q_SIGNALS:
    void pressed();
    void moved(QPoint position);
    void released(QPoint position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint inReference(const QPointF& global) const;

    QWidget* m_reference = nullptr;
    bool m_dragging = false;
};

} // namespace mainwindow
