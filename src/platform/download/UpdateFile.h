#pragma once

#include "platform/base/Result.h"
#include "platform/download/Version.h"

#include <QString>

namespace download {

// What the published description file announces.
struct UpdateNotice
{
    Version version;
    QString versionText; // "2.3.1": the parts that count, as the notice shows them
    QString date;        // free text, shown unchanged
    QString description; // free text, shown as plain text
};

enum class UpdateFileError {
    Unreadable,
    BadVersion, // no section "File 01", no UpdateVersion, or one that is not four numbers
};

// Reads the description file as INI: section "File 01", keys UpdateVersion, UpdateDate and Description.
base::Result<UpdateNotice, UpdateFileError> readUpdateFile(const QString& path);

} // namespace download
