/*
 * Edits the category tree: big classes in Class_Info, small classes in SmallClass_Info, and the
 * owner row in test. Each change runs inside one MainTransaction, and commit is reached only after
 * every statement and read-back has succeeded; an early return never commits. Adds and renames
 * read the stored row back through readClass or readSmallClass and return it. Deletions remove the
 * category rows, the documents filed under them and their attachments except file_type 3, after
 * marking those documents' search shadows stale. Failures are written to the caller's StoreError,
 * and the result is nullopt or false.
 */
#include "store/Categories.h"

#include "store/Connection.h"
#include "store/NodeKey.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <QSqlQuery>

namespace store {

namespace {

// Reads one Class_Info row using a condition built by the caller with a single bound value.
// `where` is appended to the SQL text as is, so callers pass fixed strings such as "Class_ID = ?".
// Returns nullopt both when the query fails (error set) and when no row matches (error untouched),
// which is why callers add their own NotFound.
std::optional<ClassInfo> readClass(QSqlDatabase db, const QString& where, const QVariant& value, StoreError* error)
{
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("SELECT Class_ID, Class_Name, AutoColor_ID, Icon_Name FROM Class_Info WHERE ") + where,
                  {value}, error) ||
        !q.next())
        return std::nullopt;
    return ClassInfo{q.value(0).toLongLong(), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3))};
}

// Works like readClass, but for SmallClass_Info by id. Code_Num is the small class's stored
// document count.
std::optional<SmallClassInfo> readSmallClass(QSqlDatabase db, qint64 smallClassId, StoreError* error)
{
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("SELECT SmallClass_ID, Class_ID, SmallClass_Name, Code_Num, Icon_Name "
                                 "FROM SmallClass_Info WHERE SmallClass_ID = ?"),
                  {smallClassId}, error) ||
        !q.next())
        return std::nullopt;
    return SmallClassInfo{q.value(0).toLongLong(), q.value(1).toLongLong(), textOf(q.value(2)), q.value(3).toLongLong(),
                          textOf(q.value(4))};
}

StoreError notFound(const QString& what)
{
    return StoreError::make(StoreErrorKind::NotFound, what);
}

// Runs a one-column query on the main database and collects its texts. Any failure, including one
// after some rows were read, returns an empty list with the error set, so a partial list is never
// returned.
QStringList names(const QString& sql, StoreError* error)
{
    QStringList result;
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return result;
    QSqlQuery q(db);
    if (!runQuery(q, sql, {}, error))
        return result;
    while (q.next())
        result.append(textOf(q.value(0)));
    if (!rowsEnded(q, error))
        return QStringList();
    return result;
}

// Attachments of the documents a category deletion removes; stored icons are never among them.
bool DelSmallClassFiles(QSqlDatabase db, qint64 smallClassId, StoreError* error)
{
    // Shadows are marked before the delete, while Code_Info still holds the documents. Run
    // afterwards, this select would find nothing to mark.
    if (!markShadowsStale(db, QStringLiteral("SELECT Code_ID FROM Code_Info WHERE SmallClass_ID = ?"), smallClassId,
                          error))
        return false;
    QSqlQuery q(db);
    // Rows of type 3 are kept. NULL is tested on its own because NULL <> 3 is not true in SQL, so
    // untyped rows would otherwise survive.
    return runQuery(q,
                    QStringLiteral("DELETE FROM tab_file WHERE (file_type IS NULL OR file_type <> 3) AND code_id IN "
                                   "(SELECT Code_ID FROM Code_Info WHERE SmallClass_ID = ?)"),
                    {smallClassId}, error);
}

// Covers both ways a document belongs to a big class: by its own Class_ID, or by a small class of
// this big class even when its Class_ID names another. The two stale marks and the delete test the
// same pair of conditions.
bool DelClassFiles(QSqlDatabase db, qint64 classId, StoreError* error)
{
    if (!markShadowsStale(db, QStringLiteral("SELECT Code_ID FROM Code_Info WHERE Class_ID = ?"), classId, error) ||
        !markShadowsStale(db,
                          QStringLiteral("SELECT Code_ID FROM Code_Info WHERE SmallClass_ID IN "
                                         "(SELECT SmallClass_ID FROM SmallClass_Info WHERE Class_ID = ?)"),
                          classId, error))
        return false;
    QSqlQuery q(db);
    return runQuery(q,
                    QStringLiteral("DELETE FROM tab_file WHERE (file_type IS NULL OR file_type <> 3) AND code_id IN "
                                   "(SELECT Code_ID FROM Code_Info WHERE Class_ID = ? OR SmallClass_ID IN "
                                   "(SELECT SmallClass_ID FROM SmallClass_Info WHERE Class_ID = ?))"),
                    {classId, classId}, error);
}

} // namespace

// The row is read back by lastInsertId inside the transaction, so the result carries the id and
// values as stored. Commit happens only after that read succeeds.
std::optional<ClassInfo> AddClass(const QString& name, const QString& icon, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return std::nullopt;
    QSqlDatabase db = transaction.database();
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("INSERT INTO Class_Info (Class_Name, Icon_Name) VALUES (?, ?)"), {name, icon},
                  error))
        return std::nullopt;
    const qint64 id = q.lastInsertId().toLongLong();
    std::optional<ClassInfo> row = readClass(db, QStringLiteral("Class_ID = ?"), id, error);
    if (!row || !transaction.commit(error))
        return std::nullopt;
    return row;
}

std::optional<SmallClassInfo> AddSmallClass(const QString& parentKey, const QString& name, const QString& icon,
                                            StoreError* error)
{
    // A key of another node kind yields id 0, which then goes through the same existence check as
    // a real id. The check, the insert and the read-back share one transaction.
    const qint64 classId = nodeKind(parentKey) == NodeKind::BigClass ? nodeId(parentKey) : 0;
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return std::nullopt;
    QSqlDatabase db = transaction.database();
    if (!readClass(db, QStringLiteral("Class_ID = ?"), classId, error)) {
        fail(error, notFound(QStringLiteral("No big class for %1").arg(parentKey)));
        return std::nullopt;
    }
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name, Icon_Name) VALUES (?, ?, ?)"),
                  {classId, name, icon}, error))
        return std::nullopt;
    std::optional<SmallClassInfo> row = readSmallClass(db, q.lastInsertId().toLongLong(), error);
    if (!row || !transaction.commit(error))
        return std::nullopt;
    return row;
}

bool ReNameRoot(const QString& newName, const QString& icon, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return false;
    QSqlDatabase db = transaction.database();
    QSqlQuery q(db);
    // Only the first row is the owner's.
    if (!runQuery(q,
                  QStringLiteral("UPDATE test SET temp_name = ?, temp_txt = ? "
                                 "WHERE rowid = (SELECT rowid FROM test ORDER BY rowid LIMIT 1)"),
                  {newName, icon}, error))
        return false;
    // An empty test table updates nothing. That case is reported as NotFound, and returning before
    // commit leaves nothing written.
    if (q.numRowsAffected() < 1)
        return fail(error, notFound(QStringLiteral("The owner row is missing")));
    return transaction.commit(error);
}

std::optional<ClassInfo> ReNameClass(const QString& oldName, const QString& newName, const QString& icon,
                                     StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return std::nullopt;
    QSqlDatabase db = transaction.database();
    // The big class is found by its current name, then updated and reread by Class_ID.
    std::optional<ClassInfo> row = readClass(db, QStringLiteral("Class_Name = ?"), oldName, error);
    if (!row) {
        fail(error, notFound(QStringLiteral("No big class %1").arg(oldName)));
        return std::nullopt;
    }
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("UPDATE Class_Info SET Class_Name = ?, Icon_Name = ? WHERE Class_ID = ?"),
                  {newName, icon, row->Class_ID}, error))
        return std::nullopt;
    // The reread goes by id because the old name no longer matches after the update.
    row = readClass(db, QStringLiteral("Class_ID = ?"), row->Class_ID, error);
    if (!row || !transaction.commit(error))
        return std::nullopt;
    return row;
}

std::optional<SmallClassInfo> ReNameSmallClass(const QString& className, const QString& oldName, const QString& newName,
                                               const QString& icon, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return std::nullopt;
    QSqlDatabase db = transaction.database();
    QSqlQuery q(db);
    // The small class is identified by the pair of names, so a small class with the same name
    // under another big class is not touched.
    if (!runQuery(q,
                  QStringLiteral("SELECT S.SmallClass_ID FROM SmallClass_Info S, Class_Info C "
                                 "WHERE C.Class_Name = ? AND S.Class_ID = C.Class_ID AND S.SmallClass_Name = ?"),
                  {className, oldName}, error))
        return std::nullopt;
    if (!q.next()) {
        fail(error, notFound(QStringLiteral("No small class %1 - %2").arg(className, oldName)));
        return std::nullopt;
    }
    const qint64 id = q.value(0).toLongLong();
    // finish() releases the SELECT's result set before q is reused for the UPDATE.
    q.finish();
    if (!runQuery(
            q, QStringLiteral("UPDATE SmallClass_Info SET SmallClass_Name = ?, Icon_Name = ? WHERE SmallClass_ID = ?"),
            {newName, icon, id}, error))
        return std::nullopt;
    std::optional<SmallClassInfo> row = readSmallClass(db, id, error);
    if (!row || !transaction.commit(error))
        return std::nullopt;
    return row;
}

// `changed` is written only after the commit succeeds, so it keeps its old contents on any
// failure.
bool DelClass(qint64 classId, QList<SmallClassCaption>* changed, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return false;
    QSqlDatabase db = transaction.database();
    if (!readClass(db, QStringLiteral("Class_ID = ?"), classId, error))
        return fail(error, notFound(QStringLiteral("No big class %1").arg(classId)));

    // Documents filed under this big class but in another class's small class lower that small class's count.
    QList<qint64> others;
    QSqlQuery q(db);
    // These ids are read before any delete, while the documents that name both this class and
    // another class's small class still exist.
    if (!runQuery(q,
                  QStringLiteral("SELECT DISTINCT SmallClass_ID FROM Code_Info WHERE Class_ID = ? AND SmallClass_ID "
                                 "NOT IN (SELECT SmallClass_ID FROM SmallClass_Info WHERE Class_ID = ?)"),
                  {classId, classId}, error))
        return false;
    while (q.next())
        others.append(q.value(0).toLongLong());
    if (!rowsEnded(q, error))
        return false;
    q.finish();

    // Order matters here. DelClassFiles and the Code_Info delete find this class's small classes
    // through SmallClass_Info, so those rows are deleted last. The Class_Info row is not needed by
    // either step, so it can go first.
    if (!runQuery(q, QStringLiteral("DELETE FROM Class_Info WHERE Class_ID = ?"), {classId}, error) ||
        !DelClassFiles(db, classId, error) ||
        !runQuery(q,
                  QStringLiteral("DELETE FROM Code_Info WHERE Class_ID = ? OR SmallClass_ID IN "
                                 "(SELECT SmallClass_ID FROM SmallClass_Info WHERE Class_ID = ?)"),
                  {classId, classId}, error) ||
        !runQuery(q, QStringLiteral("DELETE FROM SmallClass_Info WHERE Class_ID = ?"), {classId}, error))
        return false;

    QList<SmallClassCaption> captions;
    for (qint64 other : others) {
        // Code_Num is recounted from the remaining documents rather than decremented, so it is
        // right however many were removed. For example, a small class holding 5 documents, 2 of
        // them filed under the deleted big class, ends with Code_Num 3.
        if (!runQuery(
                q,
                QStringLiteral("UPDATE SmallClass_Info SET Code_Num = "
                               "(SELECT count(*) FROM Code_Info WHERE SmallClass_ID = ?) WHERE SmallClass_ID = ?"),
                {other, other}, error))
            return false;
        // A caption that cannot be read is left out of the list, and the deletion still goes on to
        // commit.
        if (auto caption = readSmallClassCaption(db, other, error))
            captions.append(*caption);
    }
    if (!transaction.commit(error))
        return false;
    if (changed)
        *changed = captions;
    return true;
}

bool DelSmallClass(qint64 smallClassId, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return false;
    QSqlDatabase db = transaction.database();
    if (!readSmallClass(db, smallClassId, error))
        return fail(error, notFound(QStringLiteral("No small class %1").arg(smallClassId)));
    QSqlQuery q(db);
    // SmallClass_Info can go first because the file and shadow steps select documents by
    // SmallClass_ID on Code_Info alone. That is also why Code_Info is deleted last.
    if (!runQuery(q, QStringLiteral("DELETE FROM SmallClass_Info WHERE SmallClass_ID = ?"), {smallClassId}, error) ||
        !DelSmallClassFiles(db, smallClassId, error) ||
        !runQuery(q, QStringLiteral("DELETE FROM Code_Info WHERE SmallClass_ID = ?"), {smallClassId}, error))
        return false;
    return transaction.commit(error);
}

QStringList ClassNames(StoreError* error)
{
    return names(QStringLiteral("SELECT Class_Name FROM Class_Info ORDER BY Class_Name"), error);
}

QStringList SmallClassNames(StoreError* error)
{
    return names(QStringLiteral("SELECT SmallClass_Name FROM SmallClass_Info ORDER BY SmallClass_Name"), error);
}

} // namespace store
