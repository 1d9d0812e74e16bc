#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

namespace store {

// Creates a new database file with its tables. `path` is replaced by the free name actually used
// (`GetFreeFileName`: x.db, else x0.db, x1.db, ...). On failure no file is left behind.
bool NewDataBase(QString* path, StoreError* error = nullptr);
// Creates the five tables (and the search shadow) in an empty database file.
bool CreateTables(const QString& path, StoreError* error = nullptr);
// Writes the default owner row ('Ravelo', 'Home.ico') into the file at `path`.
bool AddDefaultUser(const QString& path, StoreError* error = nullptr);
// Adds a missing `test` table with the default owner row to the current database.
bool CreateTestTable(StoreError* error = nullptr);
// Brings an older `tab_file` (without `file_type`) of the current database up to date; a no-op when current.
bool UpgradeFileTable(StoreError* error = nullptr);

bool hasTable(const QSqlDatabase& db, const QString& table);
bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

// Indexes of the document lists, the plain-text shadow of the bodies and its trigram index; creates
// what is missing and fills shadows that other writers left out.
bool ensureSearchSupport(QSqlDatabase db, StoreError* error);

} // namespace store
