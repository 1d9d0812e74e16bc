#include "store/SearchIndex.h"

#include "store/BodyShadow.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <QSqlQuery>

namespace store {

bool writeShadow(QSqlDatabase db, const QString& codeId, const QString& body, StoreError* error)
{
    // Delete and insert rather than REPLACE: REPLACE's implicit delete would not reach the index's trigger.
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID = ?"), {codeId}, error))
        return false;
    return runQuery(q, QStringLiteral("INSERT INTO Code_Text (Code_ID, Plain_Text) VALUES (?, coalesce(?, ''))"),
                    {codeId, bodyPlainText(body)}, error);
}

bool rebuildMissingShadows(QSqlDatabase db, StoreError* error)
{
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT (SELECT count(*) FROM Code_Info), (SELECT count(*) FROM Code_Text)"), {},
                  error))
        return false;
    if (!q.next() || q.value(0).toLongLong() == q.value(1).toLongLong())
        return true;
    q.finish();
    Transaction transaction(db);
    if (!transaction.begin(error))
        return false;
    if (!runQuery(q, QStringLiteral("DELETE FROM Code_Text WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Info)"), {},
                  error))
        return false;
    QSqlQuery missing(db);
    if (!runQuery(missing,
                  QStringLiteral("SELECT Code_ID, Code_Content FROM Code_Info "
                                 "WHERE Code_ID NOT IN (SELECT Code_ID FROM Code_Text) ORDER BY Code_ID"),
                  {}, error))
        return false;
    QSqlQuery insert(db);
    if (!prepareQuery(insert, QStringLiteral("INSERT INTO Code_Text (Code_ID, Plain_Text) VALUES (?, coalesce(?, ''))"),
                      {}, error))
        return false;
    while (missing.next()) {
        insert.bindValue(0, missing.value(0));
        insert.bindValue(1, bodyPlainText(textOf(missing.value(1))));
        if (!execPrepared(insert, error))
            return false;
    }
    if (!rowsEnded(missing, error))
        return false;
    missing.finish();
    return transaction.commit(error);
}

bool markShadowsStale(QSqlDatabase db, const QString& codeIdQuery, const QVariant& value, StoreError* error)
{
    QSqlQuery q(db);
    return runQuery(q,
                    QStringLiteral("INSERT OR IGNORE INTO Code_Text_Stale (Text_ID) SELECT Text_ID FROM Code_Text "
                                   "WHERE Code_ID IN (") +
                        codeIdQuery + QLatin1Char(')'),
                    {value}, error);
}

bool purgeStaleIndexEntries(QSqlDatabase db, StoreError* error)
{
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT EXISTS (SELECT 1 FROM Code_Text_Stale)"), {}, error) || !q.next())
        return false;
    const bool any = q.value(0).toBool();
    q.finish();
    if (!any)
        return true;
    Transaction transaction(db);
    if (!transaction.begin(error))
        return false;
    if (!runQuery(q, QStringLiteral("INSERT INTO Code_Text_Fts (Code_Text_Fts) VALUES ('rebuild')"), {}, error) ||
        !runQuery(q, QStringLiteral("DELETE FROM Code_Text_Stale"), {}, error))
        return false;
    return transaction.commit(error);
}

} // namespace store
