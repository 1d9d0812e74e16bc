/*
 * Adds, renames, deletes and moves big classes (Class_Info) and small classes (SmallClass_Info),
 * each as a Library method with a free function that forwards to the main connection's library.
 * Each change opens a transaction, checks that the rows it names exist, writes, and commits only
 * as its last step, so any early return leaves the transaction uncommitted. The methods that add
 * or rename also check the typed name and icon first, and re-read the row so they return it as
 * stored. Deleting goes through deleteDocuments, which lists the doomed documents in a temp table
 * and removes them with their attachments in batches, reporting to a JobProgress that can cancel.
 * Small-class counts (Code_Num) are kept by hand: deletes and moves adjust or recount them and
 * return refreshed captions.
 */
#include "store/Categories.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/NodeKey.h"
#include "store/TypedText.h"
#include "store/internal/DocumentRows.h"
#include "store/search/SearchTexts.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

// Rows of temp.Doomed that each pass of deleteDocuments removes; 450 doomed documents go in three
// passes covering n 1–200, 201–400 and 401–450, with a progress step after each.
constexpr qint64 kDeleteBatch = 200;

// Reads one Class_Info row by id, giving NotFound when none matches and passing query errors
// through. Callers use it both to check existence before a write and to return the row as stored
// after it.
StoreResult<ClassInfo> readClass(QSqlDatabase db, ClassId id)
{
    QSqlQuery q(db);
    if (auto read = runQuery(
            q,
            QStringLiteral("SELECT Class_ID, Class_Name, AutoColor_ID, Icon_Name FROM Class_Info WHERE Class_ID = ?"),
            {id.value()});
        !read)
        return read.error();
    if (!q.next())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("No big class %1").arg(id.value()));
    return ClassInfo{ClassId(q.value(0).toLongLong()), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3))};
}

// Same as readClass for SmallClass_Info, also carrying the parent Class_ID and the stored document
// count Code_Num.
StoreResult<SmallClassInfo> readSmallClass(QSqlDatabase db, SmallClassId id)
{
    QSqlQuery q(db);
    if (auto read = runQuery(q,
                             QStringLiteral("SELECT SmallClass_ID, Class_ID, SmallClass_Name, Code_Num, Icon_Name "
                                            "FROM SmallClass_Info WHERE SmallClass_ID = ?"),
                             {id.value()});
        !read)
        return read.error();
    if (!q.next())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("No small class %1").arg(id.value()));
    return SmallClassInfo{SmallClassId(q.value(0).toLongLong()), ClassId(q.value(1).toLongLong()), textOf(q.value(2)),
                          q.value(3).toLongLong(), textOf(q.value(4))};
}

// A category's name and icon as typed, before any statement sees them.
StoreStatus checkCategory(TypedText nameKind, const QString& name, const QString& icon)
{
    // The name is checked first, so its error is the one reported when both name and icon are bad.
    if (auto checked = checkTypedText(nameKind, name); !checked)
        return checked;
    return checkTypedText(TypedText::IconName, icon);
}

// Collects the first column of each row `sql` returns, in query order. rowsEnded is checked after
// the loop so that an error ending the walk is returned instead of the rows read so far.
StoreResult<QStringList> names(QSqlDatabase db, const QString& sql)
{
    QStringList result;
    QSqlQuery q(db);
    if (auto read = runQuery(q, sql); !read)
        return read.error();
    while (q.next())
        result.append(textOf(q.value(0)));
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return result;
}

// Deletes the documents that `condition` selects (a WHERE clause over Code_Info with `values` bound) with
// their attachments (stored icons are never among them), a batch at a time so that the job can report and
// be cancelled. Inside the caller's transaction; the list of doomed ids is taken first, so the condition
// may name rows that go before the documents do.
StoreStatus deleteDocuments(QSqlDatabase db, const QString& condition, const QVariantList& values,
                            JobProgress& progress)
{
    QSqlQuery q(db);
    // Doomed may remain on this connection from a run that returned early; dropping it first keeps
    // the CREATE from failing.
    if (auto made = runQuery(q, QStringLiteral("DROP TABLE IF EXISTS temp.Doomed")); !made)
        return made;
    // In the fresh table n takes 1, 2, 3… in insertion order, which lets each batch be addressed
    // as a range of n.
    if (auto made = runQuery(q, QStringLiteral("CREATE TEMP TABLE Doomed (n INTEGER PRIMARY KEY, Code_ID TEXT)"));
        !made)
        return made;
    // `condition` is spliced into the SQL text; only `values` are bound, in order, to its
    // placeholders.
    if (auto prepared = prepareQuery(q, QStringLiteral("INSERT INTO temp.Doomed (Code_ID) SELECT Code_ID FROM "
                                                       "Code_Info WHERE ") +
                                            condition + QStringLiteral(" ORDER BY Code_ID"));
        !prepared)
        return prepared;
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (auto listed = execPrepared(q); !listed)
        return progress.why(listed.error());
    // The number of ids listed, which sets the batch bounds and the progress total.
    const qint64 total = q.numRowsAffected();
    q.finish();
    // Reports the start; a false return means the job was cancelled, and nothing has been deleted
    // yet.
    if (!progress.step(0, total))
        return JobProgress::cancelledError();

    // Selects the ids with n in (from, to]; the same text and bounds serve as the subquery of each
    // statement in a pass.
    const QString batch = QStringLiteral("SELECT Code_ID FROM temp.Doomed WHERE n > ? AND n <= ?");
    for (qint64 from = 0; from < total; from += kDeleteBatch) {
        const qint64 to = std::min(total, from + kDeleteBatch);
        // Given the batch query and bounds before any row it selects is deleted, so the documents
        // it reads still exist.
        if (auto marked = markShadowsStale(db, batch, {from, to}); !marked)
            return progress.why(marked.error());
        if (auto files = runQuery(q,
                                  QStringLiteral("DELETE FROM tab_file WHERE (file_type IS NULL OR file_type <> 3) "
                                                 "AND code_id IN (") +
                                      batch + QLatin1Char(')'),
                                  {from, to});
            !files)
            return progress.why(files.error());
        if (auto documents = runQuery(
                q, QStringLiteral("DELETE FROM Code_Info WHERE Code_ID IN (") + batch + QLatin1Char(')'), {from, to});
            !documents)
            return progress.why(documents.error());
        // After the first of three passes this reports 200 of 450. A cancel returns here before
        // the final DROP, leaving the earlier passes' deletions in the caller's uncommitted
        // transaction.
        if (!progress.step(to, total))
            return JobProgress::cancelledError();
    }
    // Dropping the temp table is the last step, and its status is the function's result.
    return runQuery(q, QStringLiteral("DROP TABLE temp.Doomed"));
}

} // namespace

// Inserts the name and icon and returns the row read back through lastInsertId, so columns the
// insert leaves unset, such as AutoColor_ID, come back as the table stores them. The commit waits
// until that read succeeds.
StoreResult<ClassInfo> Library::addClass(const QString& name, const QString& icon)
{
    if (auto typed = checkCategory(TypedText::ClassName, name, icon); !typed)
        return typed.error();
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlQuery q(database());
    if (auto added =
            runQuery(q, QStringLiteral("INSERT INTO Class_Info (Class_Name, Icon_Name) VALUES (?, ?)"), {name, icon});
        !added)
        return added.error();
    auto row = readClass(database(), ClassId(q.lastInsertId().toLongLong()));
    if (!row)
        return row;
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return row;
}

// Checks the parent class inside the transaction, so a missing parent gives NotFound before any
// insert. Code_Num is not set by the insert; the returned row shows the stored value.
StoreResult<SmallClassInfo> Library::addSmallClass(ClassId parent, const QString& name, const QString& icon)
{
    if (auto typed = checkCategory(TypedText::SmallClassName, name, icon); !typed)
        return typed.error();
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    if (auto found = readClass(database(), parent); !found)
        return found.error();
    QSqlQuery q(database());
    if (auto added = runQuery(
            q, QStringLiteral("INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name, Icon_Name) VALUES (?, ?, ?)"),
            {parent.value(), name, icon});
        !added)
        return added.error();
    auto row = readSmallClass(database(), SmallClassId(q.lastInsertId().toLongLong()));
    if (!row)
        return row;
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return row;
}

// Renames the owner row of table test. Only the icon is type-checked; newName is written as given.
StoreStatus Library::reNameRoot(const QString& newName, const QString& icon)
{
    if (auto typed = checkTypedText(TypedText::RootIconName, icon); !typed)
        return typed;
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlQuery q(database());
    // Only the first row is the owner's.
    if (auto renamed = runQuery(q,
                                QStringLiteral("UPDATE test SET temp_name = ?, temp_txt = ? "
                                               "WHERE rowid = (SELECT rowid FROM test ORDER BY rowid LIMIT 1)"),
                                {newName, icon});
        !renamed)
        return renamed;
    // No row in test means no owner row: NotFound, and nothing is committed.
    if (q.numRowsAffected() < 1)
        return storeError(StoreErrorKind::NotFound, QStringLiteral("The owner row is missing"));
    return transaction->commit();
}

// The existence check before the UPDATE turns a missing id into NotFound instead of an update of
// zero rows.
StoreResult<ClassInfo> Library::reNameClass(ClassId id, const QString& newName, const QString& icon)
{
    if (auto typed = checkCategory(TypedText::ClassName, newName, icon); !typed)
        return typed.error();
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    if (auto found = readClass(database(), id); !found)
        return found;
    QSqlQuery q(database());
    if (auto renamed = runQuery(q,
                                QStringLiteral("UPDATE Class_Info SET Class_Name = ?, Icon_Name = ? "
                                               "WHERE Class_ID = ?"),
                                {newName, icon, id.value()});
        !renamed)
        return renamed.error();
    auto row = readClass(database(), id);
    if (!row)
        return row;
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return row;
}

StoreResult<SmallClassInfo> Library::reNameSmallClass(SmallClassId id, const QString& newName, const QString& icon)
{
    if (auto typed = checkCategory(TypedText::SmallClassName, newName, icon); !typed)
        return typed.error();
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    if (auto found = readSmallClass(database(), id); !found)
        return found;
    QSqlQuery q(database());
    if (auto renamed = runQuery(
            q, QStringLiteral("UPDATE SmallClass_Info SET SmallClass_Name = ?, Icon_Name = ? WHERE SmallClass_ID = ?"),
            {newName, icon, id.value()});
        !renamed)
        return renamed.error();
    auto row = readSmallClass(database(), id);
    if (!row)
        return row;
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return row;
}

// Deletes a big class, every document filed under it or under one of its small classes, and then
// those small classes. Returns fresh captions of the other classes' small classes that lost
// documents.
StoreResult<QList<SmallClassCaption>> Library::delClass(ClassId id, base::Progress& progress)
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlDatabase db = database();
    JobProgress job(db, progress);
    if (auto found = readClass(db, id); !found)
        return found.error();

    // Documents filed under this big class but in another class's small class lower that small class's count.
    QList<SmallClassId> others;
    QSqlQuery q(db);
    if (auto read = runQuery(q,
                             QStringLiteral("SELECT DISTINCT SmallClass_ID FROM Code_Info WHERE Class_ID = ? AND "
                                            "SmallClass_ID NOT IN (SELECT SmallClass_ID FROM SmallClass_Info "
                                            "WHERE Class_ID = ?)"),
                             {id.value(), id.value()});
        !read)
        return job.why(read.error());
    while (q.next())
        others.append(SmallClassId(q.value(0).toLongLong()));
    if (auto ended = rowsEnded(q); !ended)
        return job.why(ended.error());
    q.finish();

    // The class row goes first, but SmallClass_Info still holds its small classes, which the
    // condition below reads to find their documents.
    if (auto deleted = runQuery(q, QStringLiteral("DELETE FROM Class_Info WHERE Class_ID = ?"), {id.value()}); !deleted)
        return deleted.error();
    if (auto documents = deleteDocuments(db,
                                         QStringLiteral("Class_ID = ? OR SmallClass_ID IN (SELECT SmallClass_ID "
                                                        "FROM SmallClass_Info WHERE Class_ID = ?)"),
                                         {id.value(), id.value()}, job);
        !documents)
        return documents.error();
    // Only after deleteDocuments, because its condition looks up this class's small classes here.
    if (auto smalls = runQuery(q, QStringLiteral("DELETE FROM SmallClass_Info WHERE Class_ID = ?"), {id.value()});
        !smalls)
        return job.why(smalls.error());

    QList<SmallClassCaption> captions;
    // Each such small class is recounted from scratch: one holding 5 documents, 2 of them filed
    // under the deleted class, drops to 3.
    for (SmallClassId other : others) {
        if (auto recounted = runQuery(
                q,
                QStringLiteral("UPDATE SmallClass_Info SET Code_Num = "
                               "(SELECT count(*) FROM Code_Info WHERE SmallClass_ID = ?) WHERE SmallClass_ID = ?"),
                {other.value(), other.value()});
            !recounted)
            return job.why(recounted.error());
        // A caption that cannot be read is left out of the result without failing the delete.
        if (auto caption = readSmallClassCaption(db, other))
            captions.append(caption.value());
    }
    // Only the path that reaches the commit disarms the job; every earlier return leaves it armed.
    job.disarm();
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return captions;
}

// Deletes the small class row, then every document filed under it with their attachments. No count
// needs adjusting, since the counted row itself is gone.
StoreStatus Library::delSmallClass(SmallClassId id, base::Progress& progress)
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlDatabase db = database();
    JobProgress job(db, progress);
    if (auto found = readSmallClass(db, id); !found)
        return found.error();
    QSqlQuery q(db);
    if (auto deleted = runQuery(q, QStringLiteral("DELETE FROM SmallClass_Info WHERE SmallClass_ID = ?"), {id.value()});
        !deleted)
        return deleted;
    if (auto documents = deleteDocuments(db, QStringLiteral("SmallClass_ID = ?"), {id.value()}, job); !documents)
        return documents;
    job.disarm();
    return transaction->commit();
}

// Moves a small class under another big class. When it is already there, nothing is written. When
// the target has no small class of the same name, the row and its documents are refiled. Otherwise
// its documents merge into that namesake and the moved row is deleted.
StoreResult<MovedSmallClass> Library::moveSmallClass(SmallClassId id, ClassId target, base::Progress& progress)
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlDatabase db = database();
    JobProgress job(db, progress);
    auto moved = readSmallClass(db, id);
    if (!moved)
        return moved.error();
    if (auto found = readClass(db, target); !found)
        return found.error();

    MovedSmallClass result;
    result.smallClassId = id;
    QSqlQuery q(db);
    if (moved->Class_ID != target) {
        // Names compare without regard to case, as the table's unique key does.
        if (auto read = runQuery(q,
                                 QStringLiteral("SELECT SmallClass_ID FROM SmallClass_Info "
                                                "WHERE Class_ID = ? AND SmallClass_Name = ?"),
                                 {target.value(), moved->SmallClass_Name});
            !read)
            return job.why(read.error());
        const std::optional<SmallClassId> same =
            q.next() ? std::optional<SmallClassId>(SmallClassId(q.value(0).toLongLong())) : std::nullopt;
        q.finish();
        if (!same) {
            if (auto refiled = runQuery(q,
                                        QStringLiteral("UPDATE SmallClass_Info SET Class_ID = ? "
                                                       "WHERE SmallClass_ID = ?"),
                                        {target.value(), id.value()});
                !refiled)
                return job.why(refiled.error());
            if (auto documents =
                    runQuery(q, QStringLiteral("UPDATE Code_Info SET Class_ID = ? WHERE SmallClass_ID = ?"),
                             {target.value(), id.value()});
                !documents)
                return job.why(documents.error());
        } else {
            // The documents join the same-named small class, whose count grows by exactly those that moved.
            result.smallClassId = *same;
            result.merged = true;
            if (auto documents = runQuery(q,
                                          QStringLiteral("UPDATE Code_Info SET Class_ID = ?, SmallClass_ID = ? "
                                                         "WHERE SmallClass_ID = ?"),
                                          {target.value(), same->value(), id.value()});
                !documents)
                return job.why(documents.error());
            // The number of documents that moved: 4 merged into a namesake holding 10 make its
            // count 14.
            const qint64 count = q.numRowsAffected();
            if (auto counted = runQuery(q,
                                        QStringLiteral("UPDATE SmallClass_Info SET Code_Num = Code_Num + ? "
                                                       "WHERE SmallClass_ID = ?"),
                                        {count, same->value()});
                !counted)
                return job.why(counted.error());
            if (auto removed =
                    runQuery(q, QStringLiteral("DELETE FROM SmallClass_Info WHERE SmallClass_ID = ?"), {id.value()});
                !removed)
                return job.why(removed.error());
        }
    }
    // result.smallClassId is the small class that remains: the moved one, or the namesake after a
    // merge.
    auto caption = readSmallClassCaption(db, result.smallClassId);
    if (!caption)
        return caption.error();
    result.captions.append(caption.value());
    // A single step of one. A cancel here, after all writes, still returns without committing.
    if (!job.step(1, 1))
        return JobProgress::cancelledError();
    job.disarm();
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return result;
}

// Reads the names sorted by Class_Name, after checkOpen and without a transaction.
StoreResult<QStringList> Library::classNames()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return names(database(), QStringLiteral("SELECT Class_Name FROM Class_Info ORDER BY Class_Name"));
}

StoreResult<QStringList> Library::smallClassNames()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return names(database(), QStringLiteral("SELECT SmallClass_Name FROM SmallClass_Info ORDER BY SmallClass_Name"));
}

// Each free function below forwards its arguments to the same-named method of
// MainConnection::library() and returns its result.
StoreResult<ClassInfo> AddClass(const QString& name, const QString& icon)
{
    return MainConnection::library().addClass(name, icon);
}

StoreResult<SmallClassInfo> AddSmallClass(ClassId parent, const QString& name, const QString& icon)
{
    return MainConnection::library().addSmallClass(parent, name, icon);
}

StoreStatus ReNameRoot(const QString& newName, const QString& icon)
{
    return MainConnection::library().reNameRoot(newName, icon);
}

StoreResult<ClassInfo> ReNameClass(ClassId id, const QString& newName, const QString& icon)
{
    return MainConnection::library().reNameClass(id, newName, icon);
}

StoreResult<SmallClassInfo> ReNameSmallClass(SmallClassId id, const QString& newName, const QString& icon)
{
    return MainConnection::library().reNameSmallClass(id, newName, icon);
}

StoreResult<QList<SmallClassCaption>> DelClass(ClassId id, base::Progress& progress)
{
    return MainConnection::library().delClass(id, progress);
}

StoreStatus DelSmallClass(SmallClassId id, base::Progress& progress)
{
    return MainConnection::library().delSmallClass(id, progress);
}

StoreResult<QStringList> ClassNames()
{
    return MainConnection::library().classNames();
}

StoreResult<QStringList> SmallClassNames()
{
    return MainConnection::library().smallClassNames();
}

} // namespace store
