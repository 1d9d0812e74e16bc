/*
 * Turns failures of Qt's SQL driver and of SQLite's C interface into store errors, and wraps Qt's
 * prepare, bind and run steps so that each failure comes back as a StoreStatus. Every error passes
 * through classified, which picks a StoreErrorKind by numeric code first and by message text last.
 * The query overload also takes the raw sqlite3 handle out of the driver, so that a write past the
 * file-size limit can be told from other write failures.
 */
#include "store/sqlite/Sql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

#include <cerrno>

namespace store {

bool writtenPastFileSizeLimit(sqlite3* db, int code)
{
    // SQLite keeps on the connection the system's error number of its last read or write that failed. Such a write
    // fails as a write, not as a full disk.
    return db && (code & 0xff) == SQLITE_IOERR && sqlite3_system_errno(db) == EFBIG;
}

namespace {

// The checks run in a fixed order and the first match wins: the file-size case needs both a number
// and a handle, then come exact codes, then primary codes, and only what matches none of these is
// sorted by its message. Code 0 is stored when the native code was not a number.
StoreError classified(int code, const QString& text, bool isNumber, sqlite3* db = nullptr)
{
    StoreErrorKind kind = StoreErrorKind::Sql;
    // An extended code carries its primary code in its low byte, so every BUSY variant reads as 5
    // here.
    const int primary = code & 0xff;
    if (isNumber && writtenPastFileSizeLimit(db, code))
        kind = StoreErrorKind::FileTooLarge;
    else if (code == 1555 || code == 2067)
        kind = StoreErrorKind::Duplicate;
    else if (code == 275) // our only CHECK constraints are the length limits of typed texts
        kind = StoreErrorKind::TooLong;
    else if (primary == 5 || primary == 6) // SQLITE_BUSY, SQLITE_LOCKED
        kind = StoreErrorKind::Busy;
    else if (primary == 9) // SQLITE_INTERRUPT: only a cancelled job interrupts a statement
        kind = StoreErrorKind::Cancelled;
    else if (primary == 8) // SQLITE_READONLY
        kind = StoreErrorKind::ReadOnly;
    else if (text.contains(QLatin1String("no such table")))
        kind = StoreErrorKind::MissingTable;
    else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
        kind = StoreErrorKind::MissingColumn;
    return storeError(kind, text, isNumber ? code : 0);
}

} // namespace

StoreError sqlError(const QSqlError& error)
{
    bool isNumber = false;
    // The driver gives its native code as a string; one that does not parse leaves isNumber false
    // and code 0, so none of the code-based cases match.
    const int code = error.nativeErrorCode().toInt(&isNumber);
    return classified(code, error.databaseText().isEmpty() ? error.text() : error.databaseText(), isNumber);
}

StoreError sqlError(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    // The QSQLITE driver's handle is a QVariant holding a sqlite3*; checking the type name keeps
    // another driver's handle from being cast, and then db stays null and FileTooLarge cannot be
    // chosen.
    const QVariant handle = query.driver() ? query.driver()->handle() : QVariant();
    sqlite3* db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3* const*>(handle.constData())
                      : nullptr;
    return classified(code, error.databaseText().isEmpty() ? error.text() : error.databaseText(), isNumber, db);
}

StoreError sqliteError(sqlite3* db)
{
    return classified(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), true, db);
}

StoreStatus prepareQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values)
{
    // Set before the query runs, as Qt requires; a forward-only query keeps no rows it has passed.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return sqlError(query);
    // Binding is positional: the values fill the placeholders left to right, so their order must
    // match the text.
    for (const QVariant& value : values)
        query.addBindValue(value);
    return {};
}

StoreStatus execPrepared(QSqlQuery& query)
{
    if (!query.exec())
        return sqlError(query);
    return {};
}

StoreStatus runQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values)
{
    // A failed prepare is returned as it is, and exec is not attempted.
    if (auto prepared = prepareQuery(query, sql, values); !prepared)
        return prepared;
    return execPrepared(query);
}

StoreStatus rowsEnded(const QSqlQuery& query)
{
    // next() returns false both after the last row and at a failed step; only lastError tells the
    // two apart.
    if (query.lastError().isValid())
        return sqlError(query);
    return {};
}

bool writesAhead(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal") == 0;
    // Finalizing a null statement is a no-op, so this runs on every path.
    sqlite3_finalize(statement);
    return wal;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace store
