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
    // Without a background picture the list takes the background and plain text colour on which the page's
    // colours read.
    void showRows(const QList<store::CodeListRow>& rows, Colouring colouring, const QColor& rowColour);
    void clearRows();
    // Takes one row out. The focus mark goes to the row that takes its place (the one before it at the end),
    // which is not chosen by that.
    void removeRow(int row);
    // The list picture behind the rows, in place of the background colour; the text takes the usual colour.
    void setBackgroundPicture(const QPixmap& picture);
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
    // The row the keys stand on, unchosen, is framed in the text's colour: the style's own mark is a faint tint
    // that the dark background all but hides.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void sortByColumn(int column);
    void applyColours(const QList<QColor>& rowColours);

    ListSort m_sort;
    bool m_hasPicture = false;
};

} // namespace mainwindow
