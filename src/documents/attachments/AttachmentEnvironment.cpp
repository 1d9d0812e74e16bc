#include "documents/attachments/AttachmentEnvironment.h"

namespace documents {

AttachmentEnvironment defaultAttachmentEnvironment()
{
    return {}; // TEMPORARY until the store repository exists
}

} // namespace documents
