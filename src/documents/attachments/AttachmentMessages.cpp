#include "documents/attachments/AttachmentMessages.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"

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
    // The string table has no entry for this message, so it carries its own two texts.
    if (app::LanguageStrings::instance().language() == app::Language::English)
        return name + QStringLiteral(" could not be opened: no program on this computer could open it.");
    return QStringLiteral("无法打开 ") + name + QStringLiteral("：没有程序能打开这个文件。");
}

void showNoProgram(QWidget* parent, const QString& name)
{
    showAttachmentInfo(parent, noProgramText(name));
}

void logAttachmentFailure(const QString& location, const base::Failure<AttachmentError>& failure)
{
    app::WriteErrorLog(location, failure.text, failure.code != 0 ? failure.code : app::Err_FileAccess);
}

void reportAttachmentFailure(QWidget* parent, const QString& location, const base::Failure<AttachmentError>& failure)
{
    logAttachmentFailure(location, failure);
    showAttachmentInfo(parent, app::LS(Str::Msg_OpenFileFailed));
}

} // namespace documents
