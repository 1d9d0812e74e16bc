#pragma once

#include <QFrame>
#include <QHash>
#include <QPoint>

#include <optional>

class QAction;
class QLabel;
class QToolBar;

namespace mainwindow {

// The classic mode's floating command toolbar: the frame Fra_ToolCommand holding the toolbar Tlb_Command, its
// fold label Lbl_HideToolCommand and the end marks Shape2_0 and Shape2_1. Dragged by the frame itself; the
// window decides where it ends up (docked or floating) and stores the place.
class CommandToolbar final : public QFrame
{
    Q_OBJECT

public:
    explicit CommandToolbar(QWidget* parent);

    QToolBar* toolbar() const { return m_toolbar; }
    QAction* button(const QString& key) const { return m_buttons.value(key); }
    QStringList keys() const;

    // Caption and tooltip of every button from the string table.
    void applyCaptions();
    // Folds to the narrow frame or unfolds; the window sets the frame's width.
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }

Q_SIGNALS:
    void buttonClicked(const QString& key);
    // Lbl_HideToolCommand clicked.
    void foldClicked();
    // The frame was dragged and let go at this place (pixels, in its parent).
    void dropped(QPoint topLeft);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    QToolBar* m_toolbar;
    QLabel* m_fold;
    QFrame* m_shapeLeft;
    QFrame* m_shapeRight;
    QHash<QString, QAction*> m_buttons;
    bool m_collapsed = false;
    std::optional<QPoint> m_grab; // where the frame was taken, in its own coordinates
};

} // namespace mainwindow
