#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

namespace store {

// Refuses a file that cannot be compacted where it lies: none at the path, a read-only file, or a folder that may
// not be written (the copy and the log that puts it back are written beside the file).
StoreStatus checkMayCompact(const QString& path);

// Compacts the library at `path` (see CompactDataFile), read through `db`, a connection of this thread outside
// any transaction that may write the file; `sourceFile` is the file that connection reads
// (ScopedConnection::fileToAttach).
StoreStatus compactLibraryFile(QSqlDatabase db, const QString& path, const QString& sourceFile,
                               base::Progress& progress);

} // namespace store
