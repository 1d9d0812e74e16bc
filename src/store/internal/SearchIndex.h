#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace store {

class JobProgress;

// Writes the plain-text shadow of one body (inside the caller's transaction).
StoreStatus writeShadow(QSqlDatabase db, const QString& codeId, const QString& body);

// True when every document has its shadow (other writers, an import or an older file, may leave them out).
StoreResult<bool> shadowsComplete(QSqlDatabase db);
// Fills the missing shadows and drops those whose document is gone, inside the caller's transaction; the
// value is the number of shadows written. `stepsAfter` counts the work that follows in the same job, for the
// total it reports.
StoreResult<qint64> rebuildMissingShadows(QSqlDatabase db, JobProgress& progress, qint64 stepsAfter = 0);

// The short-term index is complete when no shadow waits for it (Code_Text_Unindexed: the shadows that
// existed before the index did).
StoreResult<bool> shortIndexComplete(QSqlDatabase db);
StoreResult<qint64> unindexedCount(QSqlDatabase db);
// Puts up to `batch` waiting shadows, lowest ids first, into the short-term index, inside the caller's
// transaction; the value is how many. Progress goes on from `doneBefore` of `total`.
StoreResult<qint64> indexShadowBatch(QSqlDatabase db, JobProgress& progress, qint64 batch, qint64 doneBefore,
                                     qint64 total);

// Before a bulk deletion: the shadows of the documents selected by `codeIdQuery` (a SELECT of Code_IDs
// with `values` bound) keep their index entries, which searches ignore, instead of being re-read.
StoreStatus markShadowsStale(QSqlDatabase db, const QString& codeIdQuery, const QVariantList& values);
StoreResult<bool> hasStaleIndexEntries(QSqlDatabase db);
// Drops the entries left by bulk deletions by rebuilding both indexes, inside the caller's transaction; the
// short-term index is complete afterwards.
StoreStatus purgeStaleIndexEntries(QSqlDatabase db);

} // namespace store
