#pragma once

#include "app/core/LibraryClaim.h"
#include "store/DataBaseTest.h"

#include <QString>

namespace app {

// How the start opens the configured library.
enum class LibraryAccess {
    ReadWrite,
    NewerVersion,   // a newer version made it: this one would change what it does not know
    FolderReadOnly, // its folder may not be written, where SQLite keeps the journal of every change
    FileReadOnly,   // the file itself may not be written
};

// The access the start's test of a library of ours leaves the program.
LibraryAccess libraryAccess(const store::DataBaseTestResult& tested);

// What the user is told of a file at `path` that is not a usable library: which file, and why, in the interface
// language.
QString unusableLibraryText(const QString& path, const store::DataBaseTestResult& tested);

// The notice of a library opened read-only, and why; empty for ReadWrite.
QString readOnlyLibraryNotice(const QString& path, LibraryAccess access, const store::DataBaseTestResult& tested);

// What a start is told of a library that another program has open and that could not be asked for its window, or
// whose claim could not be taken or tested: which library, and why.
QString libraryOpenElsewhereText(const QString& path, const ClaimResult& claim);

} // namespace app
