/*
 * Maps a Qt SQL error to a StoreError, choosing the kind from the native code first and then from
 * the message text. fail stores an error for callers that pass an out pointer.
 */
#include "store/StoreError.h"

#include <QSqlError>

namespace store {

StoreError StoreError::fromSql(const QSqlError& error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    StoreErrorKind kind = StoreErrorKind::Sql;
    if (code == 1555 || code == 2067)
        kind = StoreErrorKind::Duplicate;
    else if (code == 275) // our only CHECK constraints are the length limits of typed texts
        kind = StoreErrorKind::TooLong;
    else if (text.contains(QLatin1String("no such table")))
        kind = StoreErrorKind::MissingTable;
    else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
        kind = StoreErrorKind::MissingColumn;
    // A native code that is not a number is stored as 0.
    return StoreError{kind, isNumber ? code : 0, text};
}

// Always returns false, so a caller can return it directly.
bool fail(StoreError* out, const StoreError& error)
{
    if (out)
        *out = error;
    return false;
}

} // namespace store
