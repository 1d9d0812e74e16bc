/*
 * Saves and deletes documents in Code_Info, each call inside one MainTransaction, and keeps each
 * small class's Code_Num in step with them. AddCodeContent resolves the category names to ids. For
 * a new document it inserts under a fresh id from nextFreeCodeId and adopts pending attachments;
 * otherwise it updates the existing row and moves the count when the small class changes. DelCode
 * removes a document with its tab_file rows and lowers the count. Both read the changed small
 * classes' captions before committing, so the caller can refresh their nodes.
 */
#include "store/Documents.h"

#include "store/Connection.h"
#include "store/Lookups.h"
#include "store/NodeKey.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>

namespace store {

// Tries the id NewCodeId gives for each second from now on and returns the first that no Code_Info
// row holds; with rows at 12:00:00 and 12:00:01 and now at 12:00:00, the id of 12:00:02 comes
// back. The loop ends only on a free id or a failed query.
bool nextFreeCodeId(QSqlDatabase db, const QDateTime& now, QString* id, StoreError* error)
{
    QSqlQuery q(db);
    // Prepared once with no values; each candidate is bound to the one placeholder and the
    // statement runs again.
    if (!prepareQuery(q, QStringLiteral("SELECT 1 FROM Code_Info WHERE Code_ID = ?"), {}, error))
        return false;
    for (QDateTime when = now;; when = when.addSecs(1)) {
        const QString candidate = NewCodeId(when);
        q.bindValue(0, candidate);
        if (!execPrepared(q, error))
            return false;
        if (!q.next()) {
            *id = candidate;
            return true;
        }
    }
}

// Builds the node text from the small class's name and Code_Num; a missing row also gives nullopt,
// with nothing of its own put in error.
std::optional<SmallClassCaption> readSmallClassCaption(QSqlDatabase db, qint64 smallClassId, StoreError* error)
{
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT SmallClass_Name, Code_Num FROM SmallClass_Info WHERE SmallClass_ID = ?"),
                  {smallClassId}, error) ||
        !q.next())
        return std::nullopt;
    return SmallClassCaption{smallClassId, smallClassCaption(textOf(q.value(0)), q.value(1).toLongLong())};
}

namespace {

// Adds delta (+1 or -1 here) to the small class's Code_Num; an id with no row changes no row.
bool changeCount(QSqlDatabase db, qint64 smallClassId, int delta, StoreError* error)
{
    QSqlQuery q(db);
    return runQuery(q, QStringLiteral("UPDATE SmallClass_Info SET Code_Num = Code_Num + ? WHERE SmallClass_ID = ?"),
                    {delta, smallClassId}, error);
}

} // namespace

bool insertCodeRow(QSqlDatabase db, const CodeInfo& code, StoreError* error)
{
    QSqlQuery q(db);
    // Code_Update falls back to the column's default (now) when the caller has none.
    const QString sql = code.Code_Update.isEmpty()
                            ? QStringLiteral("INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title, "
                                             "Code_Explain, Code_Content, Code_Promulgator, Code_Provenance, "
                                             "Code_Author, Code_Keys) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            : QStringLiteral("INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title, "
                                             "Code_Explain, Code_Content, Code_Promulgator, Code_Provenance, "
                                             "Code_Author, Code_Keys, Code_Update) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The ten values bind to the placeholders both statements share, in column order; a null body
    // is bound as a null QVariant, so the column holds NULL rather than an empty string.
    if (!prepareQuery(q, sql,
                      {code.Code_ID, code.Class_ID, code.SmallClass_ID, code.Code_Title, code.Code_Explain,
                       code.Code_Content.isNull() ? QVariant() : QVariant(code.Code_Content), code.Code_Promulgator,
                       code.Code_Provenance, code.Code_Author, code.Code_Keys},
                      error))
        return false;
    // Code_Update goes last, to the eleventh placeholder that only the longer statement has.
    if (!code.Code_Update.isEmpty())
        q.addBindValue(code.Code_Update);
    // The search shadow is written only once the row is in.
    return execPrepared(q, error) && writeShadow(db, code.Code_ID, code.Code_Content, error);
}

std::optional<SaveResult> AddCodeContent(const SaveRequest& request, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return std::nullopt;
    QSqlDatabase db = transaction.database();

    SaveResult result;
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("SELECT C.Class_ID, S.SmallClass_ID FROM Class_Info C, SmallClass_Info S "
                                 "WHERE C.Class_Name = ? AND C.Class_ID = S.Class_ID AND S.SmallClass_Name = ?"),
                  {request.className, request.smallClassName}, error))
        return std::nullopt;
    if (!q.next()) {
        fail(error,
             StoreError::make(StoreErrorKind::NotFound,
                              QStringLiteral("No category %1 - %2").arg(request.className, request.smallClassName)));
        return std::nullopt;
    }
    result.classId = q.value(0).toLongLong();
    result.smallClassId = q.value(1).toLongLong();

    std::optional<qint64> oldSmall;
    // The id "0" stands for a new document; any other id without a row is also inserted under a
    // new id.
    if (request.codeId != QLatin1String("0")) {
        if (!runQuery(q, QStringLiteral("SELECT SmallClass_ID FROM Code_Info WHERE Code_ID = ?"), {request.codeId},
                      error))
            return std::nullopt;
        if (q.next())
            oldSmall = q.value(0).toLongLong();
    }
    // Releases the last select before q runs the next statement.
    q.finish();

    if (!oldSmall) {
        result.inserted = true;
        // The id comes from the current clock, stepped past ids already taken; result is returned
        // to the caller only after the commit succeeds.
        if (!nextFreeCodeId(db, QDateTime::currentDateTime(), &result.codeId, error))
            return std::nullopt;
        CodeInfo code;
        code.Code_ID = result.codeId;
        code.Class_ID = result.classId;
        code.SmallClass_ID = result.smallClassId;
        code.Code_Title = request.title;
        // A new document saved with a clean editor keeps a Null body.
        code.Code_Content = request.bodyChanged ? request.body : QString();
        code.Code_Keys = request.keys;
        // The count is raised only after the row is in; either failure returns before the commit.
        if (!insertCodeRow(db, code, error) || !changeCount(db, result.smallClassId, +1, error))
            return std::nullopt;
        // Attachments added before the first save carry the empty id; stored icons never belong to a document.
        if (!runQuery(q,
                      QStringLiteral("UPDATE tab_file SET code_id = ? WHERE code_id = '' "
                                     "AND (file_type IS NULL OR file_type <> 3)"),
                      {result.codeId}, error))
            return std::nullopt;
    } else {
        result.codeId = request.codeId;
        if (!runQuery(q,
                      QStringLiteral("UPDATE Code_Info SET Class_ID = ?, SmallClass_ID = ?, Code_Title = ?, "
                                     "Code_Keys = ? WHERE Code_ID = ?"),
                      {result.classId, result.smallClassId, request.title, request.keys, request.codeId}, error))
            return std::nullopt;
        // An untouched body keeps its stored text and shadow.
        if (request.bodyChanged) {
            if (!runQuery(q, QStringLiteral("UPDATE Code_Info SET Code_Content = ? WHERE Code_ID = ?"),
                          {request.body, request.codeId}, error) ||
                !writeShadow(db, request.codeId, request.body, error))
                return std::nullopt;
        }
        // A move to another small class lowers the old count and raises the new one; otherwise
        // oldSmallClassId stays 0, which the caption step below tests.
        if (*oldSmall != result.smallClassId) {
            result.oldSmallClassId = *oldSmall;
            if (!changeCount(db, *oldSmall, -1, error) || !changeCount(db, result.smallClassId, +1, error))
                return std::nullopt;
        }
    }

    // Captions come old small class first, then the current one; a caption that cannot be read is
    // left out.
    if (result.oldSmallClassId != 0) {
        if (auto caption = readSmallClassCaption(db, result.oldSmallClassId, error))
            result.captions.append(*caption);
    }
    if (auto caption = readSmallClassCaption(db, result.smallClassId, error))
        result.captions.append(*caption);
    if (!transaction.commit(error))
        return std::nullopt;
    return result;
}

bool DelCode(const QString& codeId, SmallClassCaption* caption, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return false;
    QSqlDatabase db = transaction.database();
    QSqlQuery q(db);
    // The small class is read first, since the row that names it is deleted below.
    if (!runQuery(q, QStringLiteral("SELECT SmallClass_ID FROM Code_Info WHERE Code_ID = ?"), {codeId}, error))
        return false;
    if (!q.next())
        return fail(error, StoreError::make(StoreErrorKind::NotFound, QStringLiteral("No document %1").arg(codeId)));
    const qint64 smallId = q.value(0).toLongLong();
    q.finish();
    // The count, the document row and its attachments change together inside the transaction;
    // attachments are matched by code_id alone.
    if (!changeCount(db, smallId, -1, error) ||
        !runQuery(q, QStringLiteral("DELETE FROM Code_Info WHERE Code_ID = ?"), {codeId}, error) ||
        !runQuery(q, QStringLiteral("DELETE FROM tab_file WHERE code_id = ?"), {codeId}, error))
        return false;
    // Read before the commit, but handed to the caller only after the commit succeeds, and only
    // when both the out pointer and the caption exist.
    std::optional<SmallClassCaption> current = readSmallClassCaption(db, smallId, error);
    if (!transaction.commit(error))
        return false;
    if (caption && current)
        *caption = *current;
    return true;
}

} // namespace store
