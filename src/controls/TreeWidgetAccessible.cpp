/*
 * Exposes a QTreeWidget to assistive technology as a table whose rows are the items that itemBelow
 * reaches from the first top-level item, so children of collapsed items are left out, with one
 * header row above them when the header shows. Children are numbered row by row: header cells
 * first, then item cells, then a visible popup last. cell() makes each cell interface on first
 * use, registers it with QAccessible and keeps its Id in m_cells, keyed by item and column. Stale
 * entries are swept whenever a new cell is made, and every entry is deleted on a model reset or
 * when the table interface is destroyed. Item cells hold a persistent model index, so they follow
 * their item while the model moves it. A dataChanged connection sends a checked-state event for
 * ticks on cells that have already been made.
 */
#include "controls/TreeWidgetAccessible.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>

namespace controls {

namespace {

// The view's model index of an item's column, and the item of an index, through the items' own places.
QModelIndex indexOf(const QTreeWidget* view, const QTreeWidgetItem* item, int column)
{
    // A null item gives an invalid index, which makes its cell report itself invalid.
    if (!item)
        return {};
    // Both look the item up only.
    auto* mutableItem = const_cast<QTreeWidgetItem*>(item);
    // A child's row is its place under its parent, and the parent's own index, found recursively
    // at column 0, is the model parent. For example, column 1 of the third child of the second
    // top-level item becomes index(2, 1, index(1, 0)).
    if (const QTreeWidgetItem* parent = item->parent())
        return view->model()->index(parent->indexOfChild(mutableItem), column, indexOf(view, parent, 0));
    return view->model()->index(view->indexOfTopLevelItem(mutableItem), column);
}

// The inverse walk goes up the index's parents to the top level and then back down by row. It
// yields null for an invalid index or for a row that no longer exists.
QTreeWidgetItem* itemOf(const QTreeWidget* view, const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    if (!index.parent().isValid())
        return view->topLevelItem(index.row());
    QTreeWidgetItem* parent = itemOf(view, index.parent());
    return parent ? parent->child(index.row()) : nullptr;
}

// The cast relies on the factory below having made the view's interface as a TreeWidgetAccessible.
TreeWidgetAccessible* tableOf(QTreeWidget* view)
{
    return view ? static_cast<TreeWidgetAccessible*>(QAccessible::queryAccessibleInterface(view)) : nullptr;
}

// What every cell of the view shares: a leaf of the view's table, in the view's window.
class CellOfView : public QAccessibleInterface
{
public:
    // The view is held through a QPointer, so every cell turns invalid and window() returns null
    // once the view is destroyed.
    explicit CellOfView(QTreeWidget* view)
        : m_view(view)
    {
    }

    // Cells are not QObjects. They are found only through the Id that TreeWidgetAccessible::cell
    // registers.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // The table is looked up on each call rather than stored, so a cell never keeps a pointer to a
    // deleted table interface.
    QAccessibleInterface* parent() const override { return tableOf(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Cell text cannot be set from outside; the call does nothing.
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<QTreeWidget> m_view;
};

// A header cell: the caption of a column.
class HeaderCellAccessible final : public CellOfView
{
public:
    HeaderCellAccessible(QTreeWidget* view, int column)
        : CellOfView(view)
        , m_column(column)
    {
    }

    // indexOfChild numbers a header cell by this column alone, because header cells fill the first
    // row.
    int column() const { return m_column; }

    // A header cell kept after its column is dropped from the view reports itself invalid, so the
    // sweep in cell() deletes it.
    bool isValid() const override { return m_view && m_column < m_view->columnCount(); }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? m_view->headerItem()->text(m_column) : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView* header = m_view->header();
        // The section's left edge moves with the header's horizontal scrolling and is then mapped
        // to screen coordinates. The height is the whole header's.
        const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0));
        return QRect(at, QSize(header->sectionSize(m_column), header->height()));
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Hidden when the cell is stale, the header is hidden, or this column's section is hidden.
        state.invisible = !isValid() || m_view->isHeaderHidden() || m_view->header()->isSectionHidden(m_column);
        return state;
    }

private:
    int m_column;
};

// One cell of an item: it stays the same cell while the view moves the item, and is gone with it.
class ItemCellAccessible final : public CellOfView,
                                 public QAccessibleTableCellInterface,
                                 public QAccessibleActionInterface
{
public:
    // The item and column become a persistent index at once. The cell therefore stays the same
    // cell while rows move around it, and turns invalid when the model removes the item.
    ItemCellAccessible(QTreeWidget* view, QTreeWidgetItem* item, int column)
        : CellOfView(view)
        , m_index(indexOf(view, item, column))
    {
    }

    // Null for a stale cell, so callers such as rowIndex get -1 from rowOf.
    QTreeWidgetItem* item() const { return isValid() ? itemOf(m_view, m_index) : nullptr; }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            // An explicit accessible text wins; otherwise the shown text is spoken.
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
        // visualRect is in viewport coordinates, so it is mapped from the viewport, not from the
        // view.
        const QRect shown = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // Off screen when the view is hidden or the cell is scrolled out of the viewport.
        if (!m_view->isVisible() || !m_view->viewport()->rect().intersects(m_view->visualRect(m_index)))
            state.invisible = true;
        // Only selectable cells say they can take focus, since focus follows the current index.
        if (m_index.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        state.selected = m_view->selectionModel()->isSelected(m_index);
        // The one difference from the toolkit's account: the current item has the keyboard only while its view
        // has it.
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        // Only column 0 of an item with children carries the expand state, which is where the tree
        // draws its branch.
        if (QTreeWidgetItem* node = item(); node && node->childCount() > 0 && m_index.column() == 0) {
            state.expandable = true;
            state.expanded = node->isExpanded();
            state.collapsed = !node->isExpanded();
        }
        if (m_index.flags() & Qt::ItemIsUserCheckable) {
            state.checkable = true;
            // PartiallyChecked is reported as mixed; an unchecked box is checkable but neither
            // checked nor mixed.
            const auto tick = Qt::CheckState(m_index.data(Qt::CheckStateRole).toInt());
            state.checked = tick == Qt::Checked;
            state.checkStateMixed = tick == Qt::PartiallyChecked;
        }
        return state;
    }

    // Only the table-cell and action interfaces are offered; every other type gets null.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && m_view->selectionModel()->isSelected(m_index); }
    // The header cell comes from the table's cache, so the same interface is returned each time.
    // There is none while the header is hidden.
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        const TreeWidgetAccessible* table = tableOf(m_view);
        if (!table || !isValid() || m_view->isHeaderHidden())
            return {};
        return {table->cell(nullptr, m_index.column())};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index.column(); }
    // The row is found by walking the shown items, so it is -1 for a stale cell or for an item
    // under a collapsed parent.
    int rowIndex() const override
    {
        const TreeWidgetAccessible* table = tableOf(m_view);
        return table ? table->rowOf(item()) : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: Toggle makes the item the current one, as the keyboard does, and turns the tick of
    // one that has a box, as Space does. Qt 6.4 passes no checkable state over the bus: a toggle action that ticks
    // is how a cell with a box shows itself there.
    QStringList actionNames() const override { return {toggleAction()}; }
    // The tick is turned through the model, so dataChanged reaches tellTicks and the new state is
    // announced. A disabled item or view only becomes current.
    void doAction(const QString& name) override
    {
        if (name != toggleAction() || !isValid())
            return;
        m_view->setCurrentIndex(m_index);
        const Qt::ItemFlags flags = m_index.flags();
        if ((flags & Qt::ItemIsUserCheckable) && (flags & Qt::ItemIsEnabled) && m_view->isEnabled()) {
            const bool ticked = Qt::CheckState(m_index.data(Qt::CheckStateRole).toInt()) == Qt::Checked;
            m_view->model()->setData(m_index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Resolved back to its item through itemOf each time it is needed; the cell never stores the
    // item pointer.
    QPersistentModelIndex m_index;
};

// The class name is not looked at. qobject_cast decides, so subclasses of QTreeWidget get this
// interface too.
QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<QTreeWidget*>(object))
        return new TreeWidgetAccessible(view);
    return nullptr;
}

} // namespace

// The view is the connection's context, so the connection ends with the view. The lambda captures
// this, which is why the destructor also disconnects it.
TreeWidgetAccessible::TreeWidgetAccessible(QTreeWidget* view)
    : QAccessibleWidget(view, QAccessible::Tree)
{
    // A tick set or cleared, by Space, a click or the window, is told on the cell a reader has met.
    m_ticks =
        QObject::connect(view->model(), &QAbstractItemModel::dataChanged, view,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                             // An empty role list means any role may have changed, ticks included.
                             if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                                 tellTicks(topLeft, bottomRight);
                         });
}

// The connection goes first, so that no dataChanged can reach tellTicks while the cells are being
// deleted.
TreeWidgetAccessible::~TreeWidgetAccessible()
{
    QObject::disconnect(m_ticks);
    forgetCells();
}

// The function-local static runs installFactory once per process, however many windows call
// install. Its initialisation is thread-safe by the language's rules.
void TreeWidgetAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

// object() is the widget given to the QAccessibleWidget constructor, so this cast always matches.
QTreeWidget* TreeWidgetAccessible::view() const
{
    return static_cast<QTreeWidget*>(object());
}

void* TreeWidgetAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// A shown header counts as one row of cells above the items.
int TreeWidgetAccessible::headerRows() const
{
    return view()->isHeaderHidden() ? 0 : 1;
}

int TreeWidgetAccessible::columnCount() const
{
    return view()->columnCount();
}

// Walks every shown row on each call, so the cost grows with the number of expanded items.
int TreeWidgetAccessible::rowCount() const
{
    int rows = 0;
    for (QTreeWidgetItem* item = view()->topLevelItem(0); item; item = view()->itemBelow(item))
        ++rows;
    return rows;
}

// For example, 5 shown items, 3 columns and a visible header give (5 + 1) * 3 = 18 cells.
int TreeWidgetAccessible::cellCount() const
{
    return (rowCount() + headerRows()) * columnCount();
}

// Only direct children of the view are searched, and only a visible Qt::Popup window counts.
QWidget* TreeWidgetAccessible::shownPopup() const
{
    for (QObject* child : view()->children()) {
        auto* popup = qobject_cast<QWidget*>(child);
        if (popup && popup->windowType() == Qt::Popup && popup->isVisible())
            return popup;
    }
    return nullptr;
}

int TreeWidgetAccessible::childCount() const
{
    return cellCount() + (shownPopup() ? 1 : 0);
}

// Steps itemBelow row times. A row past the last shown item gives null.
QTreeWidgetItem* TreeWidgetAccessible::itemAt(int row) const
{
    if (row < 0)
        return nullptr;
    QTreeWidgetItem* item = view()->topLevelItem(0);
    for (; item && row > 0; --row)
        item = view()->itemBelow(item);
    return item;
}

// A linear walk over the shown items. Items that are hidden, collapsed away or from another view
// give -1.
int TreeWidgetAccessible::rowOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    int row = 0;
    for (QTreeWidgetItem* shown = view()->topLevelItem(0); shown; shown = view()->itemBelow(shown), ++row) {
        if (shown == item)
            return row;
    }
    return -1;
}

// Header cells use a null item in the key. A cached entry is reused only while its interface
// exists and, for an item cell, still resolves to the very item asked for.
QAccessibleInterface* TreeWidgetAccessible::cell(QTreeWidgetItem* item, int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    const QPair<const QTreeWidgetItem*, int> key{item, column};
    if (const auto known = m_cells.constFind(key); known != m_cells.constEnd()) {
        QAccessibleInterface* made = QAccessible::accessibleInterface(*known);
        // A new item can be allocated at the freed address of a removed one. The key then matches,
        // but the old cell's persistent index no longer leads to this item, so that cell is
        // deleted.
        if (made && (!item || static_cast<ItemCellAccessible*>(made)->item() == item))
            return made;
        // An item made where a removed one was.
        QAccessible::deleteAccessibleInterface(*known);
        m_cells.erase(known);
    }
    // The cells of removed items go before new ones are made.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        QAccessibleInterface* made = QAccessible::accessibleInterface(*it);
        if (!made || !made->isValid()) {
            QAccessible::deleteAccessibleInterface(*it);
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    // QAccessible owns the new interface once it is registered. It is released only through
    // deleteAccessibleInterface, in this method or in forgetCells.
    QAccessibleInterface* made = item ? static_cast<QAccessibleInterface*>(new ItemCellAccessible(view(), item, column))
                                      : new HeaderCellAccessible(view(), column);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

// With 3 columns and a visible header, index 2 gives row -1, which is header cell 2. Index 7 gives
// row 7 / 3 - 1 = 1 and column 1, a cell of the second shown item. Index cellCount() is the popup.
QAccessibleInterface* TreeWidgetAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    if (index >= cellCount()) {
        QWidget* popup = index == cellCount() ? shownPopup() : nullptr;
        return popup ? QAccessible::queryAccessibleInterface(popup) : nullptr;
    }
    const int row = index / columns - headerRows();
    return row < 0 ? cell(nullptr, index % columns) : cell(itemAt(row), index % columns);
}

int TreeWidgetAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // The popup is checked first, because it is numbered after the cells and is not one of the
    // cached cells.
    if (QWidget* popup = shownPopup(); popup && child->object() == popup)
        return cellCount();
    // Cells of another table are rejected here, before the role-based casts below.
    if (child->parent() != this)
        return -1;
    if (child->role() == QAccessible::ColumnHeader)
        return static_cast<const HeaderCellAccessible*>(child)->column();
    if (child->role() != QAccessible::TreeItem)
        return -1;
    const auto* itemCell = static_cast<const ItemCellAccessible*>(child);
    const int row = rowOf(itemCell->item());
    // The inverse of child(). For example, row 1 and column 1 with 3 columns and a visible header
    // give (1 + 1) * 3 + 1 = 7.
    return row < 0 ? -1 : (row + headerRows()) * columnCount() + itemCell->columnIndex();
}

QAccessibleInterface* TreeWidgetAccessible::childAt(int x, int y) const
{
    // Screen coordinates are mapped into the viewport. A point on the header or on empty space
    // finds no index and gives null.
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? cell(itemOf(view(), index), index.column()) : nullptr;
}

QAccessibleInterface* TreeWidgetAccessible::focusChild() const
{
    // Null while the view lacks the keyboard, which matches the focused state the cells report.
    if (!view()->hasFocus())
        return nullptr;
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? cell(itemOf(view(), current), current.column()) : nullptr;
}

// Rows here count items only, so row 0 is the first item, not the header. cell() checks the column
// range.
QAccessibleInterface* TreeWidgetAccessible::cellAt(int row, int column) const
{
    QTreeWidgetItem* item = itemAt(row);
    return item ? cell(item, column) : nullptr;
}

QString TreeWidgetAccessible::columnDescription(int column) const
{
    return column >= 0 && column < columnCount() ? view()->headerItem()->text(column) : QString();
}

QList<int> TreeWidgetAccessible::selectedRows() const
{
    QList<int> rows;
    // Selected items hidden under a collapsed parent have no row and are left out.
    for (const QTreeWidgetItem* item : view()->selectedItems()) {
        if (const int row = rowOf(item); row >= 0)
            rows << row;
    }
    return rows;
}

int TreeWidgetAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int TreeWidgetAccessible::selectedCellCount() const
{
    // Selection is by whole rows, so each selected row counts every column.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> TreeWidgetAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
        for (int column = 0; column < columnCount(); ++column)
            cells << cellAt(row, column);
    }
    return cells;
}

bool TreeWidgetAccessible::isRowSelected(int row) const
{
    const QTreeWidgetItem* item = itemAt(row);
    return item && item->isSelected();
}

// Makes the item current, as the keyboard would. Returns false past the last shown row.
bool TreeWidgetAccessible::selectRow(int row)
{
    QTreeWidgetItem* item = itemAt(row);
    if (!item)
        return false;
    view()->setCurrentItem(item);
    return true;
}

bool TreeWidgetAccessible::unselectRow(int)
{
    // An item stays chosen until another is: the window acts on the chosen one.
    return false;
}

// A reset invalidates every persistent index, so all cached cells go at once. Other changes are
// left to the sweep in cell().
void TreeWidgetAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        forgetCells();
}

void TreeWidgetAccessible::tellTicks(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // Nothing is announced when no assistive technology is active, or when the range spans two
    // parents, which sibling() could not reach.
    if (!QAccessible::isActive() || !topLeft.isValid() || topLeft.parent() != bottomRight.parent())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            const QModelIndex index = topLeft.sibling(row, column);
            if (!(index.flags() & Qt::ItemIsUserCheckable))
                continue;
            // Only a cell already made: no reader holds one that was not.
            const QAccessible::Id id = m_cells.value({itemOf(view(), index), column});
            QAccessibleInterface* cell = id ? QAccessible::accessibleInterface(id) : nullptr;
            if (!cell || !cell->isValid())
                continue;
            QAccessible::State changed;
            // Only the checked flag is set in the event, to say that this part of the state
            // changed. Readers then ask the cell for its new state.
            changed.checked = true;
            QAccessibleStateChangeEvent event(cell, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TreeWidgetAccessible::forgetCells()
{
    // Each registered interface is deleted through QAccessible, which owns it, and then the cache
    // is emptied.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

} // namespace controls
