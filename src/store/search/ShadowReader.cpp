/*
 * Finds the documents in Code_Info that have no row in Code_Text and turns their rich-text bodies
 * into plain texts and short-term tokens. readShadowBatch reads one budgeted slice by rowid on a
 * given connection and converts it on several threads. ShadowBatchReader runs it in a loop on a
 * thread and connection of its own, keeping up to m_ahead results queued for next(). The two sides
 * share m_ready and m_stop under m_mutex and wake each other through m_changed; the epoch is
 * atomic and read outside the lock.
 */
#include "store/search/ShadowReader.h"

#include "store/BodyShadow.h"
#include "store/sqlfunctions/ShortTokens.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace store {

namespace {

// The plain texts of rich-text bodies, on up to `threads` threads.
void makePlainTexts(const std::vector<QByteArray>& bodies, ShadowRows* rows)
{
    // Each index is claimed by exactly one thread through this counter, so rows are written
    // without a lock; rows must already hold one entry per body.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < bodies.size(); i = next++) {
            ShadowRow& row = rows->rows[i];
            // A NULL body leaves plainText empty, and its tokens are then those of an empty text.
            if (!bodies[i].isNull())
                row.plainText = bodyPlainText(QByteArrayView(bodies[i])).toUtf8();
            row.shortTokens =
                recordShortTokens(std::string_view(row.plainText.constData(), size_t(row.plainText.size())));
        }
    };
    // Two cores stay for the reader and the writer.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 3u, 8u) - 2;
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads && i < bodies.size(); ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

StoreResult<std::unique_ptr<ShadowBatch>> readShadowBatch(sqlite3* db, qint64 after, qint64 until, qint64 bodyBytes)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, Code_ID, Code_Content FROM Code_Info WHERE rowid > ?1 AND rowid <= ?2 AND "
                           "Code_ID NOT IN (SELECT Code_ID FROM Code_Text) ORDER BY rowid",
                           -1, &statement, nullptr) != SQLITE_OK)
        return sqliteError(db);
    auto batch = std::make_unique<ShadowBatch>();
    batch->after = after;
    batch->last = until;
    sqlite3_bind_int64(statement, 1, after);
    sqlite3_bind_int64(statement, 2, until);
    std::vector<QByteArray> bodies;
    qint64 read = 0;
    int rc = SQLITE_ROW;
    // The budget is checked before each step, so a batch can pass it by one body: with 1000 bytes
    // and bodies of 600 each, two are read (1200).
    while (read < bodyBytes && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        ShadowRow& row = batch->rows.rows.emplace_back();
        row.codeId = QByteArray(id ? id : "", sqlite3_column_bytes(statement, 1));
        bodies.push_back(body ? QByteArray(body, sqlite3_column_bytes(statement, 2)) : QByteArray());
        read += bodies.back().size();
        // Kept per row, so that a stop at the budget resumes right after the last row read.
        batch->last = sqlite3_column_int64(statement, 0);
    }
    // Stopped at the budget or at the end of the range.
    if (rc == SQLITE_DONE)
        batch->last = until;
    const bool failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    StoreError error = failed ? sqliteError(db) : StoreError{};
    sqlite3_finalize(statement);
    if (failed)
        return error;
    // Only a run to SQLITE_DONE, or a last row whose rowid is until itself, ends the range.
    batch->atEnd = batch->last == until;
    makePlainTexts(bodies, &batch->rows);
    return batch;
}

ShadowBatchReader::ShadowBatchReader(const QString& path, qint64 bodyBytes, int ahead)
    : m_bodyBytes(bodyBytes)
    , m_ahead(size_t(std::max(1, ahead)))
{
    m_thread = std::thread([this, path] { run(path); });
}

ShadowBatchReader::~ShadowBatchReader()
{
    {
        // Set under the lock so that a waiting run cannot miss it; a batch already being read is
        // finished before run sees the flag.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

StoreResult<std::unique_ptr<ShadowBatch>> ShadowBatchReader::next()
{
    std::unique_lock lock(m_mutex);
    // Blocks until the reader thread has queued a batch or an error; the notify below wakes the
    // reader, which may be waiting for room.
    m_changed.wait(lock, [this] { return !m_ready.empty(); });
    StoreResult<std::unique_ptr<ShadowBatch>> batch = std::move(m_ready.front());
    m_ready.pop_front();
    m_changed.notify_all();
    return batch;
}

void ShadowBatchReader::run(const QString& path)
{
    auto push = [this](StoreResult<std::unique_ptr<ShadowBatch>> batch) {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::move(batch));
        m_changed.notify_all();
    };
    auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadWrite);
    if (!connection) {
        push(connection.error());
        return;
    }
    sqlite3* db = sqliteHandle(connection.value()->database());
    QSqlQuery(connection.value()->database()).exec(QStringLiteral("PRAGMA query_only = 1"));
    qint64 after = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Reads ahead only while fewer than m_ahead results wait; each next() frees room.
            m_changed.wait(lock, [this] { return m_stop || m_ready.size() < m_ahead; });
            if (m_stop)
                return;
        }
        // Taken before the read, so a markOutdated during it leaves this batch with a lower epoch
        // than epoch().
        const quint64 epoch = m_epoch.load();
        auto batch = readShadowBatch(db, after, std::numeric_limits<qint64>::max(), m_bodyBytes);
        // An error ends the thread just as the end of the table does, once it is queued.
        const bool last = !batch || batch.value()->atEnd;
        if (batch) {
            batch.value()->epoch = epoch;
            after = batch.value()->last;
        }
        push(std::move(batch));
        if (last)
            return;
    }
}

} // namespace store
