#pragma once

#include <QObject>
#include <QPointer>
#include <QToolButton>

class QMenu;
class QToolBar;

namespace documents {

// A row of tool buttons as one stop of the Tab order: the keyboard enters at the button it was on last, Left and
// Right (Home, End) move along the row, Space or Enter press a button, Down opens a button's menu. Where the row
// is too narrow, its last button drops a menu of the commands that do not fit, as it does for the pointer. Each
// button is named after its command, so that tests and assistive technology know which one has the keyboard.
class ToolRowKeys final : public QObject
{
    Q_OBJECT

public:
    explicit ToolRowKeys(QToolBar* row);

    // The buttons of a row in their order along it, once their actions are in it; the button for what does not
    // fit comes last while it shows, or always with `withMore`.
    static QList<QToolButton*> buttonsOf(const QToolBar* row, bool withMore = false);
    QList<QToolButton*> buttons() const { return buttonsOf(m_row); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchButtons();
    void makeStop(QToolButton* button);
    // The stop moves off a button that cannot take the keyboard (disabled or folded away).
    void keepStopUsable();
    void moveAlong(QToolButton* from, int step, bool toEnd);
    // Return or Enter press a button, or drop its menu where the button is only a menu.
    void press(QToolButton* button, QMenu* menu);

    QToolBar* m_row;
    QPointer<QToolButton> m_stop;
    bool m_painting = false;
};

} // namespace documents
