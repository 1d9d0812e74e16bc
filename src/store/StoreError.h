#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace store {

enum class StoreErrorKind {
    None,
    NotOpen,         // no database connection
    FileMissing,     // a path names no file
    NotFound,        // no row with that id or name
    Duplicate,       // a unique name or id exists already (SQLite 1555 / 2067)
    TooLong,         // a typed text is longer than its column allows
    MissingTable,    // the file lacks one of our tables
    MissingColumn,   // a table lacks one of our columns
    InvalidArgument, // bad input from the caller
    Sql,             // any other SQLite failure (code and text kept)
    File,            // a file operation failed
    Busy,            // another connection holds the write lock
    ReadOnly,        // the user may not write the file or its folder
    Cancelled,       // the user stopped a long job; nothing was changed but derived search texts it kept
    IndexBuilding,   // the search texts are still being built: a body search cannot answer yet
    Replaced,        // the path no longer names the open file: another program replaced, moved or removed it
    FileTooLarge,    // a write would take a file past the largest size the system lets this program write (EFBIG)
};

// Why a store call failed: kind, SQLite's own code (0 when none) and a readable text.
using StoreError = base::Failure<StoreErrorKind>;

// What every fallible store call returns.
template <typename T> using StoreResult = base::Result<T, StoreErrorKind>;
using StoreStatus = base::Result<void, StoreErrorKind>;

inline StoreError storeError(StoreErrorKind kind, QString text, int code = 0)
{
    return StoreError{kind, std::move(text), code};
}

} // namespace store
