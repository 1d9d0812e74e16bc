#include "store/Transaction.h"

#include "store/Connection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

Transaction::Transaction(QSqlDatabase db)
    : m_db(db)
{
}

Transaction::~Transaction()
{
    if (m_active)
        m_db.rollback();
}

bool Transaction::begin(StoreError* error)
{
    // IMMEDIATE takes the write lock now, so a busy file fails here rather than half way through.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(error, StoreError::fromSql(q.lastError()));
    m_active = true;
    return true;
}

bool Transaction::commit(StoreError* error)
{
    if (!m_db.commit())
        return fail(error, StoreError::fromSql(m_db.lastError()));
    m_active = false;
    return true;
}

MainTransaction::MainTransaction(StoreError* error)
{
    if (!mainDatabase(&m_db, error))
        return;
    m_transaction.emplace(m_db);
    if (!m_transaction->begin(error))
        m_transaction.reset();
}

} // namespace store
