#include "documents/attachments/EditedCopies.h"

#include "documents/attachments/AttachmentMessages.h"
#include "documents/attachments/core/AttachmentService.h"
#include "documents/attachments/core/ExtractedCopies.h"

#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "platform/base/FileNames.h"

namespace documents {

namespace {

enum class Settled { Stored, GivenUp, Kept };

// Asks about one edited copy and does what the person answers. A copy that is kept, or that cannot be stored,
// is no longer the program's to remove.
Settled settle(QWidget* parent, AttachmentService& service, const ExtractedCopy& copy, const QString& location,
               std::optional<AttachmentRow>* storedAs = nullptr)
{
    const QString question = base::fileNameOfPath(copy.path) + QLatin1Char('\n') + app::LS(Str::Msg_FileChangedUpdate);
    const controls::MsgAnswer answer = controls::msgBox(parent, question, controls::MsgButtons::YesNoCancel,
                                                        controls::MsgIcon::Question, QStringLiteral("Ravelo"));
    ExtractedCopies& copies = ExtractedCopies::instance();
    if (answer == controls::MsgAnswer::No) {
        copies.declined(copy.path);
        return Settled::GivenUp;
    }
    if (answer != controls::MsgAnswer::Yes) {
        copies.keep(copy.path);
        return Settled::Kept;
    }
    const AttachmentResult<AttachmentRow> stored = service.storeCopyBack(copy);
    if (!stored) {
        copies.keep(copy.path);
        reportAttachmentFailure(parent, location, stored.error());
        return Settled::Kept;
    }
    if (storedAs)
        *storedAs = *stored;
    return Settled::Stored;
}

} // namespace

std::optional<AttachmentRow> settleCopyBeforeOpening(QWidget* parent, AttachmentService& service,
                                                     const AttachmentRow& row)
{
    const QString location = QStringLiteral("Frm_Main\\CMD_File_Open_Click");
    const auto edited = service.editedCopyInPlaceOf(row);
    if (!edited) {
        // A copy that cannot be read is not overwritten unseen.
        reportAttachmentFailure(parent, location, edited.error());
        return std::nullopt;
    }
    if (!*edited)
        return row;
    std::optional<AttachmentRow> storedAs;
    switch (settle(parent, service, **edited, location, &storedAs)) {
    case Settled::Kept: return std::nullopt;
    case Settled::GivenUp: return row;
    case Settled::Stored:
        // The copy replaced the row it came from; when that was the row asked for, its successor opens.
        return (*edited)->row.file_id == row.file_id ? storedAs : row;
    }
    return row;
}

void settleCopiesAtExit(QWidget* parent, AttachmentService& service)
{
    for (const ExtractedCopy& copy : ExtractedCopies::instance().edited())
        settle(parent, service, copy, QStringLiteral("Frm_Main\\Form_Unload"));
}

} // namespace documents
