/*
 * Accessibility interfaces for `Frm_Menu`. `install` registers a factory once, and the factory
 * gives each `Frm_Menu` a `PopupMenuAccessible`. That interface's children are the slots from
 * `FirstSlot` to `lastSlot` that have a label. An item interface per slot is made on first
 * request, registered with Qt, cached in `m_items` and deleted with the menu's interface. Item
 * interfaces look up their label on every query through a `QPointer` to the menu. When the menu or
 * the label is gone, the item reports itself invalid instead of touching a dead widget.
 */
#include "mainwindow/categories/PopupMenuAccessible.h"

#include "mainwindow/categories/Frm_Menu.h"
#include "platform/base/AccessKeys.h"

#include <QLabel>
#include <QPointer>
#include <QWindow>

namespace mainwindow {

namespace {

// The class name is ignored. Null for any other object lets Qt use its usual interfaces.
QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* menu = qobject_cast<Frm_Menu*>(object))
        return new PopupMenuAccessible(menu);
    return nullptr;
}

// One entry of the menu, read from its label and the menu's model when asked.
class PopupMenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // No label pointer is kept. `label()` fetches it each time, so text, tooltip and enabled state
    // are always current.
    PopupMenuItemAccessible(Frm_Menu* menu, int slot)
        : m_menu(menu)
        , m_slot(slot)
    {
    }

    int slot() const { return m_slot; }

    bool isValid() const override { return label() != nullptr; }
    // An item has no `QObject` of its own; its label stays hidden behind the interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    // Qt's query returns the menu's `PopupMenuAccessible`, made by the factory.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const QLabel* item = label();
        if (!item)
            return QString();
        // Name comes from the label's caption, Description from its tooltip. Every other text kind
        // is empty.
        switch (t) {
        case QAccessible::Name: return base::spokenCaption(item->text());
        case QAccessible::Description: return item->toolTip();
        default: return QString();
        }
    }

    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const QLabel* item = label();
        return item ? QRect(item->mapToGlobal(QPoint(0, 0)), item->size()) : QRect();
    }

    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QLabel* item = label();
        // Without a label only `invalid` is set, and every other flag stays clear.
        if (!item) {
            state.invalid = true;
            return state;
        }
        // Visibility follows the whole menu. Focus means the model's current slot is this item's
        // slot.
        state.invisible = !m_menu->isVisible();
        state.disabled = !item->isEnabled();
        state.focusable = true;
        state.focused = m_menu->model().current() == m_slot;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        const QLabel* item = label();
        // Choosing closes the menu, and this interface with it: nothing follows.
        if (name == pressAction() && item && item->isEnabled())
            m_menu->choose(m_slot);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Null when the menu is destroyed (the `QPointer` clears itself) or the slot has no label.
    QLabel* label() const { return m_menu ? m_menu->itemLabel(m_slot) : nullptr; }

    QPointer<Frm_Menu> m_menu;
    int m_slot;
};

} // namespace

PopupMenuAccessible::PopupMenuAccessible(Frm_Menu* menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu)
{
}

// The cached items were registered in `item()`, so they are deleted through Qt's registry by their
// unique ids.
PopupMenuAccessible::~PopupMenuAccessible()
{
    for (QAccessibleInterface* item : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
}

void PopupMenuAccessible::install()
{
    // A function-local static initialises once, so repeated `install` calls register the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* PopupMenuAccessible::itemOf(Frm_Menu* menu, int slot)
{
    // The cast gives null when the menu's interface is not a `PopupMenuAccessible`, and then no
    // item is returned.
    auto* accessible = dynamic_cast<PopupMenuAccessible*>(QAccessible::queryAccessibleInterface(menu));
    return accessible ? accessible->item(slot) : nullptr;
}

Frm_Menu* PopupMenuAccessible::menu() const
{
    return static_cast<Frm_Menu*>(widget());
}

// Slots without a label, such as separators, are skipped, so child indexes count labelled slots
// only. With four slots where the third is a separator, `childCount` is 3 and `child(2)` is the
// fourth slot's item.
QList<int> PopupMenuAccessible::itemSlots() const
{
    QList<int> slots;
    const PopupMenuModel& model = menu()->model();
    for (int slot = PopupMenuModel::FirstSlot; slot <= model.lastSlot(); ++slot) {
        if (menu()->itemLabel(slot))
            slots << slot;
    }
    return slots;
}

QAccessibleInterface* PopupMenuAccessible::item(int slot) const
{
    // The label is checked on each call, so a cached item is not returned for a slot that no
    // longer has a label.
    if (!menu()->itemLabel(slot))
        return nullptr;
    // Reusing the cached interface keeps one unique id per slot. `m_items` is `mutable` so this
    // `const` method can fill it.
    if (QAccessibleInterface* made = m_items.value(slot))
        return made;
    auto* made = new PopupMenuItemAccessible(menu(), slot);
    QAccessible::registerAccessibleInterface(made);
    m_items.insert(slot, made);
    return made;
}

QAccessibleInterface* PopupMenuAccessible::parent() const
{
    // A window's interface would name the application as its parent; the widget that owns the menu lists it.
    if (QWidget* owner = menu()->parentWidget())
        return QAccessible::queryAccessibleInterface(owner);
    return QAccessibleWidget::parent();
}

int PopupMenuAccessible::childCount() const
{
    return int(itemSlots().size());
}

QAccessibleInterface* PopupMenuAccessible::child(int index) const
{
    const QList<int> slots = itemSlots();
    return index >= 0 && index < slots.size() ? item(slots.at(index)) : nullptr;
}

int PopupMenuAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* entry = dynamic_cast<const PopupMenuItemAccessible*>(child);
    // A child that is not a menu item, or whose slot has lost its label, gives -1.
    return entry ? int(itemSlots().indexOf(entry->slot())) : -1;
}

QAccessibleInterface* PopupMenuAccessible::focusChild() const
{
    // Null when the current slot has no label.
    return item(menu()->model().current());
}

} // namespace mainwindow
