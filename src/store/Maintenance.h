#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"

#include <QString>

namespace store {

// `CleanData`: removes orphans: attachments (other than stored icons) of missing documents, documents of
// missing small or big classes, small classes of missing big classes.
StoreStatus CleanData(base::Progress& progress = base::NoProgress::instance());

// `CompactDataFile`: writes a compact copy beside the database and puts it in place atomically; a file with
// more than one name (hard links) is compacted in place instead, so that every name keeps it. FileMissing
// (`Msg_CompactBadPath`) when no file is at the path; a file that is no library of ours is refused, as
// opening refuses it; on any failure or cancel the database is as it was.
// When the program's connection is on that file it is closed for the swap and opened again.
StoreStatus CompactDataFile(const QString& path, base::Progress& progress = base::NoProgress::instance());

// The last steps of a compaction run as a job. replaceWithCompactCopy puts the copy written (and synced to
// the disk) by Library::writeCompactCopy in place of the file at `path`, where the program's connection
// lives, since that must close for the swap; it is quick, and the value is where the old file now is.
// removeReplacedFile then deletes that, which takes long for a large file, and may run anywhere. An empty
// copy (a file compacted in place) leaves both with nothing to do.
StoreResult<QString> replaceWithCompactCopy(const QString& path, const QString& copy);
void removeReplacedFile(const QString& old);

} // namespace store
