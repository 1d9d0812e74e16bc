#pragma once

#include "store/DataBaseTest.h"
#include "store/sqlite/ScopedConnection.h"

namespace store {

// The database test over a connection that waits at most `busyTimeoutMs` for another program's lock
// (-1: the driver's default).
DataBaseTestResult testDataBase(const QString& path, bool report, ScopedConnection::Access access,
                                int busyTimeoutMs = -1);

// The database test a library file must pass before anything may write to it (the program's connection,
// a compaction): opening for writing would give a zero-byte file a header and rewrite the header counters
// of a file that is not ours. The error names the file.
StoreStatus checkBeforeOpening(const QString& path);

} // namespace store
