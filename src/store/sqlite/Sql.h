#pragma once

#include "store/StoreError.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>

class QSqlError;
struct sqlite3;

namespace store {

// Classifies a Qt SQL error by its SQLite (extended) code and message.
StoreError sqlError(const QSqlError& error);
// The same for the last error of `query`, with what its connection knows of the system's part in it.
StoreError sqlError(const QSqlQuery& query);
// The same for the last failure on a connection used through SQLite's own interface.
StoreError sqliteError(sqlite3* db);
// Whether the failure `code` on `db` was a write that would have taken a file past the largest size the system lets
// this program write (EFBIG: the file-size limit, ulimit -f, or the file system's own).
bool writtenPastFileSizeLimit(sqlite3* db, int code);

// Prepares `sql` and binds `values` in order; the statement texts are fixed, values never enter them.
StoreStatus prepareQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values = {});
// Runs a prepared query, mapping its failure.
StoreStatus execPrepared(QSqlQuery& query);
// Prepares, binds and runs.
StoreStatus runQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values = {});

// After a loop over next(): the failure when the rows stopped at one (a damaged page) rather than at
// their end.
StoreStatus rowsEnded(const QSqlQuery& query);

// Whether the connection's file is in write-ahead mode now.
bool writesAhead(sqlite3* db);

// Null reads as "".
QString textOf(const QVariant& value);

} // namespace store
