#pragma once

#include <QString>
#include <QStringList>

namespace base {

// The parts of a stored path: rows may carry either separator.
QStringList splitPath(const QString& path);

// The text after the last "/" or "\", blanks at both ends removed.
QString fileNameOfPath(const QString& path);

// True for a name that is safe to put in a folder: not empty, no separator, not "." or "..", and no
// control character. Names read from a database are outside input and are checked with this first.
bool isBareFileName(const QString& name);

// The bare name of a stored path, or "" when even its last part is not a safe name.
QString bareFileName(const QString& path);

} // namespace base
