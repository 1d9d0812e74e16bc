#pragma once

#include "store/StoreError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace store {

bool hasTable(const QSqlDatabase& db, const QString& table);
bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

// Creates the indexes of the document lists, the plain-text shadow table of the bodies and its trigram
// index where they are missing. Schema only: filling missing shadows is the rebuild job's.
StoreStatus ensureSearchSupport(QSqlDatabase db);

// Creates the mark of issued document ids where it is missing (a file written before it existed).
StoreStatus ensureIdMark(QSqlDatabase db, const QDateTime& now);

// The table of the connection check, with the default user, inside the caller's transaction.
StoreStatus createTestTable(QSqlDatabase db);

} // namespace store
