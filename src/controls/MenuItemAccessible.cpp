/*
 * Gives assistive technology an interface for each action shown in a menu or menu bar, built by a
 * factory keyed on the QAction. The interface holds the owning widget and the action, and becomes
 * invalid once either is gone. Geometry, state and the active item are asked of the owner, while
 * text, shortcut, checkedness and the submenu are asked of the action. A single action is exposed,
 * press or show-menu, with the item's access key as its binding. install() must run before the
 * first interface is requested.
 */
#include "controls/MenuItemAccessible.h"

#include "platform/base/AccessKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QWindow>

namespace controls {

namespace {

bool isMenu(const QObject* object)
{
    return qobject_cast<const QMenu*>(object) || qobject_cast<const QMenuBar*>(object);
}

// The menu or menu bar that shows an action: the toolkit asks for an item's interface with the action alone.
QWidget* ownerOf(QAction* action)
{
    // When several menus show the action, the first one found among its associated objects is its
    // owner.
    for (QObject* shown : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(shown);
        if (widget && isMenu(widget) && widget->actions().contains(action))
            return widget;
    }
    return nullptr;
}

// Actions that no menu shows get nullptr here, which leaves them to other factories.
QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    auto* action = qobject_cast<QAction*>(object);
    QWidget* owner = action ? ownerOf(action) : nullptr;
    return owner ? new MenuItemAccessible(owner, action) : nullptr;
}

// Any other kind of owner yields nullptr, so no item in it reads as focused.
QAction* activeActionOf(QWidget* owner)
{
    if (auto* menu = qobject_cast<QMenu*>(owner))
        return menu->activeAction();
    if (auto* bar = qobject_cast<QMenuBar*>(owner))
        return bar->activeAction();
    return nullptr;
}

} // namespace

MenuItemAccessible::MenuItemAccessible(QWidget* owner, QAction* action)
    : m_owner(owner)
    , m_action(action)
{
}

void MenuItemAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QWidget* MenuItemAccessible::owner() const
{
    return m_owner;
}

QAction* MenuItemAccessible::action() const
{
    return m_action;
}

// Every query below checks this first and returns an empty answer when it fails.
bool MenuItemAccessible::isValid() const
{
    return m_owner && m_action;
}

QObject* MenuItemAccessible::object() const
{
    return m_action;
}

QWindow* MenuItemAccessible::window() const
{
    // This is the native window of the owner's top-level widget, not of the item.
    return m_owner ? m_owner->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MenuItemAccessible::parent() const
{
    return m_owner ? QAccessible::queryAccessibleInterface(m_owner.data()) : nullptr;
}

QAccessibleInterface* MenuItemAccessible::child(int index) const
{
    // The only possible child is the action's submenu, at index 0.
    return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
}

int MenuItemAccessible::childCount() const
{
    return m_action && m_action->menu() ? 1 : 0;
}

int MenuItemAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child && childCount() == 1 && child->object() == m_action->menu() ? 0 : -1;
}

QAccessibleInterface* MenuItemAccessible::childAt(int x, int y) const
{
    // Both points and rects are in screen coordinates, so the submenu's rect is compared directly.
    QAccessibleInterface* submenu = child(0);
    return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
}

QString MenuItemAccessible::accessKeyText() const
{
    const QString key = base::accessKey(m_action->text());
    if (key.isEmpty())
        return QString();
    // On the menu bar the key opens the menu with Alt; in an open menu the letter alone chooses the item.
    const QString keys = qobject_cast<QMenuBar*>(m_owner) ? QStringLiteral("Alt+") + key : key;
    return QKeySequence(keys, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

QString MenuItemAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    // After a tab, a caption shows the item's shortcut (Qt's own menus of text fields do): no part of its name.
    const QString caption = m_action->text().section(QLatin1Char('\t'), 0, 0);
    switch (t) {
    case QAccessible::Name: return base::spokenCaption(caption);
    case QAccessible::Accelerator: {
        // The order tried is the real shortcut, then any text after the tab, then the access key.
        // For example, "Paste\tCtrl+V" with no shortcut set gives "Ctrl+V".
        const QKeySequence shortcut = m_action->shortcut();
        if (!shortcut.isEmpty())
            return shortcut.toString(QKeySequence::NativeText);
        const QString shown = m_action->text().section(QLatin1Char('\t'), 1);
        return shown.isEmpty() ? accessKeyText() : shown;
    }
    default: return QString();
    }
}

QRect MenuItemAccessible::rect() const
{
    if (!isValid())
        return QRect();
    QRect shown;
    if (auto* menu = qobject_cast<QMenu*>(m_owner))
        shown = menu->actionGeometry(m_action);
    else if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
        shown = bar->actionGeometry(m_action);
    // actionGeometry is in the owner's coordinates, so the result is moved to screen coordinates.
    // An owner that is neither a menu nor a menu bar gives an empty rect.
    return shown.translated(m_owner->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuItemAccessible::role() const
{
    return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // An item counts as invisible when either its action or its whole menu is hidden.
    state.invisible = !m_owner->isVisible() || !m_action->isVisible();
    state.focused = activeActionOf(m_owner) == m_action;
    // This follows the style, so every item in the same owner reports the same value.
    state.hotTracked = m_owner->style()->styleHint(QStyle::SH_Menu_MouseTracking);
    // Separators always read as disabled, whatever the action's enabled flag says.
    state.disabled = m_action->isSeparator() || !m_action->isEnabled();
    state.checkable = m_action->isCheckable();
    state.checked = m_action->isChecked();
    return state;
}

void* MenuItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered; every other interface type gets nullptr.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MenuItemAccessible::actionNames() const
{
    if (!isValid() || m_action->isSeparator())
        return {};
    // Items with a submenu offer show-menu, all others press. Separators offer nothing.
    return {m_action->menu() ? showMenuAction() : pressAction()};
}

void MenuItemAccessible::doAction(const QString& actionName)
{
    if (!isValid() || !m_action->isEnabled())
        return;
    if (actionName == pressAction()) {
        m_action->trigger(); // may end this interface with the menu: nothing follows
    } else if (actionName == showMenuAction() && m_action->menu()) {
        // This toggles. A visible submenu is hidden; otherwise the item is made its owner's active
        // action.
        if (m_action->menu()->isVisible()) {
            m_action->menu()->hide();
        } else if (auto* menu = qobject_cast<QMenu*>(m_owner)) {
            menu->setActiveAction(m_action);
        } else if (auto* bar = qobject_cast<QMenuBar*>(m_owner)) {
            bar->setActiveAction(m_action);
        }
    }
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString& actionName) const
{
    // Any action the item offers answers with the same access key.
    if (!actionNames().contains(actionName))
        return {};
    const QString key = accessKeyText();
    return key.isEmpty() ? QStringList() : QStringList{key};
}

} // namespace controls
