#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"

#include <QString>

namespace store {

// `CleanData`: removes orphans in one transaction: documents of missing small or big classes, small classes of
// missing big classes, and attachments (other than stored icons) of missing documents, those it removed included.
StoreStatus CleanData(base::Progress& progress = base::NoProgress::instance());

// `CompactDataFile`: writes a compact copy beside the database and puts its pages back into the file itself,
// through SQLite, as one commit of the file's write-ahead log; the log is then folded in and the file shrinks.
// The file is never replaced, so every connection on it (the program's, a second start's, another program's)
// goes on with it, and nothing another connection committed is lost: should one commit while the copy is
// written, the copy is written again with the write lock held. Scratch beside the file: the copy and the log
// that puts it back, each about the size of the compacted file; while another connection keeps a read of the
// old content open, the file shrinks only at a commit after that read, and the log keeps its size until the last
// connection to the file closes. Other writers wait while the pages go back
// (and, when a second copy was needed, while it is written); a writer that keeps the file longer than the
// compaction waits makes it fail with Busy ("in use by another program"), and so does any other lock of another
// program that stops it, a read of another program on a file in rollback mode among them. A file in rollback
// mode is in write-ahead mode while it is compacted and in rollback mode again afterwards, where no other
// connection keeps it then (the program's own library once the program closes it); a writer of another process
// that gives up meanwhile is told that the library is being compacted (Library::transaction). A copy that is not
// the library's as the write-back reads it is refused (File). FileMissing (`Msg_CompactBadPath`)
// when no file is at the path; a file that is no library of ours is refused, as opening refuses it; on any
// failure or cancel the database is as it was.
StoreStatus CompactDataFile(const QString& path, base::Progress& progress = base::NoProgress::instance());

} // namespace store
