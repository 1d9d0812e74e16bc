#pragma once

#include <QString>

namespace store {

// Whether this process, as the user it now acts for, may write to `path` (a file, or a folder's entries).
bool mayWrite(const QString& path);

// The file a path names with every symbolic link followed; the path itself when it names nothing.
QString resolvedFile(const QString& path);

} // namespace store
