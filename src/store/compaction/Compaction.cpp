#include "store/compaction/Compaction.h"

#include "store/compaction/CompactCopy.h"
#include "store/compaction/CompactWriteBack.h"
#include "store/compaction/CompactionScratch.h"
#include "store/search/SearchTexts.h"
#include "store/sqlite/FileAccess.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/Sql.h"
#include "store/sqlite/YieldingReads.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// Pages in use: what a compact copy will hold.
qint64 usedPages(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT (SELECT page_count FROM pragma_page_count()) - "
                               "(SELECT freelist_count FROM pragma_freelist_count())")) ||
        !q.next())
        return 0;
    return std::max<qint64>(1, q.value(0).toLongLong());
}

qint64 pageSize(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next())
        return 4096;
    return std::max<qint64>(512, q.value(0).toLongLong());
}

// Changes with every commit of any other connection to the file, in this process or another.
StoreResult<qint64> dataVersion(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return sqlError(q.lastError());
    return q.value(0).toLongLong();
}

// Created empty and private, as SQLite accepts for a new database: a copy of a library only its owner may
// read must not be readable by others while it is written.
StoreStatus createPrivateFile(const QString& target)
{
    QFile::remove(target);
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot create %1").arg(target), errno);
    ::close(fd);
    return {};
}

// Empties the copy for a new one; its connection, if any, reads it anew when it finds its header changed.
StoreStatus emptyFile(const QString& target)
{
    if (::truncate(QFile::encodeName(target).constData(), 0) != 0)
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot write %1").arg(target), errno);
    return {};
}

void removeWithSideFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

// A part of a job, counted from `offset` of the whole job's `total`.
class PartOfJob final : public base::Progress
{
public:
    PartOfJob(base::Progress& whole, qint64 offset, qint64 total)
        : m_whole(whole)
        , m_offset(offset)
        , m_total(total)
    {
    }
    bool step(qint64 done, qint64) override { return m_whole.step(std::min(m_total, m_offset + done), m_total); }

private:
    base::Progress& m_whole;
    qint64 m_offset;
    qint64 m_total;
};

// VACUUM INTO reports nothing while it runs: the growth of its output tells how far it has come.
StoreStatus vacuumInto(QSqlDatabase db, const QString& target, base::Progress& progress, qint64 pages)
{
    JobProgress job(db, progress);
    const qint64 bytesPerPage = pageSize(db);
    job.setMeasure([=] { return std::min(pages, QFileInfo(target).size() / bytesPerPage); });
    if (!job.step(0, pages))
        return JobProgress::cancelledError();
    QSqlQuery q(db);
    StoreStatus written = runQuery(q, QStringLiteral("VACUUM INTO ?"), {target});
    job.setMeasure({});
    if (!written)
        return job.why(written.error());
    return {};
}

// Writes the compact copy of what `source` reads into the empty file `target`. Index entries that deletions
// left behind are dropped in the copy; the library itself is only read.
StoreStatus writeCopy(QSqlDatabase source, const QString& sourceFile, const QString& target, base::Progress& progress,
                      qint64 pages)
{
    const auto stale = hasStaleIndexEntries(source);
    if (stale && stale.value())
        return writeCopyWithRebuiltIndexes(source, sourceFile, target, pageSize(source), pages, progress);
    return vacuumInto(source, target, progress, pages); // a file without our search tables has nothing to drop
}

// The compaction's claim on the scratch beside the file, and the scratch itself, for as long as it runs.
class ScratchClaim
{
public:
    explicit ScratchClaim(QString path)
        : m_path(std::move(path))
        , m_claimed(CompactionScratch::claim(m_path))
    {
    }
    ~ScratchClaim()
    {
        if (!m_claimed)
            return;
        removeWithSideFiles(CompactionScratch::copyPath(m_path));
        CompactionScratch::release(m_path);
    }
    ScratchClaim(const ScratchClaim&) = delete;
    ScratchClaim& operator=(const ScratchClaim&) = delete;
    bool claimed() const { return m_claimed; }

private:
    QString m_path;
    bool m_claimed;
};

} // namespace

// The copy is written beside the file and the log that writes it back grows beside it too. A file without any
// write permission was made read-only on purpose: not even root compacts it.
StoreStatus checkMayCompact(const QString& path)
{
    const QString file = resolvedFile(path);
    struct stat info = {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    if ((info.st_mode & 0222) == 0 || !mayWrite(file))
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 is read-only: it cannot be compacted").arg(path));
    const QString folder = QFileInfo(file).absolutePath();
    if (!mayWrite(folder))
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("The folder %1 may not be written: %2 cannot be compacted").arg(folder, path));
    return {};
}

StoreStatus compactLibraryFile(QSqlDatabase db, const QString& path, const QString& sourceFile,
                               base::Progress& progress)
{
    if (auto writable = checkMayCompact(path); !writable)
        return writable;
    // Copies left by an interrupted attempt are only scratch; those of a compaction that runs are not.
    const ScratchClaim claim(path);
    if (!claim.claimed())
        return storeError(StoreErrorKind::Busy, QStringLiteral("%1 is being compacted already").arg(path));
    const auto writeAhead = WriteAheadWhileCompacting::enter(path);
    if (!writeAhead)
        return writeAhead.error();
    const QString copy = CompactionScratch::copyPath(path);
    const qint64 pages = usedPages(db);
    qint64 total = 2 * pages; // the copy, then its pages put back into the file

    // The copy is written while others go on writing; should any of them commit meanwhile, it is written
    // again under the write lock, which then keeps them waiting until the compacted content is in.
    const auto before = dataVersion(db);
    if (!before)
        return before.error();
    if (auto created = createPrivateFile(copy); !created)
        return created;
    PartOfJob copying(progress, 0, total);
    if (auto written = writeCopy(db, sourceFile, copy, copying, pages); !written)
        return written;
    auto writeBack = CompactWriteBack::open(path, copy);
    if (!writeBack)
        return writeBack.error();
    if (auto locked = writeBack.value()->lock(progress, pages, total); !locked)
        return locked;
    const auto after = dataVersion(db);
    if (!after)
        return after.error();
    qint64 done = pages;
    if (after.value() != before.value()) {
        writeBack.value().reset();
        total += pages;
        if (auto emptied = emptyFile(copy); !emptied)
            return emptied;
        writeBack = CompactWriteBack::open(path, copy);
        if (!writeBack)
            return writeBack.error();
        if (auto locked = writeBack.value()->lock(progress, pages, total); !locked)
            return locked;
        if (auto emptied = emptyFile(copy); !emptied)
            return emptied;
        PartOfJob again(progress, pages, total);
        if (auto written = writeCopy(db, sourceFile, copy, again, pages); !written)
            return written;
        done = 2 * pages;
    }
    if (auto written = writeBack.value()->write(progress, done, total); !written)
        return written;
    removeWithSideFiles(copy);
    // The program's own background reads end first: they would keep the log from folding in.
    const YieldingReads::Alone alone(path);
    writeBack.value()->foldIn();
    return {};
}

} // namespace store
