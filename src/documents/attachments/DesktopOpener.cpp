#include "documents/attachments/DesktopOpener.h"

#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "platform/base/FileNames.h"

#include <QDesktopServices>

namespace documents {

bool DesktopOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopOpener::openAndWait(const QString& path)
{
    if (!open(QUrl::fromLocalFile(path)))
        return false;
    controls::msgBox(m_owner, doneEditingText(base::fileNameOfPath(path)), controls::MsgButtons::Ok,
                     controls::MsgIcon::Information, QStringLiteral("Ravelo"));
    return true;
}

QString DesktopOpener::doneEditingText(const QString& fileName)
{
    // The string table has no entry for this prompt yet, so it carries its own two texts.
    if (app::LanguageStrings::instance().language() == app::Language::English)
        return fileName + QStringLiteral(" is open in its program.\nSave your changes there, close it, then click OK.");
    return fileName + QStringLiteral(" 已在其程序中打开。\n请在该程序中保存修改并关闭，然后点击“确定”。");
}

} // namespace documents
