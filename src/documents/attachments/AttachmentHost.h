#pragma once

#include <QString>

namespace documents {

// What the attachment panel needs to know of the open document, asked at the moment of each command.
class AttachmentHost
{
public:
    virtual ~AttachmentHost() = default;
    // The open document's Code_ID (the title box's tag); "" for a new document not saved yet.
    virtual QString attachmentCodeId() const = 0;
    // True once attachments may be added: a document opened from the list, or a new one after its first
    // save (the stored mark is not empty).
    virtual bool attachmentsAllowed() const = 0;
};

} // namespace documents
