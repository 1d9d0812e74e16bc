#pragma once

#include "store/StoreError.h"

#include <QString>

namespace store {

class Library;

// The program's library: its one connection to the current database (`DataBaseName`), opened at start.
// The store's free functions named after the program's commands (FillCodeList, AddCodeContent, ...) work on
// it; windows may also be handed `library()` itself.
class MainConnection
{
public:
    // Refuses a path without a file: SQLite would silently create an empty database there. Opening does
    // not fill missing search texts: see Library::searchTextsComplete.
    static StoreStatus open(const QString& path);
    static void close();
    static bool isOpen();
    static QString path();
    static Library& library();
};

} // namespace store
