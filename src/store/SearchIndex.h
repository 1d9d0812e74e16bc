#pragma once

#include "StoreError.h"

#include <QSqlDatabase>
#include <QString>

namespace store {

// Writes the plain-text shadow of one body (inside the caller's transaction).
bool writeShadow(QSqlDatabase db, const QString& codeId, const QString& body, StoreError* error);
// Fills the shadows of bodies written by code that does not keep them (an import, an older file),
// and drops shadows whose document is gone. Cheap when nothing is missing.
bool rebuildMissingShadows(QSqlDatabase db, StoreError* error);

} // namespace store
