#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace controls {

// A drawn frame for a borderless window: a skinned title bar with the window's icon and caption,
// a border and a light client area, minimise, maximise and close glyphs, dragging by the title and
// round corners. It makes its window borderless when placed, covers it whole and stays below the
// window's other controls.
class OskaForm : public QWidget
{
    Q_OBJECT
    // Kept for the layouts that name it; it does nothing and reads false.
    Q_PROPERTY(bool MaxButtom READ MaxButtom WRITE setMaxButtom)

public:
    explicit OskaForm(QWidget* parent);

    // Sizes the frame to its window, lays out the glyphs and title, sets the round region, repaints.
    void Refresh();

    bool MaxButtom() const { return false; }
    void setMaxButtom(bool) {}

Q_SIGNALS:
    void MinClick();
    void MaxClick();
    void CloseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Hands the window to the platform's interactive move; false where the platform offers none.
    virtual bool beginSystemMove();

private:
    enum class Glyph { Close, Minimise, Maximise };
    enum class Look { Normal = 1, Hover = 2, Pressed = 3 };

    QWidget* host() const { return window(); }
    // 0 normal, 1 minimised, 2 maximised.
    int windowState() const;
    QLabel* label(Glyph glyph) const;
    void showPicture(Glyph glyph, Look look);
    void pointerOverBody();
    bool glyphEvent(Glyph glyph, QEvent* event);
    bool titleEvent(QEvent* event);
    void glyphClicked(Glyph glyph);
    void toggleMaximised();
    void makeBorderless();

    // Whether the window offers minimise and maximise buttons, read before it lost its border.
    bool m_minButton = false;
    bool m_maxButton = false;
    QWidget* m_title = nullptr;
    QLabel* m_close = nullptr;
    QLabel* m_minimise = nullptr;
    QLabel* m_maximise = nullptr;
    // Set once the glyphs were put back to normal after the pointer came over the body or title;
    // a glyph shows its hover picture only while it is set.
    bool m_reset = false;
    // The glyph a left press went down on, until its release.
    std::optional<Glyph> m_pressed;
    // Where the title was grabbed, while the window is dragged without the platform's help.
    std::optional<QPoint> m_grab;
};

} // namespace controls
