#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace store {

class ScopedConnection;
class WriteTurn;

// The compaction's refusal of a library that another program keeps: Busy, "… is in use by another program".
StoreError inUseByAnotherProgram(const QString& library);

// The library in write-ahead mode for as long as it is compacted: the copy is read, and its pages go back,
// while the program and other programs read and write beside. A file in rollback mode (one no program of
// ours has open, or the program's own before its switch is done) enters it for the time being: the
// program's own background reads give way; a read of another program prevents it (Busy, "in use by another
// program"). The file goes back to rollback mode when this object goes, where no connection keeps it.
class WriteAheadWhileCompacting
{
public:
    static StoreResult<std::unique_ptr<WriteAheadWhileCompacting>> enter(const QString& library);
    ~WriteAheadWhileCompacting();
    WriteAheadWhileCompacting(const WriteAheadWhileCompacting&) = delete;
    WriteAheadWhileCompacting& operator=(const WriteAheadWhileCompacting&) = delete;

private:
    explicit WriteAheadWhileCompacting(std::unique_ptr<ScopedConnection> switched);

    std::unique_ptr<ScopedConnection> m_switched; // the connection that switched the file, if one did
};

// Puts a compacted copy's pages into the library's own file through SQLite (its backup into the live file), as
// one transaction of the file's write-ahead log. The file is never replaced: every connection on it, the
// program's, a second start's or another program's, idle or reading, goes on with the same file and sees the
// compacted content once it is committed, and a crash before the commit leaves the file as it was.
//
// The write lock is taken by lock() and held until write() has committed, or until the object goes (nothing
// written then). While it is held no other connection commits: a copy written under it holds every commit.
class CompactWriteBack
{
public:
    // Opens the library (in write-ahead mode: Busy else) for writing, and the copy at `copy` (a database of the
    // library's page size) to be read. An empty file at `copy` gets a placeholder, so that the lock can be taken before
    // the copy is written into it (emptied again first); write() then refuses a copy that was not written.
    // The copy is read through the connection opened here, whatever file its name is given to later.
    static StoreResult<std::unique_ptr<CompactWriteBack>> open(const QString& library, const QString& copy);
    ~CompactWriteBack(); // a write-back not committed is rolled back
    CompactWriteBack(const CompactWriteBack&) = delete;
    CompactWriteBack& operator=(const CompactWriteBack&) = delete;

    // Takes the library's write lock, waiting while another writer holds it; Busy ("in use by another
    // program") when it stays held, Cancelled when `progress` says stop.
    StoreStatus lock(base::Progress& progress, qint64 done, qint64 total);
    // Copies every page of the copy (read anew: it may have been rewritten since lock()) into the library and
    // commits; `progress` counts from `done` up by the pages written, of `total`. A copy whose tables are
    // not the library's is refused.
    StoreStatus write(base::Progress& progress, qint64 done, qint64 total);
    // After the commit: folds the log into the file, which then shrinks to the compacted size; a fold of ours
    // under way is waited for. Readers that still read the old content leave the rest to a later checkpoint.
    void foldIn();

private:
    struct Backup;

    CompactWriteBack(QString library, std::unique_ptr<ScopedConnection> file);
    StoreStatus checkCopy(const QStringList& copied) const;

    QString m_library;
    std::unique_ptr<ScopedConnection> m_file; // the library, written
    std::unique_ptr<ScopedConnection> m_copy; // the copy, read
    std::unique_ptr<Backup> m_backup;         // while the lock is held
    std::unique_ptr<WriteTurn> m_turn;        // the program's own writers wait in turn behind it
};

} // namespace store
