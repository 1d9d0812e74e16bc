#include "store/sqlite/BulkWrite.h"

#include "store/sqlite/Sql.h"

#include <sqlite3.h>

namespace store {

namespace {

// The log is begun anew once a checkpoint has folded in this much; each batch adds several megabytes.
constexpr qint64 kLogRestartBytes = 36 * 1024 * 1024;
constexpr qint64 kLogSizeLimit = 64 * 1024 * 1024;
constexpr qint64 kCacheKiB = 32 * 1024;

std::optional<qint64> pragmaValue(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<qint64> value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

void setPragma(sqlite3* db, const char* name, qint64 value)
{
    const QByteArray sql = QByteArray("PRAGMA ") + name + " = " + QByteArray::number(value);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

} // namespace

BulkWrite::BulkWrite(sqlite3* db, const QString& path, bool inTransaction)
    : m_db(db)
{
    if (inTransaction || !db)
        return;
    if (!writesAhead(db))
        return;
    m_active = true;
    m_synchronous = int(pragmaValue(db, "PRAGMA synchronous").value_or(2));
    m_sizeLimit = pragmaValue(db, "PRAGMA journal_size_limit").value_or(-1);
    m_autoCheckpoint = int(pragmaValue(db, "PRAGMA wal_autocheckpoint").value_or(1000));
    m_pageSize = pragmaValue(db, "PRAGMA page_size").value_or(4096);
    m_cacheSize = pragmaValue(db, "PRAGMA cache_size").value_or(-2000);
    setPragma(db, "synchronous", 1); // NORMAL
    // A log file grown past this is cut back when it is begun anew.
    setPragma(db, "journal_size_limit", kLogSizeLimit);
    // The index merges read back what earlier batches wrote.
    setPragma(db, "cache_size", -kCacheKiB);
    m_checkpointer = std::make_unique<LogCheckpointer>(path);
    if (m_checkpointer->isRunning())
        sqlite3_wal_hook(db, &BulkWrite::onCommit, this); // in place of the automatic checkpoints
}

BulkWrite::~BulkWrite()
{
    if (!m_active)
        return;
    sqlite3_wal_autocheckpoint(m_db, m_autoCheckpoint);
    m_checkpointer.reset();
    setPragma(m_db, "synchronous", m_synchronous);
    setPragma(m_db, "journal_size_limit", m_sizeLimit);
    setPragma(m_db, "cache_size", m_cacheSize);
}

void BulkWrite::committed()
{
    // A save that waits for the lock goes before the next batch on its own: it asked for its turn first
    // (WriteTurn).
    if (!m_checkpointer || !m_checkpointer->isRunning())
        return;
    // Past the mark the writer waits for the log to be folded in, so that its next transaction begins it
    // anew; before it, checkpoints run beside the writing.
    if (m_frames * m_pageSize >= kLogRestartBytes)
        m_checkpointer->waitUntilCaughtUp();
    else
        m_checkpointer->committed();
}

int BulkWrite::onCommit(void* self, sqlite3*, const char*, int frames)
{
    static_cast<BulkWrite*>(self)->m_frames = frames;
    return SQLITE_OK;
}

} // namespace store
