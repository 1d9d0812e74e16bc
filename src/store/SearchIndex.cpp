/*
 * Keeps the plain-text shadows of document bodies (Code_Text) and the short full-text index built
 * from them. Shadows missing after an import are filled in one pass, with body conversion on
 * worker threads overlapping the inserts. The short index is filled in committed batches whose
 * position is kept as a Done/Last range in Code_Text_Short_Build. Bulk deletions only mark shadows
 * stale; purgeStaleIndexEntries later rebuilds both full-text indexes and clears the stale and
 * build records. Library::rebuildSearchTexts runs the shadow pass first and then the batches.
 */
#include "store/internal/SearchIndex.h"

#include "store/BodyShadow.h"
#include "store/Library.h"
#include "store/internal/JobProgress.h"
#include "store/internal/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace store {

namespace {

// The plain texts of rich-text bodies, read on as many threads as the machine has cores.
QStringList plainTexts(const QStringList& bodies)
{
    // Pre-sized so each thread writes only its own slots; each index is taken once from the shared
    // counter, so no two threads touch the same entry.
    QStringList texts(bodies.size());
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i = next++; i < bodies.size(); i = next++)
            texts[i] = bodyPlainText(bodies.at(i));
    };
    // Between one and eight threads: with 3 bodies on an eight-core machine, the loop below starts
    // 2 helpers and the calling thread is the third.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads && i < unsigned(bodies.size()); ++i)
        helpers.emplace_back(work);
    // The calling thread works too, then waits for every helper before the list is returned.
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return texts;
}

} // namespace

StoreStatus writeShadow(QSqlDatabase db, const QString& codeId, const QString& body)
{
    // Delete and insert rather than REPLACE: REPLACE's implicit delete would not reach the index's trigger.
    QSqlQuery q(db);
    if (auto deleted = runQuery(q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID = ?"), {codeId}); !deleted)
        return deleted;
    // A null plain text is stored as an empty one.
    return runQuery(q, QStringLiteral("INSERT INTO Code_Text (Code_ID, Plain_Text) VALUES (?, coalesce(?, ''))"),
                    {codeId, bodyPlainText(body)});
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
    // Equal counts give true, e.g. 10 and 10; 10 documents with 9 shadows give false.
    return q.value(0).toLongLong() == q.value(1).toLongLong();
}

StoreResult<qint64> rebuildMissingShadows(QSqlDatabase db, JobProgress& progress, qint64 stepsAfter)
{
    QSqlQuery q(db);
    // Shadows of deleted documents are dropped before the missing ones are counted.
    if (auto dropped =
            runQuery(q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Info)"));
        !dropped)
        return progress.why(dropped.error());
    if (auto counted = runQuery(q, QStringLiteral("SELECT count(*) FROM Code_Info "
                                                  "WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Text)"));
        !counted || !q.next())
        return progress.why(counted ? sqlError(q.lastError()) : counted.error());
    const qint64 missingCount = q.value(0).toLongLong();
    // The total covers this pass and the stepsAfter the caller reports afterwards, e.g. 300
    // missing and 600 later steps give a total of 900.
    const qint64 total = missingCount + stepsAfter;
    // Frees the count statement before the next queries run on the same connection.
    q.finish();
    if (!progress.step(0, total))
        return JobProgress::cancelledError();
    QSqlQuery missing(db);
    if (auto selected = runQuery(missing, QStringLiteral("SELECT Code_ID, Code_Content FROM Code_Info WHERE Code_ID "
                                                         "NOT IN (SELECT Code_ID FROM Code_Text) ORDER BY Code_ID"));
        !selected)
        return progress.why(selected.error());
    QSqlQuery insert(db);
    if (auto prepared = prepareQuery(
            insert, QStringLiteral("INSERT INTO Code_Text (Code_ID, Plain_Text) VALUES (?, coalesce(?, ''))"));
        !prepared)
        return prepared.error();
    // Reading the rich text is most of the work: the bodies of one chunk are read on worker threads while
    // this connection, the one writer, stores the chunk before.
    constexpr qsizetype kChunk = 256;
    // Pulls rows from the open selection until the chunk holds kChunk ids or the rows run out; it
    // runs on this thread only, since the query belongs to this connection.
    auto readChunk = [&missing](QStringList* ids, QStringList* bodies) {
        while (ids->size() < kChunk && missing.next()) {
            ids->append(textOf(missing.value(0)));
            bodies->append(textOf(missing.value(1)));
        }
    };
    // The bodies are moved into the task, so the worker owns its list while this thread fills the
    // next chunk.
    auto startReading = [](QStringList bodies) {
        return std::async(std::launch::async, [bodies = std::move(bodies)] { return plainTexts(bodies); });
    };
    QStringList ids;
    QStringList bodies;
    readChunk(&ids, &bodies);
    std::future<QStringList> reading = startReading(std::move(bodies));
    qint64 done = 0;
    // One iteration per chunk: for 600 missing documents the chunks hold 256, 256 and 88 ids, and
    // the loop ends when the next read comes back empty.
    while (!ids.isEmpty()) {
        QStringList nextIds;
        QStringList nextBodies;
        readChunk(&nextIds, &nextBodies);
        const QStringList texts = reading.get();
        // The next conversion starts before the inserts, so the two overlap; after the last chunk
        // nothing is started.
        if (!nextIds.isEmpty())
            reading = startReading(std::move(nextBodies));
        for (qsizetype i = 0; i < ids.size(); ++i) {
            insert.bindValue(0, ids.at(i));
            insert.bindValue(1, texts.at(i));
            if (auto inserted = execPrepared(insert); !inserted)
                return progress.why(inserted.error());
            if (!progress.step(++done, total))
                return JobProgress::cancelledError();
        }
        ids = std::move(nextIds);
    }
    // Tells a selection cut short by a read failure apart from one that reached its real end.
    if (auto ended = rowsEnded(missing); !ended)
        return progress.why(ended.error());
    // Returns the count taken before the inserts, which the caller adds to its progress total.
    return missingCount;
}

StoreResult<std::optional<PendingShadows>> pendingShadows(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (auto asked = runQuery(q, QStringLiteral("SELECT min(Done), max(Last) FROM Code_Text_Short_Build")); !asked)
        return asked.error();
    if (!q.next())
        return sqlError(q.lastError());
    // Nothing is pending when the table has no rows (min is null) or Done has reached Last, e.g.
    // Done 100 and Last 100.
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
    // True when more than one shadow in eight matches: with 1000 shadows, 126 matches give 1008 >
    // 1000, while 125 give exactly 1000 and so false.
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
    QSqlQuery pending(db);
    pending.setForwardOnly(true);
    // Reads at most `batch` shadows after Done, up to Last, in id order, so consecutive calls walk
    // the range without overlap.
    if (auto selected = runQuery(pending,
                                 QStringLiteral("SELECT Text_ID, Plain_Text FROM Code_Text WHERE Text_ID > ? AND "
                                                "Text_ID <= ? ORDER BY Text_ID LIMIT ?"),
                                 {range.value()->done, range.value()->last, batch});
        !selected)
        return progress.why(selected.error());
    QSqlQuery insert(db);
    if (auto prepared =
            prepareQuery(insert, QStringLiteral("INSERT INTO Code_Text_Short (rowid, Plain_Text) VALUES (?, ?)"));
        !prepared)
        return prepared.error();
    qint64 rows = 0;
    qint64 last = range.value()->done;
    while (pending.next()) {
        last = pending.value(0).toLongLong();
        // The index row takes the shadow's Text_ID as its rowid, so index entries and shadows
        // share ids.
        insert.bindValue(0, last);
        insert.bindValue(1, textOf(pending.value(1)));
        if (auto inserted = execPrepared(insert); !inserted)
            return progress.why(inserted.error());
        ++rows;
        // Progress counts shadow ids, shifted by stepOffset into the caller's overall count.
        if (!progress.step(stepOffset + last, total))
            return JobProgress::cancelledError();
    }
    if (auto ended = rowsEnded(pending); !ended)
        return progress.why(ended.error());
    pending.finish();
    // A short batch means the range is used up: with 1200 pending and a batch of 500, the third
    // call reads 200 rows and clears the build record. Otherwise Done moves to the last id
    // indexed; with exactly 1000 pending, the next call finds nothing left and clears it.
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
    // codeIdQuery is spliced into the statement and `values` are bound to its placeholders in
    // order; OR IGNORE lets an already marked shadow be marked again.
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
    // Both indexes are rebuilt before the build and stale records are cleared, so those records
    // are dropped only after both rebuilds succeed.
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

StoreResult<bool> Library::searchTextsComplete()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    auto shadows = shadowsComplete(database());
    // An incomplete shadow set (false) or its error is returned without asking about the short
    // index.
    if (!shadows || !shadows.value())
        return shadows;
    return shortIndexComplete(database());
}

StoreStatus Library::rebuildSearchTexts(base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open;
    QSqlDatabase db = database();
    // The missing shadows in one transaction, as a cancel must leave the documents' texts as they were; the
    // short index of an existing library then in batches, each committed, so that a cancelled or interrupted
    // build goes on from where it stopped and holds the program's saves back for one batch at most. Progress
    // of the second part counts shadow ids.
    auto range = pendingShadows(db);
    if (!range)
        return range.error();
    // Read before the transaction so that the first pass's total already includes the batches;
    // e.g. Done 1000 and Last 1600 give 600 steps.
    const qint64 rangeSteps = range.value() ? range.value()->last - range.value()->done : 0;
    qint64 written = 0;
    {
        auto transaction = this->transaction();
        if (!transaction)
            return transaction.error();
        JobProgress job(db, progress);
        auto rebuilt = rebuildMissingShadows(db, job, rangeSteps);
        if (!rebuilt)
            return rebuilt.error();
        written = rebuilt.value();
        job.disarm();
        if (auto committed = transaction->commit(); !committed)
            return committed;
    }
    // With no pending range, the shadow pass is all the work.
    if (!range.value())
        return {};
    const qint64 total = written + rangeSteps;
    // Maps a shadow id to its overall step: with 40 shadows written and Done 1000, stepOffset is
    // -960, so id 1300 reports step 340 of a total of 640.
    const qint64 stepOffset = written - range.value()->done;
    constexpr qint64 kBatch = 500;
    // Each batch runs in its own committed transaction; the loop ends with the batch that reports
    // the range finished.
    for (bool finished = false; !finished;) {
        auto transaction = this->transaction();
        if (!transaction)
            return transaction.error();
        JobProgress job(db, progress);
        auto indexed = indexShadowBatch(db, job, kBatch, stepOffset, total);
        if (!indexed)
            return indexed.error();
        job.disarm();
        if (auto committed = transaction->commit(); !committed)
            return committed;
        finished = indexed.value();
    }
    // The work is kept whatever the answer: there is nothing left to stop.
    (void)progress.step(total, total);
    return {};
}

} // namespace store
