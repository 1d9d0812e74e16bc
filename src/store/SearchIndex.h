#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace store {

// Writes the plain-text shadow of one body (inside the caller's transaction).
bool writeShadow(QSqlDatabase db, const QString& codeId, const QString& body, StoreError* error);
// Fills the shadows of bodies written by code that does not keep them (an import, an older file),
// and drops shadows whose document is gone. Cheap when nothing is missing.
bool rebuildMissingShadows(QSqlDatabase db, StoreError* error);

// Before a bulk deletion: the shadows of the documents selected by `codeIdQuery` (a SELECT of Code_IDs
// with one bound value) keep their index entries, which searches ignore, instead of being re-read.
bool markShadowsStale(QSqlDatabase db, const QString& codeIdQuery, const QVariant& value, StoreError* error);
// Drops the entries left by bulk deletions (rebuilds the index when there are any).
bool purgeStaleIndexEntries(QSqlDatabase db, StoreError* error);

} // namespace store
