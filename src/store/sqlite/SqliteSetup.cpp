#include "store/sqlite/SqliteSetup.h"

#include "platform/base/LargeBuffers.h"

#include <sqlite3.h>

namespace store {

namespace {

sqlite3_mem_methods systemAllocator;

// A block this large is a record or a value that holds a body with a photo, filled at once.
constexpr int LargeBlock = 4 << 20;

void* allocate(int bytes)
{
    void* block = systemAllocator.xMalloc(bytes);
    if (block && bytes >= LargeBlock)
        base::preferLargePages(block, bytes);
    return block;
}

void* reallocate(void* old, int bytes)
{
    void* block = systemAllocator.xRealloc(old, bytes);
    if (block && bytes >= LargeBlock)
        base::preferLargePages(block, bytes);
    return block;
}

} // namespace

bool setUpSqlite(bool countMemory)
{
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, countMemory ? 1 : 0) != SQLITE_OK)
        return false;
    // SQLite's own allocator, with large pages for large blocks; set up again after a shutdown, it stays ours.
    sqlite3_mem_methods methods;
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &methods) != SQLITE_OK)
        return false;
    if (methods.xMalloc != allocate)
        systemAllocator = methods;
    methods.xMalloc = allocate;
    methods.xRealloc = reallocate;
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK || sqlite3_initialize() != SQLITE_OK)
        return false;
    // An allocation shows in the statistics exactly when they are kept.
    void* probe = sqlite3_malloc(64);
    const bool counted = sqlite3_memory_used() > 0;
    sqlite3_free(probe);
    return probe && counted == countMemory;
}

} // namespace store
