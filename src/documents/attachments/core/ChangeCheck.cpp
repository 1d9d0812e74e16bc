/*
 * Tells whether an extracted copy was edited by taking its CRC before and after the opener
 * returns. A copy gone afterwards counts as Deleted; any other read failure is an error.
 */
#include "documents/attachments/core/ChangeCheck.h"

#include "documents/attachments/core/FileOpener.h"
#include "documents/attachments/core/clsCRC.h"

namespace documents {

AttachmentResult<EditOutcome> editAndCompare(const QString& path, FileOpener& opener)
{
    using Outcome = AttachmentResult<EditOutcome>;
    clsCRC crc;
    const auto before = crc.CalculateFile(path);
    if (!before)
        return Outcome::fail(AttachmentError::File, before.errorText());
    // The second checksum is taken only after openAndWait returns; if nothing could open the file,
    // NoProgram is reported without a second reading.
    if (!opener.openAndWait(path))
        return Outcome::fail(AttachmentError::NoProgram, QStringLiteral("Nothing could open %1").arg(path));
    const auto after = crc.CalculateFile(path);
    if (!after) {
        if (after.kind() == CrcError::Missing)
            return EditOutcome::Deleted;
        return Outcome::fail(AttachmentError::File, after.errorText());
    }
    // An empty file has no checksum; it counts as zero.
    return before->value_or(0) == after->value_or(0) ? EditOutcome::Unchanged : EditOutcome::Changed;
}

} // namespace documents
