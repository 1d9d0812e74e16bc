#include "store/Library.h"

#include "store/Clock.h"
#include "store/compaction/CompactionScratch.h"
#include "store/internal/DocumentRows.h"
#include "store/internal/ListPages.h"
#include "store/internal/Schema.h"
#include "store/search/SearchEngine.h"
#include "store/sqlite/FileAccess.h"
#include "store/sqlite/LogFolder.h"
#include "store/sqlite/LogModeSwitch.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"
#include "store/sqlite/WriteTurn.h"
#include "store/sqlite/YieldingReads.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

Library::Library()
    : m_search(std::make_unique<SearchEngine>(SearchHost{
          [this] { return connection(); }, [this] { return inTransaction(); }, [this] { return transaction(); }}))
{
}

Library::~Library()
{
    close();
}

StoreStatus Library::open(const QString& path, OpenMode mode)
{
    if (auto opened = openConnection(path, mode); !opened)
        return opened;
    // A compaction killed half way leaves only scratch beside the file. The program's own open removes it,
    // unless a compaction still runs; a job's connection opens beside a compaction of ours, and a file
    // opened to be read stays as it is, and so does its folder.
    if (mode == OpenMode::Program)
        CompactionScratch::removeLeftovers(path);
    return {};
}

StoreStatus Library::openConnection(const QString& path, OpenMode mode)
{
    close();
    const auto access =
        mode == OpenMode::ReadOnly ? ScopedConnection::Access::ReadOnly : ScopedConnection::Access::ReadWrite;
    auto connection = ScopedConnection::open(path, access);
    if (!connection)
        return connection.error();
    QSqlDatabase db = connection.value()->database();
    if (mode != OpenMode::ReadOnly) {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        pragma.exec(QStringLiteral("PRAGMA cache_size = -16000"));
        if (mode == OpenMode::Program) {
            // While the program works on the file, commits append to a write-ahead log instead of
            // rewriting pages through a rollback journal, and a job's connection can read beside the
            // program's; FULL syncs the log at every commit, so a saved document survives a power cut.
            // close() puts the file back in rollback mode so that other readers need no -shm file.
            enterWriteAheadMode(db, path);
        }
        pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    }
    // A file of our schema gets the search tables and list indexes it may lack (older or foreign
    // writers); a file without our tables is reported by the first query that needs them.
    if (mode == OpenMode::Program && hasTable(db, QStringLiteral("Code_Info"))) {
        if (auto ensured = ensureSearchSupport(db); !ensured)
            return ensured; // no handle outlives the connection, which goes with `connection`
        if (auto ensured = ensureIdMark(db, clock().now()); !ensured)
            return ensured;
    }
    m_connection = std::move(connection.value());
    m_file = resolvedFile(path);
    m_mode = mode;
    m_depth = 0;
    if (mode == OpenMode::Program)
        m_folder = std::make_unique<LogFolder>(m_file);
    if (mode == OpenMode::Program)
        m_search->programOpened();
    return {};
}

void Library::enterWriteAheadMode(QSqlDatabase db, const QString& path)
{
    QSqlQuery q(db);
    // The mode is known once the file's header has been read.
    if (q.exec(QStringLiteral("PRAGMA schema_version")) && q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
        q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return;
    q.finish();
    auto logSwitch = std::make_unique<LogModeSwitch>(resolvedFile(path), m_flush ? m_flush : LogModeSwitch::flushFile);
    // Long enough for a file with nothing left to write, short against the time the window may wait.
    if (!logSwitch->flushedWithin(std::chrono::milliseconds(50))) {
        m_logSwitch = std::move(logSwitch);
        return;
    }
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
}

void Library::setFileFlush(std::function<bool(const QString&)> flush)
{
    m_flush = std::move(flush);
}

void Library::close()
{
    m_logSwitch.reset();
    // Its connection goes before the file goes back to rollback mode, which needs it alone.
    m_folder.reset();
    // Before the file goes back to rollback mode, which needs it alone.
    m_search->closing();
    if (!m_connection)
        return;
    // A file whose name went to another is let go of by the connection itself, which leaves the name alone.
    if (m_mode == OpenMode::Program && !m_connection->fileReplaced()) {
        QSqlDatabase db = m_connection->database();
        if (db.isOpen()) {
            QSqlQuery pragma(db);
            // A read first: the connection learns of a switch the worker made since its last transaction only
            // from the file's header, and would take the file for one in rollback mode already.
            pragma.exec(QStringLiteral("PRAGMA schema_version"));
            pragma.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
    }
    m_connection.reset();
    m_depth = 0;
    endWriting();
}

bool Library::isOpen() const
{
    return m_connection && m_connection->database().isOpen();
}

QString Library::path() const
{
    return m_connection ? m_connection->path() : QString();
}

bool Library::fileReplaced() const
{
    return m_connection && m_connection->fileReplaced();
}

void Library::setReplacedNotice(std::function<void()> notice)
{
    m_replacedNotice = std::move(notice);
}

StoreStatus Library::checkStillNamed()
{
    if (!fileReplaced())
        return {};
    if (m_replacedNotice)
        m_replacedNotice();
    return storeError(StoreErrorKind::Replaced,
                      QStringLiteral("%1 is no longer the library that was opened: another program has put another "
                                     "file in its place, moved it or removed it. Nothing was written.")
                          .arg(path()));
}

bool Library::waitForLogFolded(int waitMs)
{
    return m_folder && m_folder->foldNow(waitMs);
}

void Library::setClock(const Clock* clock)
{
    m_clock = clock;
}

const Clock& Library::clock() const
{
    return m_clock ? *m_clock : SystemClock::instance();
}

StoreStatus Library::checkOpen() const
{
    if (!isOpen())
        return storeError(StoreErrorKind::NotOpen, QStringLiteral("No database is open"));
    return {};
}

QSqlDatabase Library::database() const
{
    return m_connection ? m_connection->database() : QSqlDatabase();
}

StoreResult<Transaction> Library::transaction()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    if (m_mode == OpenMode::ReadOnly)
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 is open to be read only: nothing in it can be changed").arg(path()));
    if (m_depth == 0) {
        if (auto named = checkStillNamed(); !named)
            return named.error();
    }
    QSqlQuery q(database());
    // IMMEDIATE takes the write lock now, so a busy file fails here rather than half way through.
    const QString sql =
        m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ravelo_%1").arg(m_depth);
    bool begun = false;
    if (m_depth == 0) {
        m_turn = std::make_unique<WriteTurn>(m_file);
        // Readers hold off a commit until they end where there is no write-ahead log: the program's own
        // background reads give way rather than make the write wait for them past the busy timeout.
        if (!inWriteAheadMode())
            m_alone = std::make_unique<YieldingReads::Alone>(m_file);
        begun = q.exec(sql);
    } else {
        begun = q.exec(sql);
    }
    if (!begun) {
        if (m_depth == 0)
            endWriting();
        StoreError error = sqlError(q.lastError());
        // A compaction keeps other writers out while it puts its pages back, longer than they wait: say so,
        // rather than that the file is locked, so that the person knows the work can be done again after it.
        if (error.kind == StoreErrorKind::Busy && CompactionScratch::running(m_file))
            error.text = QStringLiteral("%1 is being compacted: nothing was written. Try again once the "
                                        "compaction is done.")
                             .arg(path());
        return error;
    }
    ++m_depth;
    return Transaction(this, m_depth);
}

StoreStatus Library::endTransaction(int level, bool commit)
{
    if (level != m_depth)
        return storeError(StoreErrorKind::InvalidArgument,
                          QStringLiteral("A transaction must end before the one it was begun in"));
    QSqlQuery q(database());
    const QString savepoint = QStringLiteral("ravelo_%1").arg(level - 1);
    if (commit) {
        if (!q.exec(level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint))
            return sqlError(q);
        if (level == 1)
            LogFolder::committed(m_file);
    } else if (level == 1) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO keeps the savepoint open; it ends with RELEASE, which then keeps nothing of it.
        q.exec(QStringLiteral("ROLLBACK TO ") + savepoint);
        q.exec(QStringLiteral("RELEASE ") + savepoint);
    }
    if (--m_depth == 0)
        endWriting();
    return {};
}

void Library::endWriting()
{
    m_alone.reset();
    m_turn.reset();
}

bool Library::inWriteAheadMode() const
{
    QSqlQuery q(database());
    return q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
           q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

Transaction::Transaction(Library* library, int level)
    : m_library(library)
    , m_level(level)
{
}

Transaction::Transaction(Transaction&& other) noexcept
    : m_library(std::exchange(other.m_library, nullptr))
    , m_level(other.m_level)
{
}

Transaction::~Transaction()
{
    rollback();
}

StoreStatus Transaction::commit()
{
    if (!m_library)
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("The transaction has ended"));
    // Replaced while the work ran (a long job's): it is undone rather than committed into a file nobody finds.
    if (m_level == 1) {
        if (auto named = m_library->checkStillNamed(); !named) {
            rollback();
            return named;
        }
    }
    StoreStatus ended = m_library->endTransaction(m_level, true);
    if (ended)
        m_library = nullptr;
    return ended;
}

void Transaction::rollback()
{
    if (!m_library)
        return;
    if (m_library->endTransaction(m_level, false))
        m_library = nullptr;
}

StoreResult<CodePage> Library::fillCodeList(const ListScope& scope, qint64 page, qint64 pageSize)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return listCodes(database(), scope, page, pageSize);
}

StoreResult<CodePage> Library::fillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                            base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return m_search->fillFindList(criteria, page, pageSize, progress);
}

StoreResult<QList<DocumentId>> Library::findHits(const SearchCriteria& criteria, base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return m_search->findHits(criteria, progress);
}

StoreResult<std::optional<FirstHitPage>> Library::firstHitPage(const SearchCriteria& criteria, qint64 pageSize,
                                                               qint64 checkAtMost, std::optional<qint64> msAtMost)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return m_search->firstHitPage(criteria, pageSize, checkAtMost, msAtMost);
}

void Library::setFirstPageMs(qint64 ms)
{
    m_search->setFirstPageMs(ms);
}

StoreResult<CodePage> Library::hitPage(const QList<DocumentId>& hits, qint64 page, qint64 pageSize)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return m_search->hitPage(hits, page, pageSize);
}

StoreResult<SearchStamp> Library::searchStamp()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return m_search->searchStamp();
}

StoreResult<bool> Library::searchReadsEveryBody(const SearchCriteria& criteria)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return m_search->searchReadsEveryBody(criteria);
}

StoreResult<bool> Library::searchTextsComplete()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return m_search->searchTextsComplete();
}

StoreStatus Library::rebuildSearchTexts(base::Progress& progress, qint64 batchBytes)
{
    if (auto open = checkOpen(); !open)
        return open;
    return m_search->rebuildSearchTexts(progress, batchBytes);
}

StoreResult<DocumentId> Library::newCodeId()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return nextFreeCodeId(database(), clock().now());
}

} // namespace store
