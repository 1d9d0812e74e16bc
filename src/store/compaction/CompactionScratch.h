#pragma once

#include <QString>

namespace store {

// What a compaction writes beside a library (the compact copy) belongs to that compaction while it runs, in
// this process or in another: it holds a lock file beside the library from the moment it clears older
// scratch until the copy is gone. Only scratch that nobody holds is removed, and so is a lock file that
// nobody holds, even one this user may not open (left by a run under another account). `path` is the
// library's, links followed.
namespace CompactionScratch {

// Takes the scratch for a compaction of this process and removes what an interrupted one left. False when
// another compaction of the file holds it, in this process or in another.
bool claim(const QString& path);
// Gives the claim up: the copy is gone.
void release(const QString& path);
// Removes what an interrupted compaction left, unless a running compaction holds it.
void removeLeftovers(const QString& path);
// Where the copy is written.
QString copyPath(const QString& path);

} // namespace CompactionScratch

} // namespace store
