#include "store/compaction/CompactWriteBack.h"

#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/FileAccess.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"
#include "store/sqlite/Statement.h"
#include "store/sqlite/WriteTurn.h"
#include "store/sqlite/YieldingReads.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <mutex>
#include <sqlite3.h>

namespace store {

namespace {

// Another writer may keep the file this long before the compaction gives up on it; each attempt waits a
// tenth of that or less, so that a Cancel is seen.
constexpr qint64 kLongestWaitMs = 10000;
constexpr int kAttemptMs = 100;
// Readers that still read the old content are waited for this long before the log is left to fold in later.
constexpr int kFoldInWaitMs = 2000;
// Pages put in between two reports of progress.
constexpr int kPagesPerStep = 1024;

StoreResult<QString> journalMode(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    // The mode is known once the file's header has been read.
    if (!q.exec(QStringLiteral("PRAGMA schema_version")) || !q.exec(sql) || !q.next())
        return sqlError(q.lastError());
    return q.value(0).toString().toLower();
}

// The library opened for writing, and the journal mode its file is in.
struct OpenedLibrary
{
    std::unique_ptr<ScopedConnection> file;
    QString mode;
};

StoreResult<OpenedLibrary> openLibrary(const QString& library)
{
    auto file = ScopedConnection::open(library, ScopedConnection::Access::ReadWrite, kAttemptMs);
    if (!file)
        return file.error();
    const auto mode = journalMode(file.value()->database(), QStringLiteral("PRAGMA journal_mode"));
    if (!mode)
        return mode.error();
    return OpenedLibrary{std::move(file.value()), mode.value()};
}

// The tables, indexes, views and triggers of a database, by kind and name, as the connection reads it.
StoreResult<QStringList> schemaOf(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT type || ' ' || name FROM sqlite_schema ORDER BY type, name")))
        return sqlError(q.lastError());
    QStringList entries;
    while (q.next())
        entries << q.value(0).toString();
    if (q.lastError().isValid())
        return sqlError(q.lastError());
    return entries;
}

// A read transaction of the copy's connection: the backup reads within it, so what was checked is what it
// reads, even should the copy's name be given to another file meanwhile.
class ReadOfCopy
{
public:
    explicit ReadOfCopy(const ScopedConnection& copy)
        : m_copy(copy)
    {
    }
    ~ReadOfCopy() { end(); }
    ReadOfCopy(const ReadOfCopy&) = delete;
    ReadOfCopy& operator=(const ReadOfCopy&) = delete;

    // Begins it and reads the copy's schema.
    StoreResult<QStringList> begin()
    {
        QSqlQuery q(m_copy.database());
        if (!q.exec(QStringLiteral("BEGIN")))
            return sqlError(q.lastError());
        m_open = true;
        return schemaOf(m_copy.database());
    }
    // Before the connection goes.
    void end()
    {
        if (m_open)
            QSqlQuery(m_copy.database()).exec(QStringLiteral("ROLLBACK"));
        m_open = false;
    }

private:
    const ScopedConnection& m_copy;
    bool m_open = false;
};

// An empty copy gets one page of the library's size: the write-back can then hold the library's lock before
// the copy is written. The copy's header then changes, which tells its connection to read it anew.
StoreStatus writePlaceholder(QSqlDatabase library, QSqlDatabase copy)
{
    QSqlQuery size(library);
    if (!size.exec(QStringLiteral("PRAGMA page_size")) || !size.next())
        return sqlError(size.lastError());
    QSqlQuery q(copy);
    for (const QString& sql :
         {QStringLiteral("PRAGMA page_size = %1").arg(size.value(0).toLongLong()),
          QStringLiteral("PRAGMA journal_mode = OFF"), QStringLiteral("CREATE TABLE placeholder (x)")}) {
        if (!q.exec(sql))
            return sqlError(q.lastError());
    }
    return {};
}

} // namespace

StoreError inUseByAnotherProgram(const QString& library)
{
    return storeError(StoreErrorKind::Busy, QStringLiteral("%1 is in use by another program").arg(library));
}

struct CompactWriteBack::Backup
{
    sqlite3_backup* handle = nullptr;
    ~Backup() { finish(); }
    // The library's connection learns why a step failed only here: SQLite sets the error there when the backup
    // ends, and a write not committed is rolled back.
    int finish()
    {
        const int finished = handle ? sqlite3_backup_finish(handle) : SQLITE_OK;
        handle = nullptr;
        return finished;
    }
};

WriteAheadWhileCompacting::WriteAheadWhileCompacting(std::unique_ptr<ScopedConnection> switched)
    : m_switched(std::move(switched))
{
}

StoreResult<std::unique_ptr<WriteAheadWhileCompacting>> WriteAheadWhileCompacting::enter(const QString& library)
{
    auto opened = openLibrary(library);
    if (!opened)
        return opened.error();
    QSqlDatabase db = opened->file->database();
    if (opened->mode == QLatin1String("wal"))
        return std::unique_ptr<WriteAheadWhileCompacting>(new WriteAheadWhileCompacting({}));
    // The program's own background reads give way to the switch; a read of another program prevents it.
    const YieldingReads::Alone alone(library);
    const auto entered = journalMode(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!entered && entered.error().kind != StoreErrorKind::Busy)
        return entered.error();
    if (!entered || entered.value() != QLatin1String("wal"))
        return inUseByAnotherProgram(library);
    return std::unique_ptr<WriteAheadWhileCompacting>(new WriteAheadWhileCompacting(std::move(opened->file)));
}

WriteAheadWhileCompacting::~WriteAheadWhileCompacting()
{
    if (m_switched)
        QSqlQuery(m_switched->database()).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

CompactWriteBack::CompactWriteBack(QString library, std::unique_ptr<ScopedConnection> file)
    : m_library(std::move(library))
    , m_file(std::move(file))
{
}

StoreResult<std::unique_ptr<CompactWriteBack>> CompactWriteBack::open(const QString& library, const QString& copy)
{
    auto opened = openLibrary(library);
    if (!opened)
        return opened.error();
    QSqlDatabase db = opened->file->database();
    // Readers go on beside the write-back only in write-ahead mode (see WriteAheadWhileCompacting).
    if (opened->mode != QLatin1String("wal"))
        return inUseByAnotherProgram(library);
    QSqlQuery q(db);
    // Its commit is the compaction's: on the disk before it is reported done.
    if (!q.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return sqlError(q.lastError());
    std::unique_ptr<CompactWriteBack> writeBack(new CompactWriteBack(library, std::move(opened->file)));
    auto source = ScopedConnection::open(copy, ScopedConnection::Access::ReadWrite, 0);
    if (!source)
        return source.error();
    writeBack->m_copy = std::move(source.value());
    const auto copied = schemaOf(writeBack->m_copy->database());
    if (!copied)
        return copied.error();
    if (copied->isEmpty()) {
        if (auto placed = writePlaceholder(db, writeBack->m_copy->database()); !placed)
            return placed.error();
    }
    return writeBack;
}

CompactWriteBack::~CompactWriteBack()
{
    m_backup.reset();
    m_turn.reset();
    m_copy.reset();
}

StoreStatus CompactWriteBack::checkCopy(const QStringList& copied) const
{
    // What the library holds now, while the lock keeps it so: the program's connection reads beside the
    // write-back.
    auto library = ScopedConnection::open(m_library, ScopedConnection::Access::ReadWrite, kAttemptMs);
    if (!library)
        return library.error();
    const auto held = schemaOf(library.value()->database());
    if (!held)
        return held.error();
    if (copied != held.value())
        return storeError(StoreErrorKind::File,
                          QStringLiteral("%1 holds no copy of %2").arg(m_copy->path(), m_library));
    return {};
}

StoreStatus CompactWriteBack::lock(base::Progress& progress, qint64 done, qint64 total)
{
    // A step of a backup from an empty database writes an empty database over the library at once.
    ReadOfCopy read(*m_copy);
    const auto copied = read.begin();
    if (!copied)
        return copied.error();
    if (copied->isEmpty())
        return storeError(StoreErrorKind::File, QStringLiteral("%1 holds no database").arg(m_copy->path()));
    sqlite3* file = sqliteHandle(m_file->database());
    sqlite3* copy = sqliteHandle(m_copy->database());
    if (!file || !copy)
        return storeError(StoreErrorKind::Sql, QStringLiteral("No SQLite connection to %1").arg(m_library));
    // The program's own writers queue behind the write-back instead of running out of their busy time.
    m_turn = std::make_unique<WriteTurn>(resolvedFile(m_library));
    auto backup = std::make_unique<Backup>();
    backup->handle = sqlite3_backup_init(file, "main", copy, "main");
    if (!backup->handle)
        return sqliteError(file);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // No page is copied: the step takes the library's write lock and keeps it until the backup ends.
        const int taken = sqlite3_backup_step(backup->handle, 0);
        if (taken == SQLITE_OK)
            break;
        if (taken != SQLITE_BUSY && taken != SQLITE_LOCKED) {
            backup->finish();
            return sqliteError(file, taken);
        }
        if (waited.elapsed() >= kLongestWaitMs)
            return inUseByAnotherProgram(m_library);
        if (!progress.step(done, total))
            return storeError(StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
    }
    m_backup = std::move(backup);
    return {};
}

StoreStatus CompactWriteBack::write(base::Progress& progress, qint64 done, qint64 total)
{
    if (!m_backup)
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("The write-back holds no lock"));
    // Neither an empty copy nor the placeholder (nor, should its file have been written anew without its
    // connection noticing, a copy read partly from what it held before): a copy of the library as it is.
    ReadOfCopy read(*m_copy);
    const auto copied = read.begin();
    if (!copied)
        return copied.error();
    if (auto checked = checkCopy(copied.value()); !checked)
        return checked;
    sqlite3_backup* backup = m_backup->handle;
    // Counts the pages of the copy as it is now.
    int stepped = sqlite3_backup_step(backup, 0);
    while (stepped == SQLITE_OK) {
        const int pages = sqlite3_backup_pagecount(backup);
        const int left = sqlite3_backup_remaining(backup);
        // The step that copies the last pages also commits: the end is reported before it, while a Cancel
        // still leaves the library as it was.
        const qint64 at = left <= kPagesPerStep ? total : std::min(total, done + pages - left);
        if (!progress.step(at, total))
            return storeError(StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
        // The last step commits: into the file at the name, or not at all.
        if (m_file->fileReplaced())
            return storeError(StoreErrorKind::Replaced,
                              QStringLiteral("%1 was replaced by another file while it was compacted: nothing was "
                                             "written")
                                  .arg(m_library));
        stepped = sqlite3_backup_step(backup, kPagesPerStep);
    }
    const int finished = m_backup->finish();
    m_backup.reset();
    read.end();
    m_turn.reset();
    m_copy.reset();
    if (stepped != SQLITE_DONE)
        return sqliteError(sqliteHandle(m_file->database()), stepped);
    if (finished != SQLITE_OK)
        return sqliteError(sqliteHandle(m_file->database()), finished);
    return {};
}

void CompactWriteBack::foldIn()
{
    sqlite3* file = sqliteHandle(m_file->database());
    if (!file)
        return;
    // After any fold of ours under way (the program's, of an earlier write): SQLite gives a checkpoint that meets
    // another one up at once, and the compacted pages would stay in the log, the file at its old size.
    const std::lock_guard folding(ScopedConnection::checkpointMutex());
    // The pages go into the file first without holding up writers; what they added meanwhile is folded in
    // with the rest once readers have moved on, and then the log starts again from nothing.
    sqlite3_wal_checkpoint_v2(file, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_busy_timeout(file, kFoldInWaitMs);
    sqlite3_wal_checkpoint_v2(file, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(file, kAttemptMs);
}

} // namespace store
