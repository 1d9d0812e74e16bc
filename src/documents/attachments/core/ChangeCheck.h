#pragma once

#include "documents/attachments/core/AttachmentError.h"

#include <QString>

namespace documents {

class FileOpener;

enum class EditOutcome {
    Unchanged,
    Changed,
    Deleted, // the copy was removed while it was open: there is nothing to store back
};

// Opens the extracted copy at `path` for editing and tells whether it changed meanwhile, by its CRC-32 before
// and after. NoProgram when the opener could start nothing; File when the copy cannot be read.
AttachmentResult<EditOutcome> editAndCompare(const QString& path, FileOpener& opener);

} // namespace documents
