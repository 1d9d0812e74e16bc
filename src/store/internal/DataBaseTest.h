#pragma once

#include "store/DataBaseTest.h"
#include "store/internal/ScopedConnection.h"

namespace store {

// The database test over a connection that waits at most `busyTimeoutMs` for another program's lock
// (-1: the driver's default).
DataBaseTestResult testDataBase(const QString& path, bool report, ScopedConnection::Access access,
                                int busyTimeoutMs = -1);

} // namespace store
