/*
 * Gives screen readers the category tree as a one-column table whose rows are the nodes shown,
 * walked top to bottom through expanded branches only. install() adds a factory once per process,
 * so the toolkit asks makeInterface about any CategoryTreeView and gets the tree's interface. That
 * interface makes one CategoryNodeAccessible per item when asked, registers it with QAccessible
 * and keeps its id by item, so the same node answers again until it goes stale. Each node reaches
 * its item through a persistent index and a guarded tree pointer, so a removed item or a destroyed
 * tree makes it invalid.
 */
#include "mainwindow/browse/CategoryTreeAccessible.h"

#include "mainwindow/browse/CategoryTreeView.h"

#include <QPointer>
#include <QTreeWidget>

namespace mainwindow {

namespace {

// One node of the tree, by its item: it stays the same node while the tree moves it, and is gone with it.
class CategoryNodeAccessible final : public QAccessibleInterface,
                                     public QAccessibleTableCellInterface,
                                     public QAccessibleActionInterface
{
public:
    // The item is held as a persistent index, which follows it when the model moves it and becomes
    // invalid when it is removed.
    CategoryNodeAccessible(CategoryTreeView* tree, QTreeWidgetItem* item)
        : m_tree(tree)
        , m_index(tree->indexOfItem(item))
    {
    }

    // Null once the item or the tree is gone; the tree's interface compares it with the item it
    // looked up to spot a stale node.
    QTreeWidgetItem* item() const { return isValid() ? m_tree->itemOfIndex(m_index) : nullptr; }

    bool isValid() const override { return m_tree && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_tree && m_tree->window() ? m_tree->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The tree's interface comes from the factory below, so it is a CategoryTreeAccessible;
        // rowIndex relies on that.
        return m_tree ? QAccessible::queryAccessibleInterface(m_tree.data()) : nullptr;
    }
    // Nodes are leaves here: the children of a tree item are further rows of the table, not
    // accessible children of the node.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            // An explicit accessible name wins; a node without one is read by the text it shows.
            const QString name = m_index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description: return m_index.data(Qt::AccessibleDescriptionRole).toString();
        default: return QString();
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect shown = m_tree->visualRect(m_index);
        // visualRect is in viewport coordinates, so its corner is mapped to the screen and the
        // size kept.
        return QRect(m_tree->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QRect shown = m_tree->visualRect(m_index);
        // Invisible when the tree is hidden or the node's rect misses the viewport, for example
        // when it is scrolled out of view.
        if (!m_tree->isVisible() || !m_tree->viewport()->rect().intersects(shown))
            state.invisible = true;
        if (m_index.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        state.selected = m_tree->selectionModel()->isSelected(m_index);
        // The one difference from the toolkit's account: the current node has the keyboard only while the tree
        // has it.
        state.focused = m_tree->hasFocus() && m_tree->currentIndex() == m_index;
        // Expand states are given only for nodes with children, so a leaf reports neither expanded
        // nor collapsed.
        if (QTreeWidgetItem* node = item(); node && node->childCount() > 0) {
            state.expandable = true;
            state.expanded = node->isExpanded();
            state.collapsed = !node->isExpanded();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the table-cell and action views are offered; any other interface type yields null.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && m_tree->selectionModel()->isSelected(m_index); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override
    {
        // Rows are counted by the tree's interface, so a node inside a collapsed branch gives -1.
        const auto* tree = static_cast<CategoryTreeAccessible*>(parent());
        return tree ? tree->rowOf(item()) : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: Toggle chooses the node, as the keyboard does; a chosen node stays chosen.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        // Toggle only moves the current node; nothing here deselects, in line with unselectRow
        // refusing.
        if (name == toggleAction() && isValid())
            m_tree->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CategoryTreeView> m_tree;
    QPersistentModelIndex m_index;
};

// Any object that is a CategoryTreeView gets a new tree interface; null leaves every other object
// to other factories and the defaults.
QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* tree = qobject_cast<CategoryTreeView*>(object))
        return new CategoryTreeAccessible(tree);
    return nullptr;
}

} // namespace

CategoryTreeAccessible::CategoryTreeAccessible(CategoryTreeView* tree)
    : QAccessibleWidget(tree, QAccessible::Tree)
{
}

CategoryTreeAccessible::~CategoryTreeAccessible()
{
    // Every node id this tree registered is deleted with it, so no node outlives the interface
    // that made it.
    forgetNodes();
}

void CategoryTreeAccessible::install()
{
    // The static's initialiser runs once, so repeated install() calls never add the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

CategoryTreeView* CategoryTreeAccessible::tree() const
{
    return static_cast<CategoryTreeView*>(object());
}

void* CategoryTreeAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role CategoryTreeAccessible::role() const
{
    return QAccessible::Tree;
}

int CategoryTreeAccessible::rowCount() const
{
    int rows = 0;
    // The walk follows itemBelow from the first top-level item, which skips children of collapsed
    // nodes: a root with children A and B, B collapsed over three nodes, counts 3 rows.
    for (QTreeWidgetItem* item = tree()->topLevelItem(0); item; item = tree()->itemBelow(item))
        ++rows;
    return rows;
}

int CategoryTreeAccessible::childCount() const
{
    return rowCount();
}

QTreeWidgetItem* CategoryTreeAccessible::itemAt(int row) const
{
    if (row < 0)
        return nullptr;
    QTreeWidgetItem* item = tree()->topLevelItem(0);
    // Each step moves one row down; a row past the last shown node ends on null.
    for (; item && row > 0; --row)
        item = tree()->itemBelow(item);
    return item;
}

int CategoryTreeAccessible::rowOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    int row = 0;
    // Gives -1 for an item not on the walk, such as a node under a collapsed parent.
    for (QTreeWidgetItem* shown = tree()->topLevelItem(0); shown; shown = tree()->itemBelow(shown), ++row) {
        if (shown == item)
            return row;
    }
    return -1;
}

QAccessibleInterface* CategoryTreeAccessible::node(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    if (const auto known = m_nodes.constFind(item); known != m_nodes.constEnd()) {
        // The cached id is kept only while its node still resolves to this very item; otherwise
        // the entry is dropped and a fresh node is made.
        auto* made = static_cast<CategoryNodeAccessible*>(QAccessible::accessibleInterface(*known));
        if (made && made->item() == item)
            return made;
        // An item made where a removed one was.
        QAccessible::deleteAccessibleInterface(*known);
        m_nodes.erase(known);
    }
    // Nodes of removed items go before new ones are made.
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        // An id the registry no longer knows, or a node whose item or tree is gone, is deleted and
        // erased, so the map does not keep dead items.
        QAccessibleInterface* made = QAccessible::accessibleInterface(*it);
        if (!made || !made->isValid()) {
            QAccessible::deleteAccessibleInterface(*it);
            it = m_nodes.erase(it);
        } else {
            ++it;
        }
    }
    // Once registered the node belongs to the registry; the map keeps only its id, deleted by the
    // sweep above or in forgetNodes.
    auto* made = new CategoryNodeAccessible(tree(), item);
    m_nodes.insert(item, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface* CategoryTreeAccessible::child(int index) const
{
    return node(itemAt(index));
}

int CategoryTreeAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Only a tree node whose parent is this interface counts; its row comes from its current item,
    // so -1 once that item is gone or hidden.
    if (!child || child->role() != QAccessible::TreeItem || child->parent() != this)
        return -1;
    return rowOf(static_cast<const CategoryNodeAccessible*>(child)->item());
}

QAccessibleInterface* CategoryTreeAccessible::childAt(int x, int y) const
{
    // x and y are screen coordinates; over empty space itemAt gives null and so does node.
    const QPoint at = tree()->viewport()->mapFromGlobal(QPoint(x, y));
    return node(tree()->itemAt(at));
}

QAccessibleInterface* CategoryTreeAccessible::focusChild() const
{
    // Focus is reported only while the tree itself has it, matching the nodes' focused state.
    return tree()->hasFocus() ? node(tree()->currentItem()) : nullptr;
}

QAccessibleInterface* CategoryTreeAccessible::cellAt(int row, int column) const
{
    // The table has one column; any other column has no cell.
    return column == 0 ? child(row) : nullptr;
}

QList<int> CategoryTreeAccessible::selectedRows() const
{
    QList<int> rows;
    for (const QTreeWidgetItem* item : tree()->selectedItems()) {
        // A selected node hidden in a collapsed branch has no row and is left out.
        if (const int row = rowOf(item); row >= 0)
            rows << row;
    }
    return rows;
}

int CategoryTreeAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int CategoryTreeAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

QList<QAccessibleInterface*> CategoryTreeAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    // Each row comes back as a node through child, which reuses a cached node or makes one.
    for (int row : selectedRows())
        cells << child(row);
    return cells;
}

bool CategoryTreeAccessible::isRowSelected(int row) const
{
    const QTreeWidgetItem* item = itemAt(row);
    return item && item->isSelected();
}

bool CategoryTreeAccessible::selectRow(int row)
{
    QTreeWidgetItem* item = itemAt(row);
    if (!item)
        return false;
    // Selecting a row only moves the current item; whatever the tree does on a change of current
    // item follows from that.
    tree()->setCurrentItem(item);
    return true;
}

bool CategoryTreeAccessible::unselectRow(int)
{
    // A node stays chosen until another is: the window acts on the chosen node.
    return false;
}

void CategoryTreeAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // A reset invalidates every persistent index, so all nodes are dropped at once instead of
    // waiting for the sweep in node().
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        forgetNodes();
}

void CategoryTreeAccessible::forgetNodes()
{
    // std::as_const keeps the loop from detaching the map just before it is cleared.
    for (QAccessible::Id id : std::as_const(m_nodes))
        QAccessible::deleteAccessibleInterface(id);
    m_nodes.clear();
}

} // namespace mainwindow
