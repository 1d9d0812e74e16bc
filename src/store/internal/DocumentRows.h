#pragma once

#include "store/Documents.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace store {

// Inserts one complete document row and its search shadow inside the caller's transaction, without
// touching counts. A time-stamp id above the mark of issued ids raises it, unless it lies far past `now`.
StoreStatus insertCodeRow(QSqlDatabase db, const CodeInfo& code, const QDateTime& now);
// The same with `body`, the UTF-8 it is stored in, in place of code.Code_Content.
StoreStatus insertCodeRow(QSqlDatabase db, const CodeInfo& code, const QDateTime& now, const QByteArray& body);

// The id for a new document: NewCodeId of `now`, or the next free second when taken (same 14-digit form),
// and never one at or below the file's mark of issued ids, so that a deleted document's id is not given
// to another (an editor still holding it would save over that one). The mark follows ids up to two days
// past the clock; one further on (a clock set wrong) is stepped round, never followed.
StoreResult<DocumentId> nextFreeCodeId(QSqlDatabase db, const QDateTime& now);

// Raises the mark to the documents' ids, for a file that had no mark (ids deleted before are not known,
// those of the documents it holds are) and after rows were copied in whole.
StoreStatus raiseIdMarkToDocuments(QSqlDatabase db, const QDateTime& now);

// The current node text of a small class; NotFound when it is gone.
StoreResult<SmallClassCaption> readSmallClassCaption(QSqlDatabase db, SmallClassId smallClassId);

} // namespace store
