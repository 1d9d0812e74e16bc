#pragma once

#include <QStringList>

class QTreeWidget;

namespace documents {

// The width a list column needs to show each of `texts` whole, in the list's font with a header's margins; never
// less than `base`.
int columnWidthFor(const QTreeWidget& list, const QStringList& texts, int base);

// The width of a list's kind column: the list's own width for it, or wider where the current language's words
// need it (that width fits only the Chinese ones).
int kindColumnWidth(const QTreeWidget& list, int column, int base);

} // namespace documents
