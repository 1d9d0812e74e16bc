#pragma once

#include "store/StoreError.h"

#include <QString>

namespace store {

// `IsSameOwner`: compares the owner names (first row of `test`) of the current database file and
// another one; true means the import may go on. True when they are equal (case counts), when the other's
// is empty, or when either is Null. Fails when either file cannot be read.
StoreResult<bool> IsSameOwner(const QString& currentPath, const QString& otherPath);

} // namespace store
