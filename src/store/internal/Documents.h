#pragma once

#include "store/Documents.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace store {

// Inserts one complete document row and its search shadow inside the caller's transaction, without
// touching counts.
StoreStatus insertCodeRow(QSqlDatabase db, const CodeInfo& code);

// The id for a new document: NewCodeId of `now`, or the next free second when taken (same 14-digit form).
StoreResult<DocumentId> nextFreeCodeId(QSqlDatabase db, const QDateTime& now);

// The current node text of a small class; NotFound when it is gone.
StoreResult<SmallClassCaption> readSmallClassCaption(QSqlDatabase db, SmallClassId smallClassId);

} // namespace store
