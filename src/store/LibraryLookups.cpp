/*
 * Reads single documents, category ids and names, and the owner row from the open library. Each
 * read exists both as a Library method and as a free function that calls that method on
 * MainConnection::library(). Every Library method here first calls checkOpen and returns its error
 * unchanged. One-value lookups go through firstValue, and idOf or textOfRow then convert its
 * result, so that "no row" becomes an empty optional while a failed query stays an error.
 * loadCodeInfo alone uses a SQLite Statement on the raw handle, so that the body can be read with
 * readLongText by the row's rowid.
 */
#include "store/Lookups.h"

#include "platform/base/FileNames.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/Sql.h"
#include "store/sqlite/Statement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

// The first column of the first row, when there is a row.
StoreResult<std::optional<QVariant>> firstValue(QSqlDatabase db, const QString& sql,
                                                std::initializer_list<QVariant> values)
{
    QSqlQuery q(db);
    if (auto read = runQuery(q, sql, values); !read)
        return read.error();
    // No row gives an empty optional. rowsEnded is checked first, so that a failure while stepping
    // comes back as an error rather than being mistaken for "no row".
    if (!q.next()) {
        if (auto ended = rowsEnded(q); !ended)
            return ended.error();
        return std::optional<QVariant>();
    }
    return std::optional<QVariant>(q.value(0));
}

// Errors pass through and "no row" stays empty. Any value present is read with
// QVariant::toLongLong, so a NULL or non-numeric value gives Id(0) rather than an empty optional.
template <typename Id> StoreResult<std::optional<Id>> idOf(StoreResult<std::optional<QVariant>> value)
{
    if (!value)
        return value.error();
    if (!value.value())
        return std::optional<Id>();
    return std::optional<Id>(Id(value.value()->toLongLong()));
}

// Works like idOf, but converts the value with textOf. A row whose column is NULL still gives a
// present optional, so it stays distinct from "no row".
StoreResult<std::optional<QString>> textOfRow(StoreResult<std::optional<QVariant>> value)
{
    if (!value)
        return value.error();
    if (!value.value())
        return std::optional<QString>();
    return std::optional<QString>(textOf(*value.value()));
}

} // namespace

// The LEFT JOINs let a document whose class or small-class row is missing still load. If no
// Code_Info row has the id, the method returns NotFound.
StoreResult<LoadedCode> Library::loadCodeInfo(const DocumentId& codeId)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    // SQLite's own interface: the driver would hand a body with a photo over twice more, widened and copied.
    sqlite3* handle = sqliteHandle(database());
    // Column 5 holds only SQLite's type name for the body, and column 8 the rowid. The body itself
    // is read by rowid below, not through this statement.
    Statement q(handle,
                QStringLiteral("SELECT d.SmallClass_ID, d.Class_ID, d.Code_Title, d.Code_ID, d.Code_Keys, "
                               "typeof(d.Code_Content), c.Class_Name, s.SmallClass_Name, d.rowid FROM Code_Info d "
                               "LEFT JOIN Class_Info c ON c.Class_ID = d.Class_ID "
                               "LEFT JOIN SmallClass_Info s ON s.SmallClass_ID = d.SmallClass_ID "
                               "WHERE d.Code_ID = ?"));
    if (auto ready = q.prepared(); !ready)
        return ready.error();
    q.bindText(1, codeId.text());
    // A failed step is returned as an error. A false value means no row matched, and a true value
    // leaves the row's columns readable by index.
    const auto row = q.step();
    if (!row)
        return row.error();
    if (!row.value())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("No document %1").arg(codeId.text()));
    LoadedCode code;
    code.SmallClass_ID = SmallClassId(q.integer(0));
    code.Class_ID = ClassId(q.integer(1));
    code.Code_Title = q.text(2);
    code.Code_ID = DocumentId(q.text(3));
    code.Code_Keys = q.text(4);
    // Read while the row's read goes on, so that it is the same row.
    if (q.text(5) != QLatin1String("null")) {
        auto body = readLongText(handle, "Code_Info", "Code_Content", q.integer(8));
        if (!body)
            return body.error();
        // replace changes body in place and returns it, so every "</P>" becomes CR LF; for
        // example, "a</P>b" turns into "a\r\nb".
        code.Code_Content = body->replace(QLatin1String("</P>"), QLatin1String("\r\n"));
    }
    code.Class_Name = q.text(6);
    // The joined name is used only for a valid id. A document without a small class therefore gets
    // an empty name whatever the join returned.
    code.SmallClass_Name = code.SmallClass_ID.isValid() ? q.text(7) : QString();
    return code;
}

// Small classes come back ordered by SmallClass_ID. A big class with no small classes, or an
// unknown id, gives an empty list, not an error.
StoreResult<QList<SmallClassInfo>> Library::fillSmallClassCombo(ClassId classId)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    QSqlQuery q(database());
    if (auto read = runQuery(q,
                             QStringLiteral("SELECT SmallClass_ID, Class_ID, SmallClass_Name, Code_Num, Icon_Name "
                                            "FROM SmallClass_Info WHERE Class_ID = ? ORDER BY SmallClass_ID"),
                             {classId.value()});
        !read)
        return read.error();
    QList<SmallClassInfo> rows;
    while (q.next())
        rows.append(SmallClassInfo{SmallClassId(q.value(0).toLongLong()), ClassId(q.value(1).toLongLong()),
                                   textOf(q.value(2)), q.value(3).toLongLong(), textOf(q.value(4))});
    // A failure part way through the rows is returned as an error, not as a shortened list.
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return rows;
}

StoreResult<std::optional<ClassId>> Library::lookupClass(const QString& name)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return idOf<ClassId>(
        firstValue(database(), QStringLiteral("SELECT Class_ID FROM Class_Info WHERE Class_Name = ?"), {name}));
}

StoreResult<std::optional<QString>> Library::lookupClassName(ClassId id)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return textOfRow(
        firstValue(database(), QStringLiteral("SELECT Class_Name FROM Class_Info WHERE Class_ID = ?"), {id.value()}));
}

// Small-class names may repeat across big classes. With within, only that big class is searched;
// without it, the lowest SmallClass_ID of the name wins.
StoreResult<std::optional<SmallClassId>> Library::lookupSmallClass(const QString& name, std::optional<ClassId> within)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    if (within)
        return idOf<SmallClassId>(firstValue(database(),
                                             QStringLiteral("SELECT SmallClass_ID FROM SmallClass_Info "
                                                            "WHERE SmallClass_Name = ? AND Class_ID = ?"),
                                             {name, within->value()}));
    return idOf<SmallClassId>(firstValue(database(),
                                         QStringLiteral("SELECT SmallClass_ID FROM SmallClass_Info WHERE "
                                                        "SmallClass_Name = ? ORDER BY SmallClass_ID LIMIT 1"),
                                         {name}));
}

StoreResult<std::optional<QString>> Library::lookupSmallClassName(SmallClassId id)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    return textOfRow(firstValue(database(),
                                QStringLiteral("SELECT SmallClass_Name FROM SmallClass_Info WHERE SmallClass_ID = ?"),
                                {id.value()}));
}

// The body is read through the Qt driver, and "</P>" is left as it is. A NULL body still counts as
// found, and its text comes from textOf.
StoreResult<QString> Library::getContentPreview(const DocumentId& codeId)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    auto body = textOfRow(firstValue(database(), QStringLiteral("SELECT Code_Content FROM Code_Info WHERE Code_ID = ?"),
                                     {codeId.text()}));
    if (!body)
        return body.error();
    if (!body.value())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("No document %1").arg(codeId.text()));
    const QString& text = *body.value();
    // For example, a 25-character body gives its first 20 characters plus "...", 23 characters in
    // all. A body of exactly 20 characters is returned whole.
    return text.size() > 20 ? text.left(20) + QStringLiteral("...") : text;
}

// Both queries share one QSqlQuery, so the first result set is read to its end and checked with
// rowsEnded before q is run again.
StoreResult<ClassNameLists> Library::buildClassNameLists()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    ClassNameLists lists;
    QSqlQuery q(database());
    if (auto read = runQuery(q, QStringLiteral("SELECT Class_Name, Class_ID FROM Class_Info ORDER BY Class_Name"));
        !read)
        return read.error();
    while (q.next()) {
        const QString name = textOf(q.value(0));
        // classNames keeps one entry per row in name order, so a repeated name appears more than
        // once. The map keeps one name per id.
        lists.classes.insert(ClassId(q.value(1).toLongLong()), name);
        lists.classNames.append(name);
    }
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    // The inner join to Class_Info leaves out small classes whose Class_ID has no big class.
    if (auto read = runQuery(q, QStringLiteral("SELECT S.SmallClass_Name, S.SmallClass_ID FROM SmallClass_Info S, "
                                               "Class_Info C WHERE S.Class_ID = C.Class_ID"));
        !read)
        return read.error();
    while (q.next())
        lists.smallClasses.insert(SmallClassId(q.value(1).toLongLong()), textOf(q.value(0)));
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return lists;
}

// Only the row that LIMIT 1 returns is read. An empty test table gives NotFound.
StoreResult<UserInfo> Library::readUserInfo()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    QSqlQuery q(database());
    if (auto read = runQuery(q, QStringLiteral("SELECT temp_name, temp_txt, temp_show, temp_add FROM test LIMIT 1"));
        !read)
        return read.error();
    if (!q.next())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("The owner row is missing"));
    return UserInfo{textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3))};
}

// Gives 14 zero-padded digits: year, month, day, hour on a 24-hour clock, minute and second. Two
// calls within the same second return the same text.
QString NewCodeId(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString FileNameOfPath(const QString& path)
{
    return base::fileNameOfPath(path);
}

// Each free function from here on forwards to the matching Library method of
// MainConnection::library() and returns its result or error unchanged. The overloads by id map to
// the ...Name methods.
StoreResult<LoadedCode> LoadCodeInfo(const DocumentId& codeId)
{
    return MainConnection::library().loadCodeInfo(codeId);
}

StoreResult<QList<SmallClassInfo>> FillSmallClassCombo(ClassId classId)
{
    return MainConnection::library().fillSmallClassCombo(classId);
}

StoreResult<std::optional<ClassId>> LookupClass(const QString& name)
{
    return MainConnection::library().lookupClass(name);
}

StoreResult<std::optional<QString>> LookupClass(ClassId id)
{
    return MainConnection::library().lookupClassName(id);
}

StoreResult<std::optional<SmallClassId>> LookupSmallClass(const QString& name, std::optional<ClassId> within)
{
    return MainConnection::library().lookupSmallClass(name, within);
}

StoreResult<std::optional<QString>> LookupSmallClass(SmallClassId id)
{
    return MainConnection::library().lookupSmallClassName(id);
}

StoreResult<QString> GetContentPreview(const DocumentId& codeId)
{
    return MainConnection::library().getContentPreview(codeId);
}

StoreResult<ClassNameLists> BuildClassNameLists()
{
    return MainConnection::library().buildClassNameLists();
}

StoreResult<UserInfo> ReadUserInfo()
{
    return MainConnection::library().readUserInfo();
}

} // namespace store
