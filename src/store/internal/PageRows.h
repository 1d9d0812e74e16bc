#pragma once

#include "store/DocumentList.h"
#include "store/StoreError.h"

#include <QList>
#include <QSqlDatabase>

namespace store {

// The rows of `count` hits from `first` on, in list order.
StoreResult<QList<CodeListRow>> pageRows(QSqlDatabase db, const QList<DocumentId>& hits, qsizetype first,
                                         qsizetype count);
// The refusal of a page size below 1.
StoreError badPageSize(qint64 pageSize);

} // namespace store
