#pragma once

#include "store/StoreError.h"
#include "store/Transaction.h"

#include <functional>

namespace store {

class ScopedConnection;

// What the search engine asks of the library that owns it.
struct SearchHost
{
    std::function<const ScopedConnection*()> connection; // none while the library is closed
    std::function<bool()> inTransaction;
    std::function<StoreResult<Transaction>()> transaction;
};

} // namespace store
