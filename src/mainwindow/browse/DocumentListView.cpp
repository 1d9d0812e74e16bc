/*
 * Lists one page of documents in four columns, filled from the store's rows, with the document id
 * in column 0, from which every id this view reports is read. Colours come from ListColours unless
 * a background picture has been set, after which the row colours no longer change the palette. A
 * header click tells `m_sort`, which also writes the header captions with their sort mark, and
 * reorders the rows shown now. A row is "chosen" when it is both current and selected. The key and
 * mouse handlers compare the chosen id before and after the base handling to decide when to emit
 * `rowChosen`; Enter and a double click emit `rowOpened`.
 */
#include "mainwindow/browse/DocumentListView.h"

#include "controls/TreeWidgetAccessible.h"

#include "app/core/LanguageStrings.h"
#include "mainwindow/browse/core/ListColours.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>

namespace mainwindow {

namespace {

// One caption id per column, in column order, looked up by `Load_Lang`.
constexpr Str::Id kHeaders[] = {Str::Hdr_Frm_Main_Lsv_Code_Info_ID, Str::Hdr_Frm_Main_Lsv_Code_Info_Title,
                                Str::Hdr_Frm_Main_Lsv_Code_Info_Type, Str::Hdr_Frm_Main_Lsv_Code_Info_KeyWord};

// Rows compare as the texts of the sort column, and only when a header is clicked.
class ListRow final : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Outside a view, column 0 is used. The texts compare as plain strings, so "10" sorts
        // before "9".
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column) < other.text(column);
    }
};

// The application's style without its focus mark: the list draws its own.
class WithoutFocusTint final : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Only the focus frame is left out; every other element is drawn by the wrapped style.
        if (element != PE_FrameFocusRect)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

void applyHighlight(QPalette& palette)
{
    const RowHighlight chosen = chosenRowColours();
    palette.setColor(QPalette::Highlight, chosen.background);
    palette.setColor(QPalette::HighlightedText, chosen.text);
}

} // namespace

DocumentListView::DocumentListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Lsv_Code_Info"));
    controls::TreeWidgetAccessible::install();
    setColumnCount(4);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // `setStyle` does not take ownership, so the proxy is parented to the view and goes with it.
    auto* style = new WithoutFocusTint;
    style->setParent(this);
    setStyle(style);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Toolkit sorting stays off so that new rows keep their order; the header click sorts once
    // through `sortByColumn`.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    // The sort mark is part of the header text, written by `m_sort`.
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 130);
    setColumnWidth(1, 220);
    // Wide enough for "big class - small class" of usual names.
    setColumnWidth(2, 260);
    applyColours({colourFromSetting(10019561)});
    Load_Lang();

    connect(header(), &QHeaderView::sectionClicked, this, &DocumentListView::sortByColumn);
    // `itemClicked` fires inside the base release handler, so `mouseReleaseEvent` sees the flag
    // right after it.
    connect(this, &QTreeWidget::itemClicked, this, [this] { m_clicked = true; });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            Q_EMIT rowOpened(store::DocumentId(item->text(0)));
    });
}

void DocumentListView::showRows(const QList<store::CodeListRow>& rows, Colouring colouring, const QColor& rowColour)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    const QColor titleColour = colouring == Colouring::Search ? searchTitleColour() : rowColour;
    // The background is chosen to read against the title colour.
    applyColours({titleColour});
    for (const store::CodeListRow& row : rows) {
        auto* item = new ListRow(QStringList{row.Code_ID.text(), row.Code_Title, row.categoryText, row.Code_Keys});
        if (colouring == Colouring::Category) {
            item->setForeground(0, rowColour);
            item->setForeground(2, rowColour);
        }
        item->setForeground(1, titleColour);
        items.append(item);
    }
    addTopLevelItems(items);
}

void DocumentListView::clearRows()
{
    clear();
}

void DocumentListView::removeRow(int row)
{
    // An out-of-range row yields null, and deleting null does nothing.
    delete takeTopLevelItem(row);
    clearSelection();
    // The row that moves up into its place was never chosen: it only carries the mark the keys go on from.
    const int neighbour = std::min(row, rowCount() - 1);
    const QModelIndex index = neighbour >= 0 ? indexFromItem(topLevelItem(neighbour)) : QModelIndex();
    // NoUpdate moves only the current mark and selects nothing.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void DocumentListView::setBackgroundPicture(const QPixmap& picture)
{
    // From here on `applyColours` returns at once.
    m_hasPicture = true;
    // The application palette gives the usual text colours, with the chosen-row highlight laid on
    // them.
    QPalette own = QApplication::palette(this);
    applyHighlight(own);
    setPalette(own);
    QPalette palette = viewport()->palette();
    palette.setBrush(QPalette::Base, QBrush(picture));
    viewport()->setPalette(palette);
    // Without auto fill the viewport would not paint the picture behind the rows.
    viewport()->setAutoFillBackground(true);
}

void DocumentListView::applyColours(const QList<QColor>& rowColours)
{
    if (m_hasPicture)
        return;
    const ListPalette colours = readableListPalette(rowColours);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, colours.background);
    palette.setColor(QPalette::Text, colours.text);
    applyHighlight(palette);
    setPalette(palette);
}

std::optional<store::DocumentId> DocumentListView::chosenId() const
{
    const QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return store::DocumentId(item->text(0));
}

std::optional<store::DocumentId> DocumentListView::selectedId() const
{
    const QTreeWidgetItem* item = currentItem();
    if (!item)
        return std::nullopt;
    return store::DocumentId(item->text(0));
}

store::DocumentId DocumentListView::idAt(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // Past the last row, an empty id is returned.
    return item ? store::DocumentId(item->text(0)) : store::DocumentId();
}

void DocumentListView::Load_Lang()
{
    QStringList headers;
    // ListSort counts columns from 1.
    for (int column = 0; column < 4; ++column)
        headers << m_sort.headerText(column + 1, app::LS(kHeaders[column]));
    setHeaderLabels(headers);
}

void DocumentListView::sortByColumn(int column)
{
    m_sort.click(column + 1);
    Load_Lang();
    // Only the rows shown now are reordered; rows added later keep the order they come in.
    sortItems(column, m_sort.order());
}

void DocumentListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    // Only the current row is framed, and only while the list has the keyboard.
    if (!hasFocus() || index.row() != currentIndex().row())
        return;
    const bool chosen = selectionModel()->isRowSelected(index.row(), {});
    painter->save();
    painter->setPen(QPen(palette().color(chosen ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // The frame spans the whole viewport width, not the row's columns alone.
    painter->drawRect(QRect(0, option.rect.top(), viewport()->width() - 1, option.rect.height() - 1));
    painter->restore();
}

void DocumentListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (rowCount() > 0) {
            if (const auto id = selectedId())
                Q_EMIT rowOpened(*id);
        }
        return;
    }
    // The keys choose as a click does: a row drawn as chosen is the row Delete takes.
    const auto before = chosenId();
    QTreeWidget::keyPressEvent(event);
    if (const auto after = chosenId(); after != before)
        Q_EMIT rowChosen(after);
}

void DocumentListView::mousePressEvent(QMouseEvent* event)
{
    // The choice at the press is kept so the release can tell whether this press and release
    // changed it.
    m_chosenAtPress = chosenId();
    m_clicked = false;
    QTreeWidget::mousePressEvent(event);
}

void DocumentListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // A click on a row reports it even when it was chosen before; a press beside the rows or a drag only when
    // the choice changed.
    const auto after = chosenId();
    if (m_clicked || after != m_chosenAtPress)
        Q_EMIT rowChosen(after);
    m_clicked = false;
    // Kept as the baseline for the next press and release.
    m_chosenAtPress = after;
}

} // namespace mainwindow
