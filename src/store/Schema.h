#pragma once

#include "store/StoreError.h"

#include <QString>

namespace store {

// The user_version this build writes into a library: none. A higher one marks a library of a newer version.
inline constexpr int kLibraryVersion = 0;

// Creates a new database file with its tables; the value is the free name actually used
// (`GetFreeFileName`: x.db, else x0.db, x1.db, ...). On failure no file is left behind.
StoreResult<QString> NewDataBase(const QString& path);
// Creates the five tables (and the search shadow) in an empty database file.
StoreStatus CreateTables(const QString& path);
// Writes the default owner row ('Ravelo', 'Home.ico') into the file at `path`.
StoreStatus AddDefaultUser(const QString& path);
// Adds a missing `test` table with the default owner row to the current database.
StoreStatus CreateTestTable();
// Brings an older `tab_file` (without `file_type`) of the current database up to date; a no-op when current.
StoreStatus UpgradeFileTable();

} // namespace store
