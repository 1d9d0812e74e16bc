#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace controls {

// The skinned push button of the dialogs and editor panels. Its face is a cached image
// redrawn by PrintB; paintEvent only copies it.
class OskaButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE setStyle)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QString Keys READ Keys WRITE setKeys)

public:
    explicit OskaButton(QWidget* parent = nullptr);

    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    // 0 picture left of the caption, 1 above it; any other value draws neither while a picture is set.
    int Style() const { return m_style; }
    void setStyle(int style);
    using QWidget::setStyle;
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Kept with the button; the caption is always drawn in the button-text colour.
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& colour);
    // The access key: one upper-case character, pressed with Alt. "save" keeps "S".
    QString Keys() const { return m_keys; }
    void setKeys(const QString& keys);

    // Held down by the left button or the space bar.
    bool isDown() const { return m_down; }
    // What a click does, when the button is enabled: for the keys and assistive technology.
    void click();

    void UserControl_Resize();
    // 1 normal (or disabled, by the enabled state), 2 hover, 3 pressed, 0 the disabled skin always.
    void PrintB(int state);

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    // Button: 1 left, 2 right, 4 middle. Shift: 1 Shift, 2 Ctrl, 4 Alt. X and Y in twips on the face.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void DrawCaption(QPainter& painter);
    bool isInside(const QPointF& twips) const;
    void updateAccessKeys();
    void setDown(bool down);

    QPixmap m_picture;
    int m_style = 0;
    QString m_caption;
    QColor m_foreColor;
    QString m_keys;
    QImage m_face;
    bool m_hover = false;
    bool m_leftPress = false;
    bool m_down = false;
    QList<int> m_shortcutIds;
};

} // namespace controls
