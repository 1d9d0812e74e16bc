/*
 * Reads and writes the start-up rows of a library: the owner row of `test` and the icons kept in
 * tab_file. Each call first gets the open connection and returns NotOpen when there is none. After
 * reading, it checks rowsEnded so that a failed read is not taken for an empty table.
 */
#include "store/StartupRows.h"

#include "store/Library.h"
#include "store/Records.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QSqlQuery>

namespace store {

namespace {

StoreResult<QSqlDatabase> databaseOf(const Library& library)
{
    if (!library.isOpen() || !library.connection())
        return storeError(StoreErrorKind::NotOpen, QStringLiteral("No database is open"));
    return library.connection()->database();
}

// Keeps SQL NULL apart from an empty text, which textOf would merge.
std::optional<QString> nullable(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

StoreResult<std::optional<OwnerRow>> readOwnerRow(Library& library)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    if (auto read = runQuery(q, QStringLiteral("SELECT temp_name, temp_txt, temp_show, temp_add FROM test LIMIT 1"));
        !read)
        return read.error();
    // No row means either an empty table, answered with nothing, or a failed read, answered with
    // the error.
    if (!q.next()) {
        if (auto ended = rowsEnded(q); !ended)
            return ended.error();
        return std::optional<OwnerRow>();
    }
    return std::optional<OwnerRow>(
        OwnerRow{textOf(q.value(0)), textOf(q.value(1)), nullable(q.value(2)), nullable(q.value(3))});
}

StoreStatus updateOwnerLogin(Library& library, const std::optional<QString>& tempAdd, const QString& tempShow)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    // A null string-typed value writes SQL NULL; the statement has no WHERE, so every row of
    // `test` is updated.
    const QVariant password = tempAdd ? QVariant(*tempAdd) : QVariant(QMetaType(QMetaType::QString));
    return runQuery(q, QStringLiteral("UPDATE test SET temp_add = ?, temp_show = ?"), {password, tempShow});
}

StoreResult<QList<StoredIcon>> readStoredIcons(Library& library)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    // A tab_file of an older version fails here with MissingColumn.
    QSqlQuery q(db.value());
    if (auto read = runQuery(q, QStringLiteral("SELECT file_cont, file_name FROM tab_file WHERE file_type = ?"),
                             {int(FileType_Icon)});
        !read)
        return read.error();
    QList<StoredIcon> icons;
    while (q.next())
        icons.append({textOf(q.value(1)), q.value(0).toByteArray()});
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return icons;
}

} // namespace store
