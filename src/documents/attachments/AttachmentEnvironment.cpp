#include "documents/attachments/AttachmentEnvironment.h"

#include "documents/attachments/DesktopOpener.h"
#include "documents/attachments/core/StoreAttachmentRepository.h"

#include "app/core/Helpers.h"

namespace documents {

AttachmentEnvironment defaultAttachmentEnvironment()
{
    // Both hold no state of their own: one of each serves every window.
    static StoreAttachmentRepository repository;
    static DesktopOpener opener;
    return {&repository, &opener, {app::GetAppPath(), app::GetWorkingFolder(QStringLiteral("data/temp"))}};
}

} // namespace documents
