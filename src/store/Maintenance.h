#pragma once

#include "store/StoreError.h"

#include <QString>

namespace store {

// `CleanData`: removes orphans in one transaction: attachments (other than stored icons) of missing
// documents, documents of missing small or big classes, small classes of missing big classes.
bool CleanData(StoreError* error = nullptr);

enum class CompactOutcome {
    Done,    // `Msg_CompactDone`
    BadPath, // `Msg_CompactBadPath`: no file at the path; nothing touched
    Failed,  // the database is as it was; see the error
};

// `CompactDataFile`: writes a compact copy beside the database and puts it in place atomically. When the
// program's connection is on that file it is closed for the swap and opened again.
CompactOutcome CompactDataFile(const QString& path, StoreError* error = nullptr);

} // namespace store
