#pragma once

#include "documents/attachments/core/AttachmentService.h"

namespace documents {

class AttachmentRepository;
class FileOpener;

// Where the attachment windows get their rows, open their files and write their copies. The program uses
// defaultAttachmentEnvironment(); tests give their own.
struct AttachmentEnvironment
{
    AttachmentRepository* repository = nullptr;
    FileOpener* opener = nullptr;
    AttachmentPlaces places;
};

// The current database, the desktop's handlers, the program folder and its working folder data/temp/ (which
// stands elsewhere when data/ may not be written).
AttachmentEnvironment defaultAttachmentEnvironment();

} // namespace documents
