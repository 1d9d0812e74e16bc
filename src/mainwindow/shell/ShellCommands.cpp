#include "mainwindow/shell/ShellCommands.h"

#include "app/Frm_About.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "documents/capture/Frm_CopyScreen.h"
#include "documents/capture/Frm_Draw.h"
#include "mainwindow/core/Captions.h"
#include "platform/download/BuildInfo.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace mainwindow {

namespace {

constexpr char CreditLine[] = "A personal library of documents, filed in classes and found again.";

} // namespace

ShellCommands::ShellCommands(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
    , m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

QString ShellCommands::helpFilePath()
{
    return app::GetAppPath() + QStringLiteral("help.chm");
}

void ShellCommands::help()
{
    const QString path = helpFilePath();
    if (QFileInfo(path).isFile() && m_open(QUrl::fromLocalFile(path)))
        return;
    // Nothing to show it with (or no file): say which file it is, as the update notice does with its page.
    controls::msgBox(m_owner, path, controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

void ShellCommands::webSite()
{
    const QUrl site = download::productSite();
    if (m_open(site))
        return;
    controls::msgBox(m_owner, site.toDisplayString(), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                     app::LS(Str::Msg_CannotOpenBrowser));
}

QString ShellCommands::aboutText()
{
    const download::Version version = download::runningVersion();
    return appTitle() + QLatin1Char(' ') + QString::number(version.major) + QLatin1Char('.') +
           QString::number(version.minor) + QString::number(version.revision) + QLatin1Char('\n') +
           QString::fromLatin1(CreditLine);
}

void ShellCommands::about()
{
    controls::msgBox(m_owner, aboutText(), controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

void ShellCommands::welcome()
{
    // One welcome screen at a time; it closes itself.
    static QPointer<app::Frm_About> shown;
    if (!shown) {
        shown = new app::Frm_About();
        shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    shown->showWelcome();
}

void ShellCommands::copyScreen()
{
    auto* capture = new documents::Frm_CopyScreen();
    // Runs the whole capture; a refused one returns without closing, so the window goes here either way.
    capture->MyScreen_Copy();
    capture->deleteLater();
}

void ShellCommands::mouseDraw()
{
    auto* pad = new documents::Frm_Draw();
    pad->setAttribute(Qt::WA_DeleteOnClose);
    pad->show();
}

} // namespace mainwindow
