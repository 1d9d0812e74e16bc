/*
 * Remembers the header column clicked last and the sort order, and marks that column's caption
 * with a triangle for the order.
 */
#include "mainwindow/browse/core/ListSort.h"

namespace mainwindow {

void ListSort::click(int column)
{
    if (column == m_tag)
        m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_tag = column;
}

QString ListSort::headerText(int column, const QString& plainCaption) const
{
    // Tag 0 means no column has been clicked yet, so no caption gets a mark.
    if (column != m_tag || m_tag == 0)
        return plainCaption;
    return plainCaption + (m_order == Qt::DescendingOrder ? QStringLiteral(" ▽") : QStringLiteral(" △"));
}

} // namespace mainwindow
