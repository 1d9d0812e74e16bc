#pragma once

#include <QString>

class QSqlError;

namespace store {

enum class StoreErrorKind {
    None,
    NotOpen,         // no database connection
    FileMissing,     // a path names no file
    NotFound,        // no row with that id or name
    Duplicate,       // a unique name or id exists already (SQLite 1555 / 2067)
    TooLong,         // a typed text is longer than its column allows
    MissingTable,    // the file lacks one of our tables
    MissingColumn,   // a table lacks one of our columns
    InvalidArgument, // bad input from the caller
    Sql,             // any other SQLite failure (code and text kept)
    File,            // a file operation failed
};

// Failure of a store operation: what went wrong, SQLite's own code (0 when none) and a readable text.
struct StoreError
{
    StoreErrorKind kind = StoreErrorKind::None;
    int sqliteCode = 0;
    QString text;

    bool isError() const { return kind != StoreErrorKind::None; }
    static StoreError make(StoreErrorKind kind, const QString& text, int sqliteCode = 0)
    {
        return StoreError{kind, sqliteCode, text};
    }
    // Classifies a Qt SQL error by its SQLite (extended) code and message.
    static StoreError fromSql(const QSqlError& error);
};

// Stores `error` in `out` when the caller asked for it; returns false so failures read `return fail(...)`.
bool fail(StoreError* out, const StoreError& error);

} // namespace store
