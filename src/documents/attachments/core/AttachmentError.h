#pragma once

#include "platform/base/Result.h"

namespace documents {

enum class AttachmentError {
    NotFound,    // no row with that id
    MissingFile, // a file or link target that is not there
    BadName,     // a stored name that cannot be used as a file name
    File,        // reading or writing a file failed
    Database,    // the store refused
    NotOpenable, // a target the desktop may not be given (a web link of another scheme)
    NoProgram,   // the desktop found nothing to open the file with
};

template <typename T> using AttachmentResult = base::Result<T, AttachmentError>;

} // namespace documents
