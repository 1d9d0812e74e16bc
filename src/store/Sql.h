#pragma once

#include "store/StoreError.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>

namespace store {

// Prepares `sql` and binds `values` in order; the statement texts are fixed, values never enter them.
bool prepareQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values, StoreError* error);
// Prepares, binds and runs.
bool runQuery(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values, StoreError* error);
// Runs a prepared query, mapping its failure.
bool execPrepared(QSqlQuery& query, StoreError* error);

// After a loop over next(): false with the error when the rows stopped at a failure (a damaged page) rather
// than at their end.
bool rowsEnded(const QSqlQuery& query, StoreError* error);

// Null reads as "".
QString textOf(const QVariant& value);

} // namespace store
