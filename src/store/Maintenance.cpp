/*
 * Compacts a database file, or removes orphaned rows from the program's own library. A path that
 * names the file the main connection already has open is compacted through that library. Any other
 * file must first pass the compaction and opening checks, and is then opened in a separate worker
 * library and compacted there. Cleaning always works on the main connection's library.
 */
#include "store/Maintenance.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/compaction/Compaction.h"
#include "store/internal/DataBaseTest.h"

#include <QFileInfo>

namespace store {

StoreStatus CompactDataFile(const QString& path, base::Progress& progress)
{
    if (!QFileInfo(path).isFile())
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    // Canonical paths are compared, so a relative path or a link to the open file still takes the
    // main library's path instead of a second connection.
    if (MainConnection::isOpen() &&
        QFileInfo(MainConnection::path()).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        return MainConnection::library().compact(progress);
    // Refused before an open: a read-only connection to a file in write-ahead mode leaves its log behind.
    if (auto writable = checkMayCompact(path); !writable)
        return writable;
    if (auto usable = checkBeforeOpening(path); !usable)
        return usable;
    Library other;
    if (auto opened = other.open(path, Library::OpenMode::Worker); !opened)
        return opened;
    return other.compact(progress);
}

StoreStatus CleanData(base::Progress& progress)
{
    return MainConnection::library().cleanData(progress);
}

} // namespace store
