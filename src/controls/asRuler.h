#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QMenu;

namespace controls {

// A measuring strip beside the editor. The scale is drawn once into a cache; the position line
// is painted over it, so there is never more than one.
class asRuler : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(int RulerMode READ RulerMode WRITE setRulerMode)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)

public:
    enum Mode { Ruler_Centimeter = 0, Ruler_Inch = 1, Ruler_Pixel100 = 2, Ruler_Twip1000 = 3 };
    Q_ENUM(Mode)

    explicit asRuler(QWidget* parent = nullptr);

    int RulerMode() const { return m_rulerMode; }
    // Values outside 0..3 are ignored.
    void setRulerMode(int mode);
    // 0 horizontal, anything else vertical.
    int Orientation() const { return m_orientation; }
    void setOrientation(int orientation);
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& colour);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& colour);

    // Moves the position line to X twips from the ruler's start.
    void MouseMoved(float X);
    // The last position given to MouseMoved; 0 when no line is shown.
    float markerPosition() const { return m_hasMarker ? m_marker : 0.0f; }
    int unitLength() const { return m_unitLength; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool isHorizontal() const { return m_orientation == 0; }
    void redrawScale();
    void DrawScale(QPainter& painter);
    QRect markerRect(float position) const;
    void checkModeItem();

    int m_rulerMode = Ruler_Centimeter;
    int m_unitLength = 570;
    int m_orientation = 0;
    QColor m_backColor;
    QColor m_foreColor;
    float m_marker = 0;
    bool m_hasMarker = false;
    QImage m_scale;
    QMenu* m_menu = nullptr;
};

} // namespace controls
