/*
 * Shared reporting for the attachment commands. Each report helper first writes the failure to the
 * error log under the caller's location, then shows a message in the current language. The message
 * appears in an OK information box titled with the product name.
 */
#include "documents/attachments/AttachmentMessages.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"

#include <QDir>

namespace documents {

namespace {
const QString AppTitle = QStringLiteral("Ravelo");
}

void showAttachmentInfo(QWidget* parent, const QString& text)
{
    controls::msgBox(parent, text, controls::MsgButtons::Ok, controls::MsgIcon::Information, AppTitle);
}

QString noProgramText(const QString& name)
{
    return app::LS(Str::Msg_NoProgramOpens).arg(name);
}

void showNoProgram(QWidget* parent, const QString& name)
{
    showAttachmentInfo(parent, noProgramText(name));
}

void logAttachmentFailure(const QString& location, const base::Failure<AttachmentError>& failure)
{
    // A failure that carries code 0 is logged under the general file-access error number instead.
    app::WriteErrorLog(location, failure.text, failure.code != 0 ? failure.code : app::Err_FileAccess);
}

void reportAttachmentFailure(QWidget* parent, const QString& location, const base::Failure<AttachmentError>& failure)
{
    logAttachmentFailure(location, failure);
    showAttachmentInfo(parent, app::LS(Str::Msg_OpenFileFailed));
}

void reportMissingTarget(QWidget* parent, const QString& location, const base::Failure<AttachmentError>& failure,
                         const QString& target)
{
    logAttachmentFailure(location, failure);
    // The path is shown with the platform's own separators, so the person sees it as the file
    // manager writes it.
    showAttachmentInfo(parent, app::LS(Str::Msg_LinkTargetMissing).arg(QDir::toNativeSeparators(target)));
}

} // namespace documents
