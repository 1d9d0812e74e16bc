/*
 * Exposes a TavoRibbon to Qt's accessibility framework. A factory, installed once, makes a
 * RibbonAccessible for each TavoRibbon that clients ask about. That interface serves the ribbon's
 * RibbonParts tree through RibbonPartAccessible children, each holding only a guarded ribbon
 * pointer and a PartKey and reading every property from the ribbon when asked. Part interfaces are
 * made on first request, registered with QAccessible, cached in m_parts, and deleted when their
 * part disappears or the ribbon's interface is destroyed. A static registry lets ribbonChanged
 * reach the live interface, whose synchronise compares the current parts with the m_seen snapshot
 * and posts created, destroyed, renamed, state and reorder events.
 */
#include "ribbon/RibbonAccessible.h"

#include "ribbon/TavoRibbon.h"

#include <QHash>
#include <QWindow>

namespace ribbon {

namespace {

// The interfaces made so far, by ribbon: a ribbon nobody has looked at has nothing to keep current.
QHash<const TavoRibbon*, RibbonAccessible*>& madeInterfaces()
{
    // Entries are added by the RibbonAccessible constructor and removed by its destructor;
    // ribbonChanged on a ribbon with no entry does nothing.
    static QHash<const TavoRibbon*, RibbonAccessible*> made;
    return made;
}

// Answers only for TavoRibbon objects; for anything else it returns nullptr, leaving the object to
// Qt's other factories.
QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* ribbon = qobject_cast<TavoRibbon*>(object))
        return new RibbonAccessible(ribbon);
    return nullptr;
}

// Every part under `key`, depth first.
void collect(const RibbonParts& parts, const PartKey& key, std::map<PartKey, PartInfo>& found)
{
    // The key passed in is not itself stored, only its descendants; for a repeated key, emplace
    // keeps the first info found.
    for (const PartKey& child : parts.children(key)) {
        found.emplace(child, parts.info(child));
        collect(parts, child, found);
    }
}

} // namespace

// One part of the ribbon. It has no object of its own: everything is read from the ribbon when asked.
class RibbonPartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The QPointer goes null when the ribbon is destroyed, and from then on most calls answer
    // empty values.
    RibbonPartAccessible(TavoRibbon* ribbon, PartKey key)
        : m_ribbon(ribbon)
        , m_key(std::move(key))
    {
    }

    const PartKey& key() const { return m_key; }

    // A key whose part has left the ribbon's current parts makes the interface invalid even while
    // the ribbon lives.
    bool isValid() const override { return m_ribbon && m_ribbon->parts().exists(m_key); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_ribbon ? m_ribbon->window()->windowHandle() : nullptr; }

    // Parts with no parent, or whose parent is the ribbon itself, report the ribbon's interface;
    // deeper parts report the cached interface of their parent part.
    QAccessibleInterface* parent() const override
    {
        RibbonAccessible* owner = this->owner();
        if (!owner)
            return nullptr;
        const std::optional<PartKey> parent = m_ribbon->parts().parentOf(m_key);
        if (!parent || parent->kind == PartKind::Ribbon)
            return owner;
        return owner->part(*parent);
    }

    // Children are recomputed from the ribbon on each call, so indices follow the current order of
    // parts().children.
    int childCount() const override { return m_ribbon ? int(m_ribbon->parts().children(m_key).size()) : 0; }

    QAccessibleInterface* child(int index) const override
    {
        RibbonAccessible* owner = this->owner();
        if (!owner)
            return nullptr;
        const std::vector<PartKey> children = m_ribbon->parts().children(m_key);
        return index >= 0 && index < int(children.size()) ? owner->part(children[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only part interfaces can be children; any other interface answers -1.
        const auto* part = dynamic_cast<const RibbonPartAccessible*>(child);
        if (!part || !m_ribbon)
            return -1;
        const std::vector<PartKey> children = m_ribbon->parts().children(m_key);
        const auto it = std::find(children.begin(), children.end(), part->key());
        return it == children.end() ? -1 : int(it - children.begin());
    }

    // Checks direct children only, in order, against their screen rectangles; the first one that
    // contains the point wins, and deeper parts are not searched.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0, count = childCount(); i < count; ++i) {
            QAccessibleInterface* candidate = child(i);
            if (candidate && candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_ribbon)
            return QString();
        switch (t) {
        case QAccessible::Name: return info().name;
        case QAccessible::Description: return info().description;
        // The first of the part's keys; value(0) answers an empty string when it has none.
        case QAccessible::Accelerator: return info().keys.value(0);
        default: return QString();
        }
    }

    // Part texts come from the ribbon, so writes are ignored.
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!m_ribbon)
            return QRect();
        // Twips become pixels at 15 to the pixel: (150, 300, 1500×450) gives (10, 20, 100×30).
        // toAlignedRect rounds outward, and the result is then shifted by the ribbon's global
        // top-left corner.
        const QRectF twips = info().twips;
        const QRect pixels = QRectF(twips.topLeft() / 15.0, twips.size() / 15.0).toAlignedRect();
        return pixels.translated(m_ribbon->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override { return m_ribbon ? info().role : QAccessible::NoRole; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_ribbon) {
            state.invalid = true;
            return state;
        }
        const PartInfo part = info();
        // Visibility follows the ribbon widget as a whole, not the individual part.
        state.invisible = !m_ribbon->isVisible();
        state.disabled = !part.enabled;
        // Only page tabs are selectable and report a selection.
        if (part.role == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = part.selected;
        }
        if (part.expandable) {
            // Expanded is always the opposite of collapsed for an expandable part.
            state.expandable = true;
            state.collapsed = part.collapsed;
            state.expanded = !part.collapsed;
        }
        if (part.checkable) {
            state.checkable = true;
            state.checked = part.checked;
        }
        // A part can take focus only when it is enabled and has a press target; it is focused only
        // when the ribbon also holds keyboard focus and its focused part is this key.
        state.focusable = part.enabled && part.press.isValid();
        state.focused = state.focusable && m_ribbon->hasFocus() && m_ribbon->focusedPart() == m_key;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the only extra interface offered.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        // Parts without a valid press target offer no action. Checkable parts add toggle, but
        // doAction presses the element for either name.
        if (!m_ribbon || !info().press.isValid())
            return {};
        if (info().checkable)
            return {pressAction(), toggleAction()};
        return {pressAction()};
    }

    void doAction(const QString& name) override
    {
        // Validity is checked after the name, and the part's info is read only once before
        // pressing.
        if (!actionNames().contains(name) || !isValid())
            return;
        const PartInfo part = info();
        if (part.enabled && part.press.isValid())
            m_ribbon->pressElement(part.press); // may end this interface: nothing follows
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        // Key bindings belong to the press action only.
        return m_ribbon && name == pressAction() ? info().keys : QStringList();
    }

private:
    PartInfo info() const { return m_ribbon->parts().info(m_key); }
    RibbonAccessible* owner() const
    {
        // Fetches the ribbon's interface through QAccessible, which may create it through the
        // factory; the cast answers null if another interface represents the widget.
        return m_ribbon ? dynamic_cast<RibbonAccessible*>(QAccessible::queryAccessibleInterface(m_ribbon.data()))
                        : nullptr;
    }

    QPointer<TavoRibbon> m_ribbon;
    PartKey m_key;
};

RibbonAccessible::RibbonAccessible(TavoRibbon* ribbon)
    : QAccessibleWidget(ribbon, QAccessible::ToolBar)
{
    // Snapshots the parts present now, so the first synchronise reports only changes made after
    // this point rather than announcing every part as new.
    collect(ribbon->parts(), PartKey{}, m_seen);
    madeInterfaces().insert(ribbon, this);
}

RibbonAccessible::~RibbonAccessible()
{
    // The registry is searched by value, because the ribbon may already be partly destroyed.
    madeInterfaces().remove(madeInterfaces().key(this));
    // Part interfaces were registered with QAccessible, so they are deleted through it by their
    // unique id.
    for (const auto& [key, part] : m_parts)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(part));
}

void RibbonAccessible::install()
{
    // The lambda runs only on the first call, so repeated calls install the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

TavoRibbon* RibbonAccessible::ribbon() const
{
    // The constructor passes the TavoRibbon to QAccessibleWidget as its object, so object() is
    // cast back to it.
    return static_cast<TavoRibbon*>(object());
}

QAccessible::Role RibbonAccessible::role() const
{
    return QAccessible::ToolBar;
}

QString RibbonAccessible::text(QAccessible::Text t) const
{
    // Named as the window whose title it shows, unless the host names it.
    if (t == QAccessible::Name && ribbon()->accessibleName().isEmpty()) {
        // An empty ribbon caption falls back to the window's title; every other text comes from
        // QAccessibleWidget.
        const QString caption = ribbon()->Caption();
        return caption.isEmpty() ? ribbon()->window()->windowTitle() : caption;
    }
    return QAccessibleWidget::text(t);
}

int RibbonAccessible::childCount() const
{
    // The ribbon's own children are the parts directly under the empty key.
    return int(ribbon()->parts().children(PartKey{}).size());
}

QAccessibleInterface* RibbonAccessible::child(int index) const
{
    const std::vector<PartKey> children = ribbon()->parts().children(PartKey{});
    return index >= 0 && index < int(children.size()) ? part(children[index]) : nullptr;
}

int RibbonAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* part = dynamic_cast<const RibbonPartAccessible*>(child);
    if (!part)
        return -1;
    const std::vector<PartKey> children = ribbon()->parts().children(PartKey{});
    const auto it = std::find(children.begin(), children.end(), part->key());
    return it == children.end() ? -1 : int(it - children.begin());
}

QAccessibleInterface* RibbonAccessible::childAt(int x, int y) const
{
    for (int i = 0, count = childCount(); i < count; ++i) {
        QAccessibleInterface* candidate = child(i);
        if (candidate && candidate->rect().contains(x, y))
            return candidate;
    }
    return nullptr;
}

QAccessibleInterface* RibbonAccessible::focusChild() const
{
    const std::optional<PartKey> focused = ribbon()->focusedPart();
    // A stale focused key, or a ribbon without keyboard focus, gives no focus child.
    if (!ribbon()->hasFocus() || !focused || !ribbon()->parts().exists(*focused))
        return nullptr;
    return part(*focused);
}

QAccessibleInterface* RibbonAccessible::part(const PartKey& key) const
{
    // The map is mutable so that this const lookup can create and cache an interface.
    if (const auto it = m_parts.find(key); it != m_parts.end())
        return it->second;
    auto* part = new RibbonPartAccessible(ribbon(), key);
    // Registering gives the interface the unique id later used to delete it.
    QAccessible::registerAccessibleInterface(part);
    m_parts.emplace(key, part);
    return part;
}

void RibbonAccessible::ribbonChanged(TavoRibbon* ribbon)
{
    if (RibbonAccessible* accessible = madeInterfaces().value(ribbon))
        accessible->synchronise();
}

void RibbonAccessible::focusMoved(TavoRibbon* ribbon)
{
    // When no client listens, it returns before querying, so no interface is made just to report
    // focus.
    if (!QAccessible::isActive())
        return;
    auto* accessible = dynamic_cast<RibbonAccessible*>(QAccessible::queryAccessibleInterface(ribbon));
    if (QAccessibleInterface* focused = accessible ? accessible->focusChild() : nullptr) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void RibbonAccessible::synchronise()
{
    std::map<PartKey, PartInfo> present;
    collect(ribbon()->parts(), PartKey{}, present);

    // Interfaces of vanished parts are announced as destroyed before they are deleted and dropped
    // from the cache.
    for (auto it = m_parts.begin(); it != m_parts.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        QAccessibleEvent gone(it->second, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(it->second));
        it = m_parts.erase(it);
    }
    bool reordered = false;
    // Snapshot entries for vanished parts are removed, and any removal counts as a reorder.
    for (auto it = m_seen.begin(); it != m_seen.end();) {
        if (present.count(it->first)) {
            ++it;
        } else {
            it = m_seen.erase(it);
            reordered = true;
        }
    }
    for (const auto& [key, info] : present) {
        const auto seen = m_seen.find(key);
        // A key missing from the snapshot is new: part() creates its interface, and ObjectCreated
        // is posted.
        if (seen == m_seen.end()) {
            QAccessibleEvent born(part(key), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&born);
            reordered = true;
        } else {
            if (seen->second.name != info.name) {
                QAccessibleEvent renamed(part(key), QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
            // The state holds a mask of changed flags, not their values. For example, enabled
            // changing from true to false sets only disabled; collapsed and expanded always change
            // together.
            QAccessible::State changed;
            changed.disabled = seen->second.enabled != info.enabled;
            changed.selected = seen->second.selected != info.selected;
            changed.collapsed = changed.expanded = seen->second.collapsed != info.collapsed;
            changed.checked = seen->second.checked != info.checked;
            if (changed.disabled || changed.selected || changed.collapsed || changed.checked) {
                QAccessibleStateChangeEvent event(part(key), changed);
                QAccessible::updateAccessibility(&event);
            }
        }
        // The snapshot is updated only after the comparison, so the next call compares against
        // what clients were just told.
        m_seen[key] = info;
    }
    if (reordered) {
        // A single reorder event covers every part that arrived or left in this pass.
        QAccessibleEvent event(ribbon(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace ribbon
