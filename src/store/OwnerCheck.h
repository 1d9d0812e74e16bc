#pragma once

#include "store/StoreError.h"

#include <QString>

namespace store {

struct OwnerCheckResult
{
    bool sameOwner = false; // the import may go on
    StoreError error;       // set when either file could not be read (then sameOwner is false)
};

// `IsSameOwner`: compares the owner names (first row of `test`) of the current database file and
// another one. True when they are equal (case counts), when the other's is empty, or when either is Null.
OwnerCheckResult IsSameOwner(const QString& currentPath, const QString& otherPath);

} // namespace store
