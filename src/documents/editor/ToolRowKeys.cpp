/*
 * Turns a QToolBar into a single Tab stop that keys can drive, with one filter object watching the
 * row and each of its tool buttons. Only the current stop button has a Tab focus policy and every
 * other button has none, so Tab enters the row at one place. Events on the row re-watch the
 * buttons; show, hide and enable changes on a button keep the stop on a usable button. Key presses
 * move focus along the order buttons() gives, or press a button, or drop its menu, and paint
 * events add a focus frame. buttons() is rebuilt from the row's actions on each call, so nothing
 * about the row's contents is cached.
 */
#include "documents/editor/ToolRowKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace documents {

namespace {

// The frame is inset one pixel on each side. State_KeyboardFocusChange is set so that styles which
// draw focus only after keyboard use still draw it here.
void paintFocusFrame(QToolButton* button)
{
    QPainter painter(button);
    QStyleOptionFocusRect option;
    option.initFrom(button);
    option.rect = button->rect().adjusted(1, 1, -1, -1);
    option.state |= QStyle::State_KeyboardFocusChange;
    option.backgroundColor = button->palette().color(button->backgroundRole());
    button->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, button);
}

bool canTakeKeyboard(const QToolButton* button)
{
    // isVisibleTo(parent) asks whether the button would show if the row showed, so a button folded
    // into the overflow menu counts out even while the whole row is hidden.
    return button->isEnabled() && button->isVisibleTo(button->parentWidget());
}

// The menu drops from the button with its first item chosen, as a menu opened by keys does; the window goes on
// meanwhile.
void dropDown(QToolButton* button, QMenu* menu)
{
    // popup() returns at once, unlike exec(). The menu's top-left is placed at the button's
    // bottom-left corner.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}

} // namespace

// The row is the parent, so this filter object is destroyed with the row.
ToolRowKeys::ToolRowKeys(QToolBar* row)
    : QObject(row)
    , m_row(row)
{
    row->installEventFilter(this);
    watchButtons();
}

QList<QToolButton*> ToolRowKeys::buttonsOf(const QToolBar* row, bool withMore)
{
    QList<QToolButton*> found;
    // The order follows row->actions(). Actions whose widget is not a QToolButton, such as
    // separators or embedded widgets, are skipped.
    for (QAction* action : row->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(row->widgetForAction(action)))
            found << button;
    }
    // The row's overflow button is looked up by the object name QToolBar gives it.
    auto* more = row->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (more && (withMore || more->isVisible()))
        found << more;
    return found;
}

void ToolRowKeys::watchButtons()
{
    for (QToolButton* button : buttons()) {
        if (button->objectName().isEmpty() && button->defaultAction())
            button->setObjectName(button->defaultAction()->objectName());
        // Removing before installing means each button holds this filter only once, however often
        // the row's layout changes.
        button->removeEventFilter(this);
        button->installEventFilter(this);
        // Every button other than the stop is kept off the Tab chain, so Tab passes over the row
        // after a single stop.
        if (button != m_stop)
            button->setFocusPolicy(Qt::NoFocus);
    }
    keepStopUsable();
}

void ToolRowKeys::makeStop(QToolButton* button)
{
    if (m_stop == button)
        return;
    // The previous stop loses its Tab focus, so at most one button in the row has one. Because
    // m_stop is a QPointer, it becomes null if that button is deleted.
    if (m_stop)
        m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop = button;
    if (button)
        button->setFocusPolicy(Qt::TabFocus);
}

void ToolRowKeys::keepStopUsable()
{
    if (m_stop && canTakeKeyboard(m_stop))
        return;
    const QList<QToolButton*> all = buttons();
    const auto usable = std::find_if(all.begin(), all.end(), canTakeKeyboard);
    // Falls back to the first usable button in row order. If none can take the keyboard, the row
    // has no Tab stop at all.
    makeStop(usable != all.end() ? *usable : nullptr);
}

void ToolRowKeys::moveAlong(QToolButton* from, int step, bool toEnd)
{
    const QList<QToolButton*> all = buttons();
    if (all.isEmpty())
        return;
    // The start index is one step outside the row, so the first step lands on an end. With 5
    // buttons, Home starts at -1 and tries 0 first; End starts at 5 and tries 4. Left from index 2
    // tries 1, then 0, then stops at -1 without moving if neither is usable.
    int at = toEnd ? (step > 0 ? -1 : int(all.size())) : int(all.indexOf(from));
    for (at += step; at >= 0 && at < all.size(); at += step) {
        if (canTakeKeyboard(all.at(at))) {
            makeStop(all.at(at));
            all.at(at)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ToolRowKeys::press(QToolButton* button, QMenu* menu)
{
    // A button that is only a menu (the row's button for what does not fit is one) drops it.
    if (menu && (button->popupMode() == QToolButton::InstantPopup || !button->defaultAction()))
        dropDown(button, menu);
    else
        button->click();
}

bool ToolRowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_row) {
        // Buttons come and go with the row's actions, and fold away when the row is too narrow for them.
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved ||
            event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
            watchButtons();
        // Returns false so the row still handles its own events.
        return false;
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        // While m_painting is set, the re-sent paint event passes through to the button's own
        // painting; without the flag it would come back here without end.
        if (m_painting || !button->hasFocus())
            return false;
        // The raised-on-hover buttons show no focus of their own: the frame goes over what the button paints.
        m_painting = true;
        QCoreApplication::sendEvent(button, event);
        m_painting = false;
        paintFocusFrame(button);
        // Returning true stops the original event, because the button has already been painted by
        // the re-sent copy.
        return true;
    case QEvent::FocusIn:
        // Focus that arrives by the mouse or by code also makes this button the stop. The update()
        // calls add or remove the frame.
        makeStop(button);
        button->update();
        return false;
    case QEvent::FocusOut: button->update(); return false;
    case QEvent::EnabledChange:
    case QEvent::HideToParent:
    // A button that becomes disabled, folds away or comes back may change which button can hold
    // the stop.
    case QEvent::ShowToParent: keepStopUsable(); return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off so arrow keys on the number pad count as plain keys. Apart
        // from Alt+Down, any key pressed with a modifier is left to others.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        QMenu* menu =
            button->menu() ? button->menu() : (button->defaultAction() ? button->defaultAction()->menu() : nullptr);
        if (modifiers != Qt::NoModifier && !(modifiers == Qt::AltModifier && key->key() == Qt::Key_Down))
            return false;
        switch (key->key()) {
        case Qt::Key_Left: moveAlong(button, -1, false); return true;
        case Qt::Key_Right: moveAlong(button, 1, false); return true;
        case Qt::Key_Home: moveAlong(button, 1, true); return true;
        case Qt::Key_End: moveAlong(button, -1, true); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Space is taken here only for menu-only buttons; otherwise QToolButton handles it.
            if (key->key() == Qt::Key_Space && !(menu && button->popupMode() == QToolButton::InstantPopup))
                return false; // the button's own key
            // A held-down Return or Enter presses only once, but the repeats are still consumed.
            if (!key->isAutoRepeat())
                press(button, menu);
            return true;
        case Qt::Key_Down:
            if (!menu)
                return false;
            dropDown(button, menu);
            return true;
        default: return false;
        }
    }
    default: return false;
    }
}

} // namespace documents
