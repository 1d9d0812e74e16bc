#include "store/sqlite/SqliteSetup.h"

#include <sqlite3.h>

namespace store {

bool setUpSqlite(bool countMemory)
{
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, countMemory ? 1 : 0) != SQLITE_OK || sqlite3_initialize() != SQLITE_OK)
        return false;
    // An allocation shows in the statistics exactly when they are kept.
    void* probe = sqlite3_malloc(64);
    const bool counted = sqlite3_memory_used() > 0;
    sqlite3_free(probe);
    return probe && counted == countMemory;
}

} // namespace store
