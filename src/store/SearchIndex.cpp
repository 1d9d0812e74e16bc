#include "store/internal/SearchIndex.h"

#include "store/BodyShadow.h"
#include "store/Library.h"
#include "store/internal/JobProgress.h"
#include "store/internal/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

StoreStatus writeShadow(QSqlDatabase db, const QString& codeId, const QString& body)
{
    // Delete and insert rather than REPLACE: REPLACE's implicit delete would not reach the index's trigger.
    QSqlQuery q(db);
    if (auto deleted = runQuery(q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID = ?"), {codeId}); !deleted)
        return deleted;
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
    return q.value(0).toLongLong() == q.value(1).toLongLong();
}

StoreResult<qint64> rebuildMissingShadows(QSqlDatabase db, JobProgress& progress, qint64 stepsAfter)
{
    QSqlQuery q(db);
    if (auto dropped =
            runQuery(q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Info)"));
        !dropped)
        return progress.why(dropped.error());
    if (auto counted = runQuery(q, QStringLiteral("SELECT count(*) FROM Code_Info "
                                                  "WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Text)"));
        !counted || !q.next())
        return progress.why(counted ? sqlError(q.lastError()) : counted.error());
    const qint64 missingCount = q.value(0).toLongLong();
    const qint64 total = missingCount + stepsAfter;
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
    qint64 done = 0;
    while (missing.next()) {
        insert.bindValue(0, missing.value(0));
        insert.bindValue(1, bodyPlainText(textOf(missing.value(1))));
        if (auto inserted = execPrepared(insert); !inserted)
            return progress.why(inserted.error());
        if (!progress.step(++done, total))
            return JobProgress::cancelledError();
    }
    if (auto ended = rowsEnded(missing); !ended)
        return progress.why(ended.error());
    return missingCount;
}

StoreResult<bool> shortIndexComplete(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (auto asked = runQuery(q, QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM Code_Text_Unindexed)")); !asked)
        return asked.error();
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toBool();
}

StoreResult<qint64> unindexedCount(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (auto counted = runQuery(q, QStringLiteral("SELECT count(*) FROM Code_Text_Unindexed")); !counted)
        return counted.error();
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toLongLong();
}

StoreResult<qint64> indexShadowBatch(QSqlDatabase db, JobProgress& progress, qint64 batch, qint64 doneBefore,
                                     qint64 total)
{
    qint64 indexed = 0;
    QSqlQuery pending(db);
    if (auto selected = runQuery(pending,
                                 QStringLiteral("SELECT t.Text_ID, t.Plain_Text FROM Code_Text_Unindexed u JOIN "
                                                "Code_Text t ON t.Text_ID = u.Text_ID ORDER BY u.Text_ID LIMIT ?"),
                                 {batch});
        !selected)
        return progress.why(selected.error());
    QSqlQuery insert(db);
    if (auto prepared =
            prepareQuery(insert, QStringLiteral("INSERT INTO Code_Text_Short (rowid, Plain_Text) VALUES (?, ?)"));
        !prepared)
        return prepared.error();
    qint64 last = -1;
    while (pending.next()) {
        last = pending.value(0).toLongLong();
        insert.bindValue(0, last);
        insert.bindValue(1, textOf(pending.value(1)));
        if (auto inserted = execPrepared(insert); !inserted)
            return progress.why(inserted.error());
        ++indexed;
        if (!progress.step(doneBefore + indexed, total))
            return JobProgress::cancelledError();
    }
    if (auto ended = rowsEnded(pending); !ended)
        return progress.why(ended.error());
    pending.finish();
    if (last < 0)
        return indexed;
    QSqlQuery done(db);
    if (auto unlisted = runQuery(done, QStringLiteral("DELETE FROM Code_Text_Unindexed WHERE Text_ID <= ?"), {last});
        !unlisted)
        return progress.why(unlisted.error());
    return indexed;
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
    if (auto listed = runQuery(q, QStringLiteral("DELETE FROM Code_Text_Unindexed")); !listed)
        return listed;
    return runQuery(q, QStringLiteral("DELETE FROM Code_Text_Stale"));
}

StoreResult<bool> Library::searchTextsComplete()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    auto shadows = shadowsComplete(database());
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
    // build goes on from where it stopped and holds the program's edits back for one batch at most.
    auto listed = unindexedCount(db);
    if (!listed)
        return listed.error();
    qint64 written = 0;
    {
        auto transaction = this->transaction();
        if (!transaction)
            return transaction.error();
        JobProgress job(db, progress);
        auto rebuilt = rebuildMissingShadows(db, job, listed.value());
        if (!rebuilt)
            return rebuilt.error();
        written = rebuilt.value();
        job.disarm();
        if (auto committed = transaction->commit(); !committed)
            return committed;
    }
    auto remaining = unindexedCount(db);
    if (!remaining)
        return remaining.error();
    const qint64 total = written + remaining.value();
    qint64 done = written;
    constexpr qint64 kBatch = 500;
    while (done < total) {
        auto transaction = this->transaction();
        if (!transaction)
            return transaction.error();
        JobProgress job(db, progress);
        auto indexed = indexShadowBatch(db, job, kBatch, done, total);
        if (!indexed)
            return indexed.error();
        job.disarm();
        if (auto committed = transaction->commit(); !committed)
            return committed;
        if (indexed.value() == 0)
            break;
        done += indexed.value();
    }
    return {};
}

} // namespace store
