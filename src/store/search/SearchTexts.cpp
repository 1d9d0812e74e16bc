#include "store/search/SearchTexts.h"

#include "store/BodyShadow.h"
#include "store/search/ShadowReader.h"
#include "store/sqlfunctions/ShortTokens.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/BulkWrite.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace store {

namespace {

// Batches read ahead of the writer.
constexpr int kBatchesAhead = 3;

StoreResult<qint64> firstValue(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return sqliteError(db);
    const int rc = sqlite3_step(statement);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    StoreResult<qint64> result = value;
    if (rc != SQLITE_ROW)
        result = sqliteError(db);
    sqlite3_finalize(statement);
    return result;
}

// While a rebuild writes batch after batch, both indexes merge their segments eight at a time instead of
// four and gather a whole batch's terms in memory before writing them: a fifth less work for the rebuild of
// 100,000 documents, and searches afterwards as fast as over an index built in one go. The settings (stored
// in the indexes) are put back afterwards; one left behind by a killed rebuild does no harm.
class IndexWriteSettings
{
public:
    IndexWriteSettings(QSqlDatabase db, bool apply)
        : m_db(db)
    {
        if (!apply)
            return;
        for (const char* index : {"Code_Text_Fts", "Code_Text_Short"}) {
            for (const auto& [name, value] : {std::pair{"automerge", 8}, std::pair{"hashsize", 16 * 1024 * 1024}}) {
                QSqlQuery q(db);
                if (!runQuery(q, QStringLiteral("SELECT v FROM %1_config WHERE k = ?").arg(QLatin1String(index)),
                              {QLatin1String(name)}))
                    continue;
                const QVariant before = q.next() ? q.value(0) : QVariant(defaultOf(name));
                q.finish();
                if (set(index, name, value))
                    m_restore.push_back({index, name, before});
            }
        }
    }
    ~IndexWriteSettings()
    {
        for (const Setting& setting : m_restore)
            set(setting.index, setting.name, setting.before);
    }
    IndexWriteSettings(const IndexWriteSettings&) = delete;
    IndexWriteSettings& operator=(const IndexWriteSettings&) = delete;

private:
    struct Setting
    {
        const char* index;
        const char* name;
        QVariant before;
    };

    static int defaultOf(const char* name) { return qstrcmp(name, "automerge") == 0 ? 4 : 1024 * 1024; }

    bool set(const char* index, const char* name, const QVariant& value)
    {
        // The table names are our own constants.
        QSqlQuery q(m_db);
        return runQuery(q, QStringLiteral("INSERT INTO %1 (%1, rank) VALUES (?, ?)").arg(QLatin1String(index)),
                        {QLatin1String(name), value})
            .ok();
    }

    QSqlDatabase m_db;
    std::vector<Setting> m_restore;
};

// One statement for the whole batch: full-text tables write out what they gathered at every statement of a
// transaction, so a statement per text would leave as many small segments to merge.
StoreStatus insertShadows(sqlite3* db, ShadowRows* rows)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO Code_Text (Code_ID, Plain_Text) SELECT code_id, plain_text FROM "
                           "ravelo_shadow_rows(?)",
                           -1, &statement, nullptr) != SQLITE_OK)
        return sqliteError(db);
    // The short-term index takes the tokens the reader worked out with the text.
    const ShortTokenReplay replay(*rows);
    StoreStatus done;
    if (bindShadowRows(statement, 1, rows) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE)
        done = sqliteError(db);
    sqlite3_finalize(statement);
    return done;
}

// One pass over the documents in rowid order, a batch per transaction. With the write-ahead log the
// batches are read and their texts made on other threads while this one writes; a batch read before another
// connection committed (a save between two batches) is read again inside the transaction that writes it.
// `done` of `total` is the progress so far; the value is the number of texts written.
StoreResult<qint64> writeShadowPass(const SearchHost& library, sqlite3* db, BulkWrite& bulk, base::Progress& progress,
                                    qint64 batchBytes, qint64 done, qint64 total)
{
    auto version = firstValue(db, "PRAGMA data_version");
    if (!version)
        return version.error();
    std::optional<ShadowBatchReader> reader;
    if (bulk.readsBeside())
        reader.emplace(library.connection()->path(), batchBytes, kBatchesAhead);
    constexpr qint64 kEnd = std::numeric_limits<qint64>::max();
    qint64 written = 0;
    qint64 after = 0;
    // A batch read again may hold a document another writer added meanwhile.
    auto position = [&](qint64 more) { return std::min(done + written + more, total); };
    for (bool atEnd = false; !atEnd;) {
        std::unique_ptr<ShadowBatch> batch;
        if (reader) {
            auto next = reader->next();
            if (!next)
                return next.error();
            batch = std::move(next.value());
        }
        auto transaction = library.transaction();
        if (!transaction)
            return transaction.error();
        JobProgress job(library.connection()->database(), progress);
        if (!job.step(position(0), total))
            return JobProgress::cancelledError();
        if (reader) {
            auto now = firstValue(db, "PRAGMA data_version");
            if (!now)
                return job.why(now.error());
            if (now.value() != version.value()) {
                reader->markOutdated();
                version = now;
            }
            if (batch->epoch != reader->epoch()) {
                auto again = readShadowBatch(db, batch->after, batch->last, kEnd);
                if (!again)
                    return job.why(again.error());
                again.value()->atEnd = batch->atEnd;
                batch = std::move(again.value());
            }
        } else {
            auto read = readShadowBatch(db, after, kEnd, batchBytes);
            if (!read)
                return job.why(read.error());
            batch = std::move(read.value());
        }
        ShadowRows* rows = &batch->rows;
        job.setMeasure([&position, rows] { return position(rows->passed); });
        if (auto inserted = insertShadows(db, rows); !inserted)
            return job.why(inserted.error());
        // The last chance to stop before the batch is kept.
        if (!job.step(position(qint64(rows->rows.size())), total))
            return JobProgress::cancelledError();
        job.disarm();
        if (auto committed = transaction->commit(); !committed)
            return committed.error();
        bulk.committed();
        written += qint64(rows->rows.size());
        after = batch->last;
        atEnd = batch->atEnd;
    }
    return written;
}

// Fills the missing shadows in committed batches and drops those whose document is gone; the value is the
// number written. `stepsAfter` counts the work that follows in the same job, for the total it reports.
StoreResult<qint64> writeMissingShadows(const SearchHost& library, BulkWrite& bulk, base::Progress& progress,
                                        qint64 batchBytes, qint64 stepsAfter)
{
    QSqlDatabase db = library.connection()->database();
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return storeError(StoreErrorKind::Sql, QStringLiteral("The database driver gives no SQLite handle"));
    {
        auto transaction = library.transaction();
        if (!transaction)
            return transaction.error();
        QSqlQuery q(db);
        if (auto dropped = runQuery(
                q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Info)"));
            !dropped)
            return dropped.error();
        if (auto committed = transaction->commit(); !committed)
            return committed.error();
    }
    qint64 written = 0;
    // A document added behind the reader by another writer without its text waits for another pass.
    for (;;) {
        auto missing =
            firstValue(handle, "SELECT count(*) FROM Code_Info WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Text)");
        if (!missing)
            return missing.error();
        if (missing.value() == 0 && written > 0)
            break;
        const qint64 total = written + missing.value() + stepsAfter;
        if (!progress.step(written, total))
            return JobProgress::cancelledError();
        if (missing.value() == 0)
            break;
        auto pass = writeShadowPass(library, handle, bulk, progress, batchBytes, written, total);
        if (!pass)
            return pass.error();
        written += pass.value();
        if (pass.value() == 0)
            break;
    }
    return written;
}

} // namespace

static StoreStatus writeShadowText(QSqlDatabase db, const QString& codeId, const QString& plainText)
{
    // Delete and insert rather than REPLACE: REPLACE's implicit delete would not reach the index's trigger.
    QSqlQuery q(db);
    if (auto deleted = runQuery(q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID = ?"), {codeId}); !deleted)
        return deleted;
    return runQuery(q, QStringLiteral("INSERT INTO Code_Text (Code_ID, Plain_Text) VALUES (?, coalesce(?, ''))"),
                    {codeId, plainText});
}

StoreStatus writeShadow(QSqlDatabase db, const QString& codeId, const QString& body)
{
    return writeShadowText(db, codeId, bodyPlainText(body));
}

StoreStatus writeShadow(QSqlDatabase db, const QString& codeId, QByteArrayView body)
{
    return writeShadowText(db, codeId, bodyPlainText(body));
}

StoreResult<bool> shadowsComplete(QSqlDatabase db)
{
    // Shadows go with their documents (triggers), so equal counts mean every document has one.
    QSqlQuery q(db);
    if (auto counted =
            runQuery(q, QStringLiteral("SELECT (SELECT count(*) FROM Code_Info), (SELECT count(*) FROM Code_Text)"));
        !counted)
        return counted.error();
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toLongLong() == q.value(1).toLongLong();
}

StoreResult<std::optional<PendingShadows>> pendingShadows(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (auto asked = runQuery(q, QStringLiteral("SELECT min(Done), max(Last) FROM Code_Text_Short_Build")); !asked)
        return asked.error();
    if (!q.next())
        return sqlError(q.lastError());
    if (q.value(0).isNull() || q.value(1).toLongLong() <= q.value(0).toLongLong())
        return std::optional<PendingShadows>();
    return std::optional<PendingShadows>(PendingShadows{q.value(0).toLongLong(), q.value(1).toLongLong()});
}

StoreResult<bool> shortIndexComplete(QSqlDatabase db)
{
    auto pending = pendingShadows(db);
    if (!pending)
        return pending.error();
    return !pending.value().has_value();
}

StoreResult<bool> isCommonShortTerm(QSqlDatabase db, const QString& phrase)
{
    QSqlQuery q(db);
    if (auto counted = runQuery(q,
                                QStringLiteral("SELECT (SELECT count(*) FROM Code_Text_Short WHERE Code_Text_Short "
                                               "MATCH ?), (SELECT count(*) FROM Code_Text)"),
                                {phrase});
        !counted)
        return counted.error();
    if (!q.next())
        return sqlError(q.lastError());
    return 8 * q.value(0).toLongLong() > q.value(1).toLongLong();
}

StoreResult<bool> indexShadowBatch(QSqlDatabase db, JobProgress& progress, qint64 batch, qint64 stepOffset,
                                   qint64 total)
{
    auto range = pendingShadows(db);
    if (!range)
        return progress.why(range.error());
    QSqlQuery q(db);
    if (!range.value()) {
        // Finished, or a range with nothing in it.
        if (auto cleared = runQuery(q, QStringLiteral("DELETE FROM Code_Text_Short_Build")); !cleared)
            return progress.why(cleared.error());
        return true;
    }
    // Also where SQLite's own progress calls take up the count.
    if (!progress.step(stepOffset + range.value()->done, total))
        return JobProgress::cancelledError();
    // The batch's last id first, then the batch in one statement (see insertShadows).
    if (auto counted = runQuery(q,
                                QStringLiteral("SELECT count(*), max(Text_ID) FROM (SELECT Text_ID FROM Code_Text "
                                               "WHERE Text_ID > ? AND Text_ID <= ? ORDER BY Text_ID LIMIT ?)"),
                                {range.value()->done, range.value()->last, batch});
        !counted || !q.next())
        return progress.why(counted ? sqlError(q.lastError()) : counted.error());
    const qint64 rows = q.value(0).toLongLong();
    const qint64 last = rows > 0 ? q.value(1).toLongLong() : range.value()->done;
    q.finish();
    if (rows > 0) {
        if (auto inserted = runQuery(q,
                                     QStringLiteral("INSERT INTO Code_Text_Short (rowid, Plain_Text) SELECT Text_ID, "
                                                    "Plain_Text FROM Code_Text WHERE Text_ID > ? AND Text_ID <= ?"),
                                     {range.value()->done, last});
            !inserted)
            return progress.why(inserted.error());
        if (!progress.step(stepOffset + last, total))
            return JobProgress::cancelledError();
    }
    const bool finished = rows < batch;
    auto moved = finished ? runQuery(q, QStringLiteral("DELETE FROM Code_Text_Short_Build"))
                          : runQuery(q, QStringLiteral("UPDATE Code_Text_Short_Build SET Done = ?"), {last});
    if (!moved)
        return progress.why(moved.error());
    return finished;
}

StoreStatus markShadowsStale(QSqlDatabase db, const QString& codeIdQuery, const QVariantList& values)
{
    QSqlQuery q(db);
    if (auto prepared = prepareQuery(q, QStringLiteral("INSERT OR IGNORE INTO Code_Text_Stale (Text_ID) SELECT "
                                                       "Text_ID FROM Code_Text WHERE Code_ID IN (") +
                                            codeIdQuery + QLatin1Char(')'));
        !prepared)
        return prepared;
    for (const QVariant& value : values)
        q.addBindValue(value);
    return execPrepared(q);
}

StoreResult<bool> hasStaleIndexEntries(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (auto asked = runQuery(q, QStringLiteral("SELECT EXISTS (SELECT 1 FROM Code_Text_Stale)")); !asked)
        return asked.error();
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toBool();
}

StoreStatus purgeStaleIndexEntries(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (auto rebuilt = runQuery(q, QStringLiteral("INSERT INTO Code_Text_Fts (Code_Text_Fts) VALUES ('rebuild')"));
        !rebuilt)
        return rebuilt;
    // The rebuild reads every shadow, so the short index is complete afterwards.
    if (auto rebuilt = runQuery(q, QStringLiteral("INSERT INTO Code_Text_Short (Code_Text_Short) VALUES ('rebuild')"));
        !rebuilt)
        return rebuilt;
    if (auto cleared = runQuery(q, QStringLiteral("DELETE FROM Code_Text_Short_Build")); !cleared)
        return cleared;
    return runQuery(q, QStringLiteral("DELETE FROM Code_Text_Stale"));
}

StoreResult<bool> searchTextsCompleteIn(QSqlDatabase db)
{
    auto shadows = shadowsComplete(db);
    if (!shadows || !shadows.value())
        return shadows;
    return shortIndexComplete(db);
}

StoreStatus rebuildSearchTextsOf(const SearchHost& library, base::Progress& progress, qint64 batchBytes)
{
    QSqlDatabase db = library.connection()->database();
    // Search texts and their indexes are derived from the documents, so they are written in batches, each
    // committed: a cancelled or interrupted rebuild keeps the batches it finished and the next one goes on
    // from there, and the program's saves wait for one batch at most. First the missing texts (both indexes
    // follow them by their triggers), then the short index of the texts of a library from before it. Progress
    // of the second part counts shadow ids.
    auto range = pendingShadows(db);
    if (!range)
        return range.error();
    const qint64 rangeSteps = range.value() ? range.value()->last - range.value()->done : 0;
    BulkWrite bulk(sqliteHandle(db), library.connection()->path(), library.inTransaction());
    const IndexWriteSettings settings(db, bulk.readsBeside());
    auto written = writeMissingShadows(library, bulk, progress, batchBytes, rangeSteps);
    if (!written)
        return written.error();
    if (!range.value())
        return {};
    const qint64 total = written.value() + rangeSteps;
    const qint64 stepOffset = written.value() - range.value()->done;
    constexpr qint64 kBatch = 500;
    for (bool finished = false; !finished;) {
        auto transaction = library.transaction();
        if (!transaction)
            return transaction.error();
        JobProgress job(db, progress);
        auto indexed = indexShadowBatch(db, job, kBatch, stepOffset, total);
        if (!indexed)
            return indexed.error();
        job.disarm();
        if (auto committed = transaction->commit(); !committed)
            return committed;
        bulk.committed();
        finished = indexed.value();
    }
    // The work is kept whatever the answer: there is nothing left to stop.
    (void)progress.step(total, total);
    return {};
}

} // namespace store
