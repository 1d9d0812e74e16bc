/*
 * Keeps the search's sort column and direction, orders rows by comparing texts without regard to
 * case, and wraps search text in LIKE wildcards.
 */
#include "documents/attachments/core/SearchSort.h"

#include <algorithm>
#include <numeric>

namespace documents {

void SearchSort::click(int column)
{
    // Example: clicks on 2, 2 and 3 give 2 ascending, then 2 descending, then 3 still descending.
    if (column == m_column)
        m_descending = !m_descending;
    m_column = column;
}

QString SearchSort::headerText(int column, const QString& plain) const
{
    // Column 0 means nothing has been clicked yet, so no header gets an arrow.
    if (column != m_column || m_column == 0)
        return plain;
    return plain + (m_descending ? QStringLiteral(" ▽") : QStringLiteral(" △"));
}

QList<int> textSortOrder(const QStringList& keys, bool descending)
{
    QList<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = QString::compare(keys.at(a), keys.at(b), Qt::CaseInsensitive);
        return descending ? compared > 0 : compared < 0;
    });
    return order;
}

QString likePatternFor(const QString& searchText)
{
    // The text is not escaped.
    return QLatin1Char('%') + searchText + QLatin1Char('%');
}

} // namespace documents
