#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"
#include "store/search/SearchHost.h"

#include <QSqlDatabase>

namespace store {

// Whether every document has its search text and the short-term index has read them all.
StoreResult<bool> searchTextsCompleteIn(QSqlDatabase db);
// The rebuild of the search texts and their indexes on the library's connection, in committed batches of
// about `batchBytes` of rich text (see Library::rebuildSearchTexts).
StoreStatus rebuildSearchTextsOf(const SearchHost& library, base::Progress& progress, qint64 batchBytes);

} // namespace store
