#pragma once

#include "store/DocumentList.h"
#include "store/StoreError.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <optional>

namespace store {

class ReaderPool;

// Page 1 of a search before its count, its rows those of page 1 of the whole hit list; none past the
// deadline, or for a search that reads every body (see Library::firstHitPage). The listing's documents are
// checked in list order while the hits so far promise to fill the page soon, else the index gives every match,
// and `readers` share its work where that pays. `shadowsComplete`: whether every document has its search text.
StoreResult<std::optional<FirstHitPage>> findFirstPage(QSqlDatabase db, const SearchCriteria& criteria,
                                                       bool shadowsComplete, qint64 pageSize, qint64 checkAtMost,
                                                       QDeadlineTimer deadline, ReaderPool* readers);

} // namespace store
