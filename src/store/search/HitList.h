#pragma once

#include "store/DocumentList.h"
#include "store/StoreError.h"

#include <QList>
#include <QSqlDatabase>

namespace store {

class JobProgress;
class ReaderPool;
struct SearchParts;

// Page `page` of a search's listing with the figures of every hit: its SQL on Code_Info, the index looked up
// for the body term, or every body read, counted in the same pass.
StoreResult<CodePage> findListPage(QSqlDatabase db, const SearchParts& parts, qint64 page, qint64 pageSize);

// Every hit of a search in list order. The body term's index is asked by the pieces chosen from its counts,
// shared with `readers` where that pays; for a body term alone, the listing is read beside a costly match,
// and the few matches of a rare one are looked up instead. Cancelled through `job`.
StoreResult<QList<DocumentId>> hitList(QSqlDatabase db, SearchParts& parts, ReaderPool* readers, JobProgress& job);

} // namespace store
