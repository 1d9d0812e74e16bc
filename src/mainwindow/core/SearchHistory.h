#pragma once

#include <QString>
#include <QStringList>

namespace mainwindow {

// The quick find's history as Config.ini keeps it (KEYS): every search text followed by ",".

// The texts to put in the keyword combo at start: the pieces between the commas, all but the last (the empty
// text behind the final comma), empty pieces left out. A history without its final comma loses its last text.
QStringList historyFromSetting(const QString& keys);

// The text written at close: the first n entries of the combo, each followed by ",", where n is the entry
// count when KEYS_NUM exceeds it less one, else KEYS_NUM. An empty combo gives "".
QString historyToSetting(const QStringList& entries, int keysNum);

} // namespace mainwindow
