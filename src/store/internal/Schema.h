#pragma once

#include "store/StoreError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace store {

bool hasTable(const QSqlDatabase& db, const QString& table);
bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

// What in a library of our schema only a newer version of the program writes: a user_version above
// kLibraryVersion ("user_version 2"), a table ("table X") or a column of one of our tables ("column T.C") that
// this build neither makes nor made earlier. Empty for every library this build or an earlier one wrote.
QStringList newerSchemaParts(const QSqlDatabase& db);

// Creates the indexes of the document lists, the plain-text shadow table of the bodies and its trigram
// index where they are missing. Schema only: filling missing shadows is the rebuild job's.
StoreStatus ensureSearchSupport(QSqlDatabase db);

// Creates the mark of issued document ids where it is missing (a file written before it existed).
StoreStatus ensureIdMark(QSqlDatabase db, const QDateTime& now);

// The table of the connection check, with the default user, inside the caller's transaction.
StoreStatus createTestTable(QSqlDatabase db);

} // namespace store
