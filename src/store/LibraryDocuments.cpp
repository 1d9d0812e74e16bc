/*
 * Saves and deletes documents (Code_Info rows), keeping each small class's Code_Num in step, each
 * operation in one transaction committed last. addCodeContent checks that the small class belongs
 * to the class, then either inserts under a fresh id, adopting attachments saved with the empty
 * id, or updates the existing row. A changed body is written through SQLite's statement interface,
 * with its search shadow. delCode removes a document and the attachments with its id and lowers
 * the count. Both return refreshed captions of the small classes they touched.
 */
#include "store/Clock.h"
#include "store/Connection.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "store/TypedText.h"
#include "store/internal/DocumentRows.h"
#include "store/search/SearchTexts.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/Sql.h"
#include "store/sqlite/Statement.h"

#include <QSqlQuery>

namespace store {

namespace {

// Adds delta to the stored count; an unknown id updates no row.
StoreStatus changeCount(QSqlDatabase db, SmallClassId smallClassId, int delta)
{
    QSqlQuery q(db);
    return runQuery(q, QStringLiteral("UPDATE SmallClass_Info SET Code_Num = Code_Num + ? WHERE SmallClass_ID = ?"),
                    {delta, smallClassId.value()});
}

// Runs `sql`, which sets the body last of all before the document's id, with `values` before them, then writes
// the body's search shadow. SQLite's own interface takes the body as the UTF-8 it is; the driver would have it
// widened and translated back, a body with a photo twice more in memory.
StoreStatus writeBody(QSqlDatabase db, const QString& sql, const QVariantList& values, const QByteArray& body,
                      const DocumentId& codeId)
{
    // Parameters are numbered with values at 1…k, the body at k+1 and the id at k+2. The update
    // below passes four values, so the body binds to 5 (Code_Content) and the id to 6 (Code_ID).
    Statement statement(sqliteHandle(db), sql);
    if (auto ready = statement.prepared(); !ready)
        return ready;
    statement.bind(1, values);
    statement.bindUtf8(int(values.size()) + 1, body);
    statement.bindText(int(values.size()) + 2, codeId.text());
    if (auto written = statement.step(); !written)
        return written.error();
    return writeShadow(db, codeId.text(), QByteArrayView(body));
}

} // namespace

// Inserts a row through the shared helper, stamped with the clock's current time, inside its own
// transaction.
StoreStatus Library::insertCodeRow(const CodeInfo& code)
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    if (auto inserted = store::insertCodeRow(database(), code, clock().now()); !inserted)
        return inserted;
    return transaction->commit();
}

StoreStatus Library::raiseIdMarkToDocuments()
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    if (auto raised = store::raiseIdMarkToDocuments(database(), clock().now()); !raised)
        return raised;
    return transaction->commit();
}

StoreResult<SaveResult> Library::addCodeContent(const SaveRequest& request)
{
    if (auto typed = checkTypedText(TypedText::Title, request.title); !typed)
        return typed.error();
    if (auto typed = checkTypedText(TypedText::Keys, request.keys); !typed)
        return typed.error();
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlDatabase db = database();

    SaveResult result;
    result.classId = request.classId;
    result.smallClassId = request.smallClassId;
    QSqlQuery q(db);
    // NotFound when either id is missing or the small class belongs to another class.
    if (auto found = runQuery(q,
                              QStringLiteral("SELECT 1 FROM Class_Info C, SmallClass_Info S WHERE C.Class_ID = ? "
                                             "AND S.SmallClass_ID = ? AND S.Class_ID = C.Class_ID"),
                              {request.classId.value(), request.smallClassId.value()});
        !found)
        return found.error();
    if (!q.next())
        return storeError(
            StoreErrorKind::NotFound,
            QStringLiteral("No category %1 - %2").arg(request.classId.value()).arg(request.smallClassId.value()));

    std::optional<SmallClassId> oldSmall;
    // An existing-looking id with no row takes the new-document path below under a freshly chosen
    // id, not the requested one.
    if (!request.codeId.isNew()) {
        if (auto found = runQuery(q, QStringLiteral("SELECT SmallClass_ID FROM Code_Info WHERE Code_ID = ?"),
                                  {request.codeId.text()});
            !found)
            return found.error();
        if (q.next())
            oldSmall = SmallClassId(q.value(0).toLongLong());
    }
    // Frees the read before q runs the adopting UPDATE on the insert path.
    q.finish();

    if (!oldSmall) {
        result.inserted = true;
        const QDateTime now = clock().now();
        // Chosen with the same time the row is stamped with.
        auto id = nextFreeCodeId(db, now);
        if (!id)
            return id.error();
        result.codeId = id.value();
        CodeInfo code;
        code.Code_ID = result.codeId;
        code.Class_ID = result.classId;
        code.SmallClass_ID = result.smallClassId;
        code.Code_Title = request.title;
        code.Code_Keys = request.keys;
        // A new document saved with a clean editor keeps a Null body.
        if (auto inserted = request.bodyChanged ? store::insertCodeRow(db, code, now, request.body)
                                                : store::insertCodeRow(db, code, now);
            !inserted)
            return inserted.error();
        if (auto counted = changeCount(db, result.smallClassId, +1); !counted)
            return counted.error();
        // Attachments added before the first save carry the empty id; stored icons never belong to a document.
        if (auto adopted = runQuery(q,
                                    QStringLiteral("UPDATE tab_file SET code_id = ? WHERE code_id = '' "
                                                   "AND (file_type IS NULL OR file_type <> 3)"),
                                    {result.codeId.text()});
            !adopted)
            return adopted.error();
    } else {
        result.codeId = request.codeId;
        // The row is written once: each write of it copies the body, a photo's tens of megabytes.
        if (request.bodyChanged) {
            if (auto updated =
                    writeBody(db,
                              QStringLiteral("UPDATE Code_Info SET Class_ID = ?, SmallClass_ID = ?, "
                                             "Code_Title = ?, Code_Keys = ?, Code_Content = ? "
                                             "WHERE Code_ID = ?"),
                              {result.classId.value(), result.smallClassId.value(), request.title, request.keys},
                              request.body, request.codeId);
                !updated)
                return updated.error();
        } else if (auto updated = runQuery(q,
                                           QStringLiteral("UPDATE Code_Info SET Class_ID = ?, SmallClass_ID = ?, "
                                                          "Code_Title = ?, Code_Keys = ? WHERE Code_ID = ?"),
                                           {result.classId.value(), result.smallClassId.value(), request.title,
                                            request.keys, request.codeId.text()});
                   !updated) {
            return updated.error();
        }
        // Moving from small class 7 to 3 lowers 7 by one and raises 3 by one; a save within the
        // same small class leaves counts alone.
        if (*oldSmall != result.smallClassId) {
            result.movedFrom = *oldSmall;
            if (auto lowered = changeCount(db, *oldSmall, -1); !lowered)
                return lowered.error();
            if (auto raised = changeCount(db, result.smallClassId, +1); !raised)
                return raised.error();
        }
    }

    // The old small class's caption comes first, then the current one's; either is left out when
    // it cannot be read.
    if (result.movedFrom) {
        if (auto caption = readSmallClassCaption(db, *result.movedFrom))
            result.captions.append(caption.value());
    }
    if (auto caption = readSmallClassCaption(db, result.smallClassId))
        result.captions.append(caption.value());
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return result;
}

// Deletes one document with every tab_file row carrying its id, whatever their file_type. Returns
// its small class's new caption, or nullopt when that caption cannot be read.
StoreResult<std::optional<SmallClassCaption>> Library::delCode(const DocumentId& codeId)
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlDatabase db = database();
    QSqlQuery q(db);
    if (auto found =
            runQuery(q, QStringLiteral("SELECT SmallClass_ID FROM Code_Info WHERE Code_ID = ?"), {codeId.text()});
        !found)
        return found.error();
    if (!q.next())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("No document %1").arg(codeId.text()));
    // Read before the delete, as the row is the only record of which count to lower.
    const SmallClassId smallId(q.value(0).toLongLong());
    q.finish();
    if (auto counted = changeCount(db, smallId, -1); !counted)
        return counted.error();
    if (auto deleted = runQuery(q, QStringLiteral("DELETE FROM Code_Info WHERE Code_ID = ?"), {codeId.text()});
        !deleted)
        return deleted.error();
    if (auto files = runQuery(q, QStringLiteral("DELETE FROM tab_file WHERE code_id = ?"), {codeId.text()}); !files)
        return files.error();
    std::optional<SmallClassCaption> current;
    if (auto caption = readSmallClassCaption(db, smallId))
        current = caption.value();
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return current;
}

// Both free functions forward to the main connection's library.
StoreResult<SaveResult> AddCodeContent(const SaveRequest& request)
{
    return MainConnection::library().addCodeContent(request);
}

StoreResult<std::optional<SmallClassCaption>> DelCode(const DocumentId& codeId)
{
    return MainConnection::library().delCode(codeId);
}

} // namespace store
