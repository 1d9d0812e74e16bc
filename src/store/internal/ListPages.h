#pragma once

#include "store/DocumentList.h"
#include "store/StoreError.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>

class QSqlQuery;

namespace store {

// Pages of the document list: of a category, of a search's listing and of the hits a search found.

// Page `page` of the documents of Code_Info that `where` (bound with `values`) selects, with the figures of the
// whole listing. Listings that an index answers count first; one that must scan the bodies (`countInPass`)
// counts its matches in the same pass that finds the page, so the scan runs once. `countAll`: the figures
// hold the library's count too.
StoreResult<CodePage> listPage(QSqlDatabase db, const QString& where, const QVariantList& values, qint64 page,
                               qint64 pageSize, bool countAll, bool countInPass);
// The documents of a category or of the whole library (FillCodeList).
StoreResult<CodePage> listCodes(QSqlDatabase db, const ListScope& scope, qint64 page, qint64 pageSize);
// Page `page` (from 1) of hits in list order, with the figures of the whole list.
StoreResult<CodePage> pageOfHits(QSqlDatabase db, const QList<DocumentId>& hits, qint64 page, qint64 pageSize);
// The rows of `count` hits from `first` on, in list order.
StoreResult<QList<CodeListRow>> pageRows(QSqlDatabase db, const QList<DocumentId>& hits, qsizetype first,
                                         qsizetype count);
// The refusal of a page size below 1.
StoreError badPageSize(qint64 pageSize);
// Binds `values` in order to the prepared `q`.
void bindValues(QSqlQuery& q, const QVariantList& values);

} // namespace store
