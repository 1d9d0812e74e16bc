#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTreeWidgetItem;

namespace mainwindow {

class CategoryTreeView;

// The category tree to assistive technology: a tree of nodes, one child per node shown, in the order the view
// shows them, read as a table of one column. As the toolkit's own account, except that a node claims the
// keyboard only while the tree has it: the current node of a tree the keyboard has left is current, not focused.
class CategoryTreeAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CategoryTreeAccessible(CategoryTreeView* tree);
    ~CategoryTreeAccessible() override;

    // Registers the interface for the category tree; the tree calls it when it is made.
    static void install();

    CategoryTreeView* tree() const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface: one column, a row per node shown.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The row the view shows the node in (-1: not shown), and the node of a row.
    int rowOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemAt(int row) const;
    // The interface of a node, made on first use and kept while the node lives.
    QAccessibleInterface* node(QTreeWidgetItem* item) const;

private:
    void forgetNodes();

    mutable QHash<const QTreeWidgetItem*, QAccessible::Id> m_nodes;
};

} // namespace mainwindow
