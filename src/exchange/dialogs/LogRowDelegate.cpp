/*
 * Sizes every row of a log list by the largest row measured so far, and measures each new row only
 * once as the list grows.
 */
#include "exchange/dialogs/LogRowDelegate.h"

#include <QListWidget>

namespace exchange {

LogRowDelegate::LogRowDelegate(QListWidget* list)
    : QStyledItemDelegate(list)
{
    list->setItemDelegate(this);
    list->setUniformItemSizes(true);
}

QSize LogRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QAbstractItemModel* model = index.model();
    if (!model)
        return QStyledItemDelegate::sizeHint(option, index);
    const int rows = model->rowCount(index.parent());
    // A list cleared and filled again is measured again.
    if (rows < m_measured) {
        m_measured = 0;
        m_largest = QSize();
    }
    // With 100 rows measured and 150 now in the list, only rows 100 to 149 are measured here.
    for (; m_measured < rows; ++m_measured)
        m_largest = m_largest.expandedTo(
            QStyledItemDelegate::sizeHint(option, model->index(m_measured, index.column(), index.parent())));
    return m_largest;
}

} // namespace exchange
