#pragma once

class QTreeWidget;

namespace documents {

// The width of a list's kind column: the list's own width for it, or wider where the current language's words
// need it (that width fits only the Chinese ones).
int kindColumnWidth(const QTreeWidget& list, int column, int base);

} // namespace documents
