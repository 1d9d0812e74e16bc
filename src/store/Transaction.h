#pragma once

#include "store/StoreError.h"

namespace store {

class Library;

// A transaction on a library: the outermost one begins a real transaction, one begun inside it a
// savepoint, so that every store operation composes into its caller's transaction. Whatever is not
// committed when this object goes is rolled back. Transactions end innermost first.
class Transaction
{
public:
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // Makes the work part of the enclosing transaction, or permanent when there is none.
    StoreStatus commit();
    // Undoes the work done since this transaction began; the enclosing one goes on.
    void rollback();
    bool isActive() const { return m_library != nullptr; }

private:
    friend class Library;
    Transaction(Library* library, int level);

    Library* m_library = nullptr;
    int m_level = 0;
};

} // namespace store
