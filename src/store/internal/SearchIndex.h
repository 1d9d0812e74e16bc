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
StoreResult<bool> searchTextsComplete(QSqlDatabase db);
// Fills the missing shadows and drops those whose document is gone, inside the caller's transaction.
StoreStatus rebuildMissingShadows(QSqlDatabase db, JobProgress& progress);

// Before a bulk deletion: the shadows of the documents selected by `codeIdQuery` (a SELECT of Code_IDs
// with `values` bound) keep their index entries, which searches ignore, instead of being re-read.
StoreStatus markShadowsStale(QSqlDatabase db, const QString& codeIdQuery, const QVariantList& values);
StoreResult<bool> hasStaleIndexEntries(QSqlDatabase db);
// Drops the entries left by bulk deletions by rebuilding the index, inside the caller's transaction.
StoreStatus purgeStaleIndexEntries(QSqlDatabase db);

} // namespace store
