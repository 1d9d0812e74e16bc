/*
 * Presents every OskaButton to assistive technology as a push button. A factory registered once
 * returns this interface for those objects and nothing for others, so other objects keep their
 * usual interfaces. Names and access keys come from the button's caption, Keys and tooltip. A
 * QMenu that is a direct child of the button is added after its widget children. A press action,
 * with the access key as its binding, calls the button's click.
 */
#include "controls/OskaButtonAccessible.h"

#include "controls/OskaButton.h"
#include "platform/base/AccessKeys.h"

#include <QKeySequence>
#include <QMenu>

namespace controls {

namespace {

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<OskaButton*>(object))
        return new OskaButtonAccessible(button);
    return nullptr;
}

} // namespace

OskaButtonAccessible::OskaButtonAccessible(OskaButton* button)
    : QAccessibleWidget(button, QAccessible::PushButton)
{
}

void OskaButtonAccessible::install()
{
    // A function-local static runs its initialiser once, so repeated calls from every button's
    // constructor install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

OskaButton* OskaButtonAccessible::button() const
{
    return static_cast<OskaButton*>(widget());
}

QString OskaButtonAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        // An explicit accessible name wins. Next comes the caption in spoken form, and the tooltip
        // only when that form is empty, as for a picture-only button.
        if (!button()->accessibleName().isEmpty())
            return button()->accessibleName();
        const QString caption = base::spokenCaption(button()->Caption());
        return caption.isEmpty() ? button()->toolTip() : caption;
    }
    case QAccessible::Accelerator: {
        // The caption's mnemonic comes first, in native text: "&Save" gives "Alt+S" on most
        // platforms. Keys is used only when the caption has none.
        const QKeySequence key = QKeySequence::mnemonic(button()->Caption());
        if (!key.isEmpty())
            return key.toString(QKeySequence::NativeText);
        return button()->Keys().isEmpty() ? QString() : QStringLiteral("Alt+") + button()->Keys();
    }
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State OskaButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    // The menu is looked up afresh on every call, so hasPopup follows menus added to or removed
    // from the button.
    state.hasPopup = popupMenu() != nullptr;
    return state;
}

QMenu* OskaButtonAccessible::popupMenu() const
{
    // Only the first direct QMenu child counts; menus nested deeper are not found.
    return button()->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

int OskaButtonAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + (popupMenu() ? 1 : 0);
}

QAccessibleInterface* OskaButtonAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    QMenu* menu = popupMenu();
    // The menu sits just after the widget children. With two widget children the menu is index 2,
    // and index 3 or any index with no menu gives nullptr.
    return index == widgets && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int OskaButtonAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    QMenu* menu = popupMenu();
    if (child && menu && child->object() == menu)
        return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
}

QStringList OskaButtonAccessible::actionNames() const
{
    // Press is listed first, ahead of the base actions.
    return QStringList{pressAction()} << QAccessibleWidget::actionNames();
}

void OskaButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction())
        button()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList OskaButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction()) {
        // The binding is the same text as the Accelerator, so both report one key; with neither a
        // mnemonic nor Keys, the base bindings are used.
        const QString key = text(QAccessible::Accelerator);
        if (!key.isEmpty())
            return {key};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace controls
