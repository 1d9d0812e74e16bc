#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"
#include "store/search/SearchHost.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace store {

class JobProgress;

// Whether every document has its search text and the short-term index has read them all.
StoreResult<bool> searchTextsCompleteIn(QSqlDatabase db);
// The rebuild of the search texts and their indexes on the library's connection, in committed batches of
// about `batchBytes` of rich text (see Library::rebuildSearchTexts).
StoreStatus rebuildSearchTextsOf(const SearchHost& library, base::Progress& progress, qint64 batchBytes);

// Writes the plain-text shadow of one body (inside the caller's transaction).
StoreStatus writeShadow(QSqlDatabase db, const QString& codeId, const QString& body);
// The same for a body as the UTF-8 it is stored in.
StoreStatus writeShadow(QSqlDatabase db, const QString& codeId, QByteArrayView body);

// True when every document has its shadow (other writers, an import or an older file, may leave them out).
StoreResult<bool> shadowsComplete(QSqlDatabase db);
// The shadows the short-term index has yet to read (Code_Text_Short_Build): those of a library from before
// the index, ids done < id <= last.
struct PendingShadows
{
    qint64 done = 0;
    qint64 last = 0;
};
StoreResult<std::optional<PendingShadows>> pendingShadows(QSqlDatabase db);
StoreResult<bool> shortIndexComplete(QSqlDatabase db);
// True when the term (a quoted phrase of the short-term index) is in more than an eighth of the texts.
StoreResult<bool> isCommonShortTerm(QSqlDatabase db, const QString& phrase);
// Puts the next `batch` pending shadows, lowest ids first, into the short-term index, inside the caller's
// transaction; true when none is left. Progress is stepOffset + the shadow's id, of `total`.
StoreResult<bool> indexShadowBatch(QSqlDatabase db, JobProgress& progress, qint64 batch, qint64 stepOffset,
                                   qint64 total);

// Before a bulk deletion: the shadows of the documents selected by `codeIdQuery` (a SELECT of Code_IDs
// with `values` bound) keep their index entries, which searches ignore, instead of being re-read.
StoreStatus markShadowsStale(QSqlDatabase db, const QString& codeIdQuery, const QVariantList& values);
StoreResult<bool> hasStaleIndexEntries(QSqlDatabase db);
// Drops the entries left by bulk deletions by rebuilding both indexes, inside the caller's transaction; the
// short-term index is complete afterwards.
StoreStatus purgeStaleIndexEntries(QSqlDatabase db);

} // namespace store
