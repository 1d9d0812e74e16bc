#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPair>

class QTreeWidget;
class QTreeWidgetItem;

namespace controls {

// A tree widget (the category tree, the document list, the attachment lists) to assistive technology: a table
// whose rows are the items the view shows, in its order, under the header cells when the header shows; the
// children are numbered as the view numbers them in what it tells assistive technology. As the toolkit's own
// account, except that a cell claims the keyboard only while its view has it: the current item of a view the
// keyboard has left is current, not focused. A popup window the view owns is its last child while it shows.
class TreeWidgetAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TreeWidgetAccessible(QTreeWidget* view);
    ~TreeWidgetAccessible() override;

    // Registers the interface for every tree widget made from then on; the main window and its views call it.
    static void install();

    QTreeWidget* view() const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The row the view shows an item in (-1: not shown), and the item of a row.
    int rowOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemAt(int row) const;
    // The interface of a cell or of a header cell (item nullptr), made on first use and kept while it lives.
    QAccessibleInterface* cell(QTreeWidgetItem* item, int column) const;

private:
    // Tells assistive technology of the ticks that changed in a range of the view's model.
    void tellTicks(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    int headerRows() const;
    int cellCount() const;
    QWidget* shownPopup() const;
    void forgetCells();

    mutable QHash<QPair<const QTreeWidgetItem*, int>, QAccessible::Id> m_cells;
    QMetaObject::Connection m_ticks;
};

} // namespace controls
