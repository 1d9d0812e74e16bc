#pragma once

#include "mainwindow/browse/core/ListSort.h"
#include "store/DocumentList.h"
#include "store/Ids.h"

#include <QColor>
#include <QTreeWidget>

#include <optional>

namespace mainwindow {

// `Lsv_Code_Info`: one page of documents in four columns (id, title, "big - small" class, keywords). A click or
// the keys choose a row, a double click or Enter opens it, a header click sorts the shown page by that column's
// text.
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
    // The row drawn as chosen: the current row, when it is selected.
    std::optional<store::DocumentId> chosenId() const;
    store::DocumentId idAt(int row) const;
    const ListSort& sortState() const { return m_sort; }

    // `Load_Lang` for the headers: the current language's captions, the sort mark on the column clicked last.
    void Load_Lang();

Q_SIGNALS:
    // A click on a row, and every key or click that changed which row is drawn as chosen: the row chosen now,
    // none when the choice was taken away (Ctrl+Space, Ctrl+click, a click beside the rows).
    void rowChosen(const std::optional<store::DocumentId>& id);
    void rowOpened(const store::DocumentId& id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The row the keys stand on is framed in the colour of its text. The style's own mark is a tint laid over the
    // text, which the dark background all but hides and which takes from the text's contrast; it is left out.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void sortByColumn(int column);
    void applyColours(const QList<QColor>& rowColours);

    ListSort m_sort;
    bool m_hasPicture = false;
    // One press and release of the mouse is one choice: reported at the release, once.
    std::optional<store::DocumentId> m_chosenAtPress;
    bool m_clicked = false;
};

} // namespace mainwindow
