#pragma once

class QTreeWidget;

namespace documents {

// The width of a list's kind column: as designed, or wider where the current language's words need it
// (the designed width fits only the Chinese ones).
int kindColumnWidth(const QTreeWidget& list, int column, int designed);

} // namespace documents
