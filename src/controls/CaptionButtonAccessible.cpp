/*
 * A factory, installed once, gives every QAbstractButton except tool buttons this interface. The
 * name comes from the accessible name or, failing that, from the spoken form of the caption. A
 * default push button's accelerator is Enter. The role is chosen from the menu, checkability and
 * auto-exclusiveness, and the offered action follows the role, but only while the button is
 * enabled. The shortcut is bound to whichever of the three own actions applies.
 */
#include "controls/CaptionButtonAccessible.h"

#include "platform/base/AccessKeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>

namespace controls {

namespace {

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    // Tool buttons show pictures, and the toolkit says more of them (their menus); they keep its account.
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || qobject_cast<QToolButton*>(object))
        return nullptr;
    return new CaptionButtonAccessible(button);
}

QPushButton* pushButton(QAbstractButton* button)
{
    return qobject_cast<QPushButton*>(button);
}

} // namespace

CaptionButtonAccessible::CaptionButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button)
{
    // The controlling signal is chosen once, from checkability at construction.
    addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
}

void CaptionButtonAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QAbstractButton* CaptionButtonAccessible::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QString CaptionButtonAccessible::text(QAccessible::Text t) const
{
    QString text;
    switch (t) {
    case QAccessible::Name:
        text = button()->accessibleName();
        if (text.isEmpty())
            text = base::spokenCaption(button()->text());
        break;
    case QAccessible::Accelerator: {
        const QPushButton* push = pushButton(button());
        // A default push button is triggered by Enter, so Enter is reported instead of its access
        // key.
        text = push && push->isDefault() ? QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText)
                                         : button()->shortcut().toString(QKeySequence::NativeText);
        break;
    }
    default: break;
    }
    // An empty result, including a blank caption, falls back to the toolkit's text.
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
}

QAccessible::State CaptionButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = button()->isCheckable();
    state.checked = button()->isChecked();
    if (const auto* box = qobject_cast<QCheckBox*>(button()))
        state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    state.pressed = button()->isDown();
    if (const QPushButton* push = pushButton(button())) {
        state.defaultButton = push->isDefault();
        state.hasPopup = push->menu() != nullptr;
    }
    return state;
}

QAccessible::Role CaptionButtonAccessible::role() const
{
    // The menu is checked first, so a checkable push button with a menu is reported as ButtonMenu.
    if (const QPushButton* push = pushButton(button()); push && push->menu())
        return QAccessible::ButtonMenu;
    if (button()->isCheckable())
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    return QAccessible::Button;
}

QStringList CaptionButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers only the base actions.
    if (button()->isEnabled()) {
        if (role() == QAccessible::ButtonMenu)
            names << showMenuAction();
        else
            names << (button()->isCheckable() ? toggleAction() : pressAction());
    }
    return names << QAccessibleWidget::actionNames();
}

void CaptionButtonAccessible::doAction(const QString& actionName)
{
    if (!button()->isEnabled())
        return;
    if (actionName == pressAction() || actionName == showMenuAction()) {
        // Pressing a button that has a menu opens the menu instead of clicking; animateClick shows
        // the press and then emits clicked.
        if (QPushButton* push = pushButton(button()); push && push->menu())
            push->showMenu();
        else
            button()->animateClick();
    } else if (actionName == toggleAction()) {
        button()->toggle();
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

QStringList CaptionButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    // The access key goes with the button's own action, whichever it is.
    if (actionName == pressAction() || actionName == toggleAction() || actionName == showMenuAction()) {
        const QString key = button()->shortcut().toString(QKeySequence::NativeText);
        if (!key.isEmpty())
            return {key};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace controls
