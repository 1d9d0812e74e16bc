#include "store/Maintenance.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/internal/CompactCopy.h"
#include "store/internal/CompactionScratch.h"
#include "store/internal/DataBaseTest.h"
#include "store/internal/FileAccess.h"
#include "store/internal/HeldFile.h"
#include "store/internal/JobProgress.h"
#include "store/internal/ScopedConnection.h"
#include "store/internal/SearchIndex.h"
#include "store/internal/Sql.h"
#include "store/internal/YieldingReads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

StoreStatus Library::cleanData(base::Progress& progress)
{
    // Each statement removes what is orphaned when it runs, in this order, as the command always did.
    static const char* const statements[] = {
        "DELETE FROM tab_file WHERE file_type <> 3 AND code_id NOT IN (SELECT Code_ID FROM Code_Info)",
        "DELETE FROM Code_Info WHERE SmallClass_ID NOT IN (SELECT SmallClass_ID FROM SmallClass_Info)",
        // Documents of a missing big class may sit in a small class that counts them.
        "UPDATE SmallClass_Info SET Code_Num = Code_Num - (SELECT count(*) FROM Code_Info C WHERE C.SmallClass_ID = "
        "SmallClass_Info.SmallClass_ID AND C.Class_ID NOT IN (SELECT Class_ID FROM Class_Info)) "
        "WHERE SmallClass_ID IN (SELECT SmallClass_ID FROM Code_Info WHERE Class_ID NOT IN "
        "(SELECT Class_ID FROM Class_Info))",
        "DELETE FROM Code_Info WHERE Class_ID NOT IN (SELECT Class_ID FROM Class_Info)",
        "DELETE FROM SmallClass_Info WHERE Class_ID NOT IN (SELECT Class_ID FROM Class_Info)",
    };
    const qint64 total = qint64(std::size(statements));
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    JobProgress job(database(), progress);
    QSqlQuery q(database());
    for (qint64 i = 0; i < total; ++i) {
        if (!job.step(i, total))
            return JobProgress::cancelledError();
        if (auto cleaned = runQuery(q, QString::fromLatin1(statements[i])); !cleaned)
            return job.why(cleaned.error());
    }
    if (!job.step(total, total))
        return JobProgress::cancelledError();
    job.disarm();
    return transaction->commit();
}

namespace {

// The copy takes the file's place by a rename, so the folder is written too. A file without any write
// permission was made read-only on purpose: not even root replaces it.
StoreStatus checkMayReplace(const QString& path)
{
    const QString file = resolvedFile(path);
    struct stat info = {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    if ((info.st_mode & 0222) == 0 || !mayWrite(file))
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 is read-only: it cannot be compacted").arg(path));
    // The copy could not be given to the file's owner (see adoptModeAndOwner): better not start.
    if (::geteuid() != 0 && info.st_uid != ::geteuid())
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 belongs to another user: it cannot be compacted").arg(path));
    const QString folder = QFileInfo(file).absolutePath();
    if (!mayWrite(folder))
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("The folder %1 may not be written: %2 cannot be compacted").arg(folder, path));
    return {};
}

// The copy was written as a new file of ours: it gets the owner and permissions of the file it replaces.
StoreStatus adoptModeAndOwner(const QString& file, const QString& copy)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(file));
    const QByteArray name = QFile::encodeName(copy);
    struct stat current = {};
    if (::stat(name.constData(), &current) != 0)
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot read %1").arg(copy), errno);
    if ((current.st_uid != info.st_uid || current.st_gid != info.st_gid) &&
        ::chown(name.constData(), info.st_uid, info.st_gid) != 0)
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 belongs to another user: it cannot be compacted").arg(file), errno);
    if (::chmod(name.constData(), info.st_mode & 07777) != 0)
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot set the permissions of %1").arg(copy), errno);
    return {};
}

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

// Created empty and private, as SQLite accepts for a new database: a copy of a library only its owner may
// read must not be readable by others while it is written (it takes the file's own mode when it replaces it).
StoreStatus createPrivateFile(const QString& target)
{
    QFile::remove(target);
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot create %1").arg(target), errno);
    ::close(fd);
    return {};
}

// VACUUM INTO reports nothing while it runs: the growth of its output tells how far it has come.
StoreStatus vacuumInto(QSqlDatabase db, const QString& target, JobProgress& job, qint64 pages)
{
    if (auto created = createPrivateFile(target); !created)
        return created;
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

// Flushes a file (or a folder's entries) to the disk.
bool syncToDisk(const QString& path)
{
    const HeldFile held(path);
    return held.isOpen() && ::fsync(held.descriptor()) == 0;
}

void removeWithSideFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

bool writeAheadLog(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
           q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// Writes the compact copy. Index entries that deletions left behind are dropped in the copy: the database
// itself stays untouched until the copy takes its place, so a cancel at any point leaves it as it was.
StoreStatus compactInto(QSqlDatabase source, const QString& sourceFile, const QString& target, base::Progress& progress)
{
    const qint64 pages = usedPages(source);
    const auto stale = hasStaleIndexEntries(source);
    if (stale && stale.value()) {
        if (auto created = createPrivateFile(target); !created)
            return created;
        if (auto written = writeCopyWithRebuiltIndexes(source, sourceFile, target, pageSize(source), pages, progress);
            !written)
            return written;
    } else { // a file without our search tables has nothing to drop
        JobProgress job(source, progress);
        if (auto written = vacuumInto(source, target, job, pages); !written)
            return written;
    }
    if (writeAheadLog(source)) {
        // The copy takes the log mode of the file it replaces, so that the program's connection opens it
        // without rewriting its header; and the file's own log is folded in now, not when it closes.
        QSqlQuery checkpoint(source);
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // Nothing beside the copy for that either: the header is rewritten without a journal (a copy cut
        // short is thrown away), and alone on it the connection keeps the log's index in its own memory.
        auto connection = ScopedConnection::open(target, ScopedConnection::Access::ReadWrite);
        if (!connection)
            return connection.error();
        QSqlQuery q(connection.value()->database());
        for (const char* sql :
             {"PRAGMA journal_mode = OFF", "PRAGMA locking_mode = EXCLUSIVE", "PRAGMA journal_mode = WAL"}) {
            if (!q.exec(QLatin1String(sql)))
                return sqlError(q.lastError());
        }
    }
    // Neither VACUUM INTO nor a copy without a journal syncs its output: it must be on the disk before it
    // takes the database's name, or a power cut could leave an empty file where the database was. Done here, in the
    // job, as it takes long.
    if (!syncToDisk(target))
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot write %1 to the disk").arg(target));
    if (!progress.step(pages, pages))
        return JobProgress::cancelledError();
    return {};
}

// A file with more than one name (hard links) keeps them only while it stays the same file: a copy put in
// its place by a rename would take one name and leave the others on the old file.
bool hasOtherNames(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(resolvedFile(path)).constData(), &info) == 0 && info.st_nlink > 1;
}

// Compacts the file itself with SQLite's own VACUUM: it builds the compact database in the temporary folder
// and writes it back through the file's log or journal, which is the one copy beside the file, so that a
// crash or a cancel leaves the file as it was. Dropping stale index entries first is a transaction of its
// own (VACUUM cannot run in one): a cancel after it keeps them dropped, which searches cannot tell.
StoreStatus compactInPlace(QSqlDatabase db, const QString& path, base::Progress& progress)
{
    const qint64 pages = usedPages(db);
    const auto stale = hasStaleIndexEntries(db);
    const bool purge = stale && stale.value();
    const qint64 total = purge ? 2 * pages : pages;
    JobProgress job(db, progress);
    if (!job.step(0, total))
        return JobProgress::cancelledError();
    QSqlQuery q(db);
    if (purge) {
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return sqlError(q.lastError());
        StoreStatus purged = purgeStaleIndexEntries(db);
        if (purged && !q.exec(QStringLiteral("COMMIT")))
            purged = sqlError(q.lastError());
        if (!purged) {
            q.exec(QStringLiteral("ROLLBACK"));
            return job.why(purged.error());
        }
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!job.step(pages, total))
            return JobProgress::cancelledError();
    }
    const qint64 doneBefore = total - pages;
    const qint64 bytesPerPage = pageSize(db);
    const QString file = resolvedFile(path);
    job.setMeasure([=] {
        const qint64 written = std::max(QFileInfo(file + QStringLiteral("-wal")).size(),
                                        QFileInfo(file + QStringLiteral("-journal")).size());
        return doneBefore + std::min(pages, written / bytesPerPage);
    });
    StoreStatus vacuumed = runQuery(q, QStringLiteral("VACUUM"));
    job.setMeasure({});
    if (!vacuumed)
        return job.why(vacuumed.error());
    job.disarm();
    // The compact pages sit in the log until they are folded into the file, which then shrinks.
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!progress.step(total, total))
        return JobProgress::cancelledError();
    return {};
}

// With our connections closed, a write-ahead log is left by another connection that holds the file (a
// second copy of the program, another tool) or by a read-only one that has closed. Only a file nobody else
// holds can leave write-ahead mode, which also folds the log in and removes it.
bool heldElsewhere(const QFileInfo& info)
{
    const QString wal = QStringLiteral("-wal");
    if (!QFileInfo::exists(info.absoluteFilePath() + wal) && !QFileInfo::exists(info.canonicalFilePath() + wal))
        return false;
    auto probe = ScopedConnection::open(info.absoluteFilePath(), ScopedConnection::Access::ReadWrite, 0);
    if (!probe)
        return true;
    QSqlQuery q(probe.value()->database());
    return !(q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next() &&
             q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0);
}

bool sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

StoreResult<QString> Library::writeCompactCopy(base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    if (inTransaction())
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("Compaction cannot run in a transaction"));
    if (auto writable = checkMayReplace(path()); !writable)
        return writable.error();
    // Copies left by an interrupted attempt are only scratch; those of a compaction that runs are not.
    if (!CompactionScratch::claim(path()))
        return storeError(StoreErrorKind::Busy, QStringLiteral("%1 is being compacted already").arg(path()));
    if (hasOtherNames(path())) {
        CompactionScratch::release(path());
        if (m_mode == OpenMode::ReadOnly)
            return storeError(StoreErrorKind::ReadOnly,
                              QStringLiteral("%1 is open to be read only: it cannot be compacted").arg(path()));
        if (auto compacted = compactInPlace(database(), path(), progress); !compacted)
            return compacted.error();
        return QString();
    }
    const QString target = CompactionScratch::copyPath(path());
    if (QFileInfo::exists(target)) {
        CompactionScratch::release(path());
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot remove %1").arg(target));
    }
    if (auto written = compactInto(database(), m_connection->fileToAttach(), target, progress); !written) {
        removeWithSideFiles(target);
        CompactionScratch::release(path());
        return written.error();
    }
    return target;
}

namespace {

StoreResult<QString> swapInCompactCopy(const QString& path, const QString& copy)
{
    const QFileInfo info(resolvedFile(path));
    if (auto adopted = adoptModeAndOwner(info.absoluteFilePath(), copy); !adopted) {
        removeWithSideFiles(copy);
        return adopted.error();
    }
    // Never replace a file under an open connection: close ours, swap, open again. Its log was folded in
    // when the copy was written; closing removes it.
    const bool isMain = MainConnection::isOpen() && sameFile(MainConnection::path(), path);
    const QString mainPath = MainConnection::path();
    if (isMain)
        MainConnection::library().closeForReplacement();
    // Another connection's log would be replayed onto the compacted copy, and its writes lost.
    const bool inUse = heldElsewhere(info);
    const QByteArray from = QFile::encodeName(copy);
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    // Exchanging the two names is atomic and leaves the old file to be deleted later: deleting a large file
    // takes long. Where the file system cannot exchange, the copy simply replaces the file.
    bool exchanged = false;
    bool renamed = false;
    if (!inUse) {
        exchanged = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
        renamed = exchanged || std::rename(from.constData(), to.constData()) == 0;
    }
    if (!renamed)
        removeWithSideFiles(copy);
    else if (!exchanged)
        syncToDisk(info.absolutePath());
    if (isMain) {
        // Straight to the library: the file was tested when first opened, and the old one, now at the
        // copy's name, is deleted by removeReplacedFile rather than as scratch.
        if (auto reopened = MainConnection::library().reopenAfterReplacement(mainPath); !reopened)
            return reopened.error();
    }
    if (inUse)
        return storeError(StoreErrorKind::File, QStringLiteral("%1 is in use by another program").arg(path));
    if (!renamed)
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot replace %1").arg(path));
    return exchanged ? copy : QString();
}

} // namespace

StoreResult<QString> replaceWithCompactCopy(const QString& path, const QString& copy)
{
    if (copy.isEmpty()) // compacted in place
        return QString();
    // The program's own background reads end first: they would hold the file as another program does.
    StoreResult<QString> replaced = QString();
    {
        const YieldingReads::Alone alone(path);
        replaced = swapInCompactCopy(path, copy);
    }
    // The old file under the copy's name stays the compaction's until removeReplacedFile.
    if (!replaced || replaced->isEmpty())
        CompactionScratch::release(path);
    return replaced;
}

void removeReplacedFile(const QString& old)
{
    if (old.isEmpty())
        return;
    removeWithSideFiles(old);
    syncToDisk(QFileInfo(old).absolutePath());
    CompactionScratch::release(CompactionScratch::libraryOfCopy(old));
}

StoreStatus CompactDataFile(const QString& path, base::Progress& progress)
{
    if (!QFileInfo(path).isFile())
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    StoreResult<QString> copy = storeError(StoreErrorKind::NotOpen, QString());
    if (MainConnection::isOpen() && sameFile(MainConnection::path(), path)) {
        copy = MainConnection::library().writeCompactCopy(progress);
    } else {
        if (auto usable = checkBeforeOpening(path); !usable)
            return usable;
        Library other;
        const auto mode = hasOtherNames(path) ? Library::OpenMode::Worker : Library::OpenMode::ReadOnly;
        if (auto opened = other.open(path, mode); !opened)
            return opened;
        copy = other.writeCompactCopy(progress);
    }
    if (!copy)
        return copy.error();
    const auto old = replaceWithCompactCopy(path, copy.value());
    if (!old)
        return old.error();
    removeReplacedFile(old.value());
    return {};
}

StoreStatus CleanData(base::Progress& progress)
{
    return MainConnection::library().cleanData(progress);
}

} // namespace store
