#pragma once

#include "mainwindow/browse/core/ListSort.h"
#include "store/DocumentList.h"
#include "store/Ids.h"

#include <QColor>
#include <QTreeWidget>

#include <optional>

namespace mainwindow {

// `Lsv_Code_Info`: one page of documents in four columns (id, title, "big - small" class, keywords). A click
// selects a row, a double click or Enter opens it, a header click sorts the shown page by that column's text.
class DocumentListView final : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DocumentListView(QWidget* parent = nullptr);

    // Category pages colour the id, the title and the class in `rowColour`; search results colour the title
    // alone, in the search colour.
    enum class Colouring { Category, Search };
    void showRows(const QList<store::CodeListRow>& rows, Colouring colouring, const QColor& rowColour);
    void clearRows();
    // Takes one row out; none is chosen after it.
    void removeRow(int row);
    int rowCount() const { return topLevelItemCount(); }
    std::optional<store::DocumentId> selectedId() const;
    store::DocumentId idAt(int row) const;
    const ListSort& sortState() const { return m_sort; }

    // `Load_Lang` for the headers: the current language's captions, the sort mark on the column clicked last.
    void Load_Lang();

Q_SIGNALS:
    void rowClicked(const store::DocumentId& id);
    void rowOpened(const store::DocumentId& id);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sortByColumn(int column);

    ListSort m_sort;
};

} // namespace mainwindow
