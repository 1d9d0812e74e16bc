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

StoreResult<bool> searchTextsComplete(QSqlDatabase db)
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

StoreStatus rebuildMissingShadows(QSqlDatabase db, JobProgress& progress)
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
    const qint64 total = q.value(0).toLongLong();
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
        return prepared;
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
    return {};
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
    return runQuery(q, QStringLiteral("DELETE FROM Code_Text_Stale"));
}

StoreResult<bool> Library::searchTextsComplete()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return store::searchTextsComplete(database());
}

StoreStatus Library::rebuildSearchTexts(base::Progress& progress)
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    JobProgress job(database(), progress);
    if (auto rebuilt = rebuildMissingShadows(database(), job); !rebuilt)
        return rebuilt;
    job.disarm();
    return transaction->commit();
}

} // namespace store
