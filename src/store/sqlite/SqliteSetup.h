#pragma once

namespace store {

// SQLite's settings for the whole process, made once at a program's start before any connection opens: its
// allocator asks for large pages for blocks of megabytes (base::preferLargePages), and whether it counts its
// memory (sqlite3_memory_used and its high-water mark). Counting takes one lock at
// every allocation of every connection, on which readers on several threads queue: the program and the
// benchmark leave it off; a test that measures SQLite's memory keeps it on. False when SQLite was in use
// already, or does not count as asked.
bool setUpSqlite(bool countMemory);

} // namespace store
