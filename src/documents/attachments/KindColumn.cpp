/*
 * Works out list column widths from the widest text in the list's font; the kind column measures
 * both translated kind words and its header.
 */
#include "documents/attachments/KindColumn.h"

#include "app/core/LanguageStrings.h"

#include <QStyle>
#include <QTreeWidget>

namespace documents {

int columnWidthFor(const QTreeWidget& list, const QStringList& texts, int base)
{
    const QFontMetrics metrics(list.font());
    int needed = 0;
    for (const QString& text : texts)
        needed = qMax(needed, metrics.horizontalAdvance(text));
    // Adds a header margin on each side plus 8 pixels of slack, and never goes below base.
    return qMax(base, needed + 2 * list.style()->pixelMetric(QStyle::PM_HeaderMargin) + 8);
}

int kindColumnWidth(const QTreeWidget& list, int column, int base)
{
    return columnWidthFor(
        list, {app::LS(Str::Str_Internal), app::LS(Str::Str_External), list.headerItem()->text(column)}, base);
}

} // namespace documents
