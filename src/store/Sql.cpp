/*
 * Thin wrappers around QSqlQuery that turn each Qt failure into a StoreError through fail and
 * report success as true; runQuery chains prepare and exec and stops at the first failure.
 */
#include "store/Sql.h"

#include <QSqlError>

namespace store {

bool prepareQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values, StoreError* error)
{
    // Set before prepare, since Qt takes it only before the query runs; rows are then read once,
    // in order.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return fail(error, StoreError::fromSql(query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    return true;
}

bool execPrepared(QSqlQuery& query, StoreError* error)
{
    if (!query.exec())
        return fail(error, StoreError::fromSql(query.lastError()));
    return true;
}

bool runQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values, StoreError* error)
{
    return prepareQuery(query, sql, values, error) && execPrepared(query, error);
}

bool rowsEnded(const QSqlQuery& query, StoreError* error)
{
    if (query.lastError().isValid())
        return fail(error, StoreError::fromSql(query.lastError()));
    return true;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace store
