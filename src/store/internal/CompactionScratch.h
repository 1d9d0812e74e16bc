#pragma once

#include <QString>

namespace store {

// What a compaction writes beside a library (the compact copy, after the swap the old file under the copy's
// name) belongs to that compaction while it runs, in this process or in another: it holds a lock file
// beside the library from the moment it clears older scratch until the old file is gone. Only scratch that
// nobody holds is removed. `path` is the library's, links followed.
namespace CompactionScratch {

// Takes the scratch for a compaction of this process and removes what an interrupted one left. False when
// another compaction of the file holds it.
bool claim(const QString& path);
// Gives the claim up: the copy is in place and the old file removed, or the copy was thrown away.
void release(const QString& path);
// Removes what an interrupted compaction left, unless a running compaction holds it.
void removeLeftovers(const QString& path);
// Where the copy is written.
QString copyPath(const QString& path);
// The library whose copy is at `copy`.
QString libraryOfCopy(const QString& copy);

} // namespace CompactionScratch

} // namespace store
