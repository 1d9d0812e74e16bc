#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <optional>

namespace store {

// One catalogue operation = one transaction: anything not committed is rolled back when this goes.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begin(StoreError* error);
    bool commit(StoreError* error);

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

// The opening of every catalogue operation: the program's connection with a transaction begun on it.
class MainTransaction
{
public:
    explicit MainTransaction(StoreError* error);

    bool isOpen() const { return m_transaction.has_value(); }
    QSqlDatabase database() const { return m_db; }
    bool commit(StoreError* error) { return m_transaction->commit(error); }

private:
    QSqlDatabase m_db;
    std::optional<Transaction> m_transaction;
};

} // namespace store
