#pragma once

#include "StoreError.h"

#include <QSqlDatabase>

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

} // namespace store
