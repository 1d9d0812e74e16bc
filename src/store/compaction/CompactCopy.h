#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

namespace store {

// The compact copy of a library whose full-text indexes hold stale entries, written table by table without
// those indexes' data, which is then rebuilt in the copy. The only scratch beside the file is the copy, no
// larger than it ends: no journal (a copy cut short is thrown away), and the pages the rebuild frees are
// filled by the tables copied after it. The library is only read, in one transaction.
// `target` is an empty file; `sourceFile` is the file the library's connection reads (ScopedConnection::
// fileToAttach); progress counts pages written, of `pages`.
StoreStatus writeCopyWithRebuiltIndexes(QSqlDatabase source, const QString& sourceFile, const QString& target,
                                        qint64 bytesPerPage, qint64 pages, base::Progress& progress);

} // namespace store
