#include "store/Maintenance.h"

#include "store/Connection.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace store {

bool CleanData(StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return false;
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
    Transaction transaction(db);
    if (!transaction.begin(error))
        return false;
    QSqlQuery q(db);
    for (const char* sql : statements) {
        if (!runQuery(q, QString::fromLatin1(sql), {}, error))
            return false;
    }
    return transaction.commit(error);
}

namespace {

bool vacuumInto(QSqlDatabase db, const QString& target, StoreError* error)
{
    QSqlQuery q(db);
    return runQuery(q, QStringLiteral("VACUUM INTO ?"), {target}, error);
}

// Flushes a file (or a folder's entries) to the disk.
bool syncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// With our connections closed, a write-ahead log is left by another connection that holds the file (a
// second copy of the program, another tool) or by a read-only one that has closed. Only a file nobody else
// holds can leave write-ahead mode, which also folds the log in and removes it.
bool heldElsewhere(const QFileInfo& info)
{
    const QString wal = QStringLiteral("-wal");
    if (!QFileInfo::exists(info.absoluteFilePath() + wal) && !QFileInfo::exists(info.canonicalFilePath() + wal))
        return false;
    const QString name = QStringLiteral("ravelo_compact_probe");
    bool alone = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(info.absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery q(db);
            alone = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next() &&
                    q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return !alone;
}

} // namespace

CompactOutcome CompactDataFile(const QString& path, StoreError* error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        fail(error, StoreError::make(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path)));
        return CompactOutcome::BadPath;
    }
    const QString target = info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".compact");
    // A copy left by an interrupted attempt is only scratch.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        fail(error, StoreError::make(StoreErrorKind::File, QStringLiteral("Cannot remove %1").arg(target)));
        return CompactOutcome::Failed;
    }

    const bool isMain =
        MainConnection::isOpen() && QFileInfo(MainConnection::path()).canonicalFilePath() == info.canonicalFilePath();
    if (isMain) {
        if (!purgeStaleIndexEntries(MainConnection::database(), error))
            return CompactOutcome::Failed;
        if (!vacuumInto(MainConnection::database(), target, error)) {
            QFile::remove(target);
            return CompactOutcome::Failed;
        }
    } else {
        ReadOnlyConnection other(path);
        if (!other.isOpen()) {
            fail(error, other.error());
            return CompactOutcome::Failed;
        }
        if (!vacuumInto(other.database(), target, error)) {
            QFile::remove(target);
            return CompactOutcome::Failed;
        }
    }

    // Never replace a file under an open connection: close ours, swap, open again.
    const QString mainPath = MainConnection::path();
    if (isMain)
        MainConnection::close();
    // Another connection's log would be replayed onto the compacted copy, and its writes lost.
    const bool inUse = heldElsewhere(info);
    // VACUUM INTO does not sync its output: it must be on the disk before it takes the database's name, or a
    // power cut could leave an empty file where the database was.
    const bool renamed = !inUse && syncToDisk(target) &&
                         std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
    if (renamed)
        syncToDisk(info.absolutePath());
    else
        QFile::remove(target);
    StoreError reopenError;
    if (isMain && !MainConnection::open(mainPath, &reopenError)) {
        fail(error, reopenError);
        return CompactOutcome::Failed;
    }
    if (inUse) {
        fail(error,
             StoreError::make(StoreErrorKind::File, QStringLiteral("%1 is in use by another program").arg(path)));
        return CompactOutcome::Failed;
    }
    if (!renamed) {
        fail(error, StoreError::make(StoreErrorKind::File, QStringLiteral("Cannot replace %1").arg(path)));
        return CompactOutcome::Failed;
    }
    return CompactOutcome::Done;
}

} // namespace store
