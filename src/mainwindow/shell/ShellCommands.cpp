/*
 * Carries out the shell's commands: help and the web site through a replaceable URL opener,
 * message boxes for the about text and for failures, self-deleting windows for welcome, capture
 * and drawing, and the clean and compact jobs. Both jobs pass through runJob, which allows one job
 * at a time, shows a cancellable progress dialog, and turns the result into a callback, a message
 * or nothing before emitting jobFinished.
 */
#include "mainwindow/shell/ShellCommands.h"

#include "app/Frm_About.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"
#include "controls/Prompter.h"
#include "documents/capture/Frm_CopyScreen.h"
#include "documents/capture/Frm_Draw.h"
#include "mainwindow/core/Captions.h"
#include "platform/download/BuildInfo.h"
#include "store/Connection.h"
#include "store/JobRunner.h"
#include "store/Library.h"
#include "store/Jobs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace mainwindow {

namespace {

QString databasePathMissing()
{
    return app::LS(Str::Msg_CompactBadPath);
}

} // namespace

// Parented to the owner widget; the desktop service opens URLs until a test replaces the opener.
ShellCommands::ShellCommands(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
    , m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

QString ShellCommands::helpFilePath()
{
    // The file name is appended to the program path as it stands, with no separator added here.
    return app::GetAppPath() + QStringLiteral("help.chm");
}

void ShellCommands::help()
{
    const QString path = helpFilePath();
    // Opening is tried only for an existing regular file; otherwise the missing-file text is
    // shown, and a failed open gives the no-program text instead.
    const bool there = QFileInfo(path).isFile();
    if (there && m_open(QUrl::fromLocalFile(path)))
        return;
    // Say why, with the file, so that it can be put there or opened by hand.
    const QString text =
        app::LS(there ? Str::Msg_NoProgramOpens : Str::Msg_HelpFileMissing).arg(QDir::toNativeSeparators(path));
    controls::msgBox(m_owner, text, controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

void ShellCommands::webSite()
{
    const QUrl site = download::productSite();
    if (m_open(site))
        return;
    // The address itself is the box's text and the failure caption its title.
    controls::msgBox(m_owner, site.toDisplayString(), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                     app::LS(Str::Msg_CannotOpenBrowser));
}

QString ShellCommands::aboutText()
{
    const download::Version version = download::runningVersion();
    // Minor and revision are joined with no dot between them: version 2, 1, 3 gives "2.13".
    return appTitle() + QLatin1Char(' ') + QString::number(version.major) + QLatin1Char('.') +
           QString::number(version.minor) + QString::number(version.revision) + QLatin1Char('\n') +
           app::LS(Str::Str_AboutCredit);
}

void ShellCommands::about()
{
    controls::msgBox(m_owner, aboutText(), controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

void ShellCommands::welcome()
{
    // One welcome screen at a time; it closes itself.
    static QPointer<app::Frm_About> shown;
    // The QPointer turns null once the form deletes itself on close, so the next call creates a
    // fresh one; while it is open, the same form is shown again.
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

void ShellCommands::runJob(const QString& databasePath, const QString& caption, store::LongJob job,
                           std::function<void(const QString& outcome)> done)
{
    // A second job while one runs is dropped silently: no dialog, no callback and no jobFinished.
    if (m_job)
        return;
    m_job = new store::JobRunner(this);
    QString label = app::LS(Str::Msg_Processing) + QLatin1Char(' ') + caption;
    label.remove(QLatin1Char('&'));
    auto* dialog = new controls::LongJobDialog(label, app::LSByName(u"Cap_Frm_AddClass_Cmd_Cancel"), m_owner);
    connect(m_job, &store::JobRunner::progressed, dialog, &controls::LongJobDialog::setProgress);
    connect(dialog, &QProgressDialog::canceled, m_job, &store::JobRunner::cancel);
    connect(m_job, &store::JobRunner::finished, this, [this, dialog, done] {
        dialog->finish();
        dialog->deleteLater();
        // The result is read before the runner is scheduled for deletion, and m_job is cleared
        // before any message or callback, so isJobRunning is already false there.
        const store::StoreStatus result = m_job->result();
        m_job->deleteLater();
        m_job = nullptr;
        const bool replaced = store::MainConnection::isOpen() && store::MainConnection::library().fileReplaced();
        // Success calls done with an empty text; a replaced library file goes to the library's own
        // check with no callback; a missing file calls done with "missing"; anything else gets a
        // message box.
        if (result.ok())
            done(QString());
        else if (replaced)
            // Found on the job's own connection: said in the window's words, as a refused write is.
            static_cast<void>(store::MainConnection::library().checkStillNamed());
        else if (result.kind() == store::StoreErrorKind::FileMissing)
            done(QStringLiteral("missing"));
        else if (result.kind() == store::StoreErrorKind::Cancelled)
            controls::msgBox(m_owner, app::LS(Str::Msg_JobCancelled), controls::MsgButtons::Ok,
                             controls::MsgIcon::Information, appTitle());
        else
            // A failed job left the database as it was; say why instead of reporting success.
            controls::msgBox(m_owner, QStringLiteral("Error:") + result.errorText(), controls::MsgButtons::Ok,
                             controls::MsgIcon::Information, appTitle());
        Q_EMIT jobFinished();
    });
    // When the runner does not start, the dialog and runner are discarded here and m_job is
    // cleared, so a later job can start.
    if (!m_job->start(databasePath, std::move(job))) {
        dialog->deleteLater();
        m_job->deleteLater();
        m_job = nullptr;
    }
}

void ShellCommands::cleanData(const QString& databasePath)
{
    runJob(databasePath, app::LSByName(u"Cap_Frm_Main_mnu_clean_data"), store::cleanDataJob(),
           [this](const QString& outcome) {
               controls::msgBox(m_owner, outcome.isEmpty() ? app::LS(Str::Msg_CleanDone) : databasePathMissing(),
                                controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
           });
}

void ShellCommands::compactData(const QString& databasePath)
{
    runJob(databasePath, app::LSByName(u"Cap_Frm_Main_mnuComp"), store::compactionJob(),
           [this](const QString& outcome) {
               const QString text = outcome.isEmpty() ? app::LS(Str::Msg_CompactDone) : databasePathMissing();
               // Unlike the clean job's box, this one has no icon and a trailing newline.
               controls::msgBox(m_owner, text + QLatin1Char('\n'), controls::MsgButtons::Ok, controls::MsgIcon::None,
                                appTitle());
           });
}

void ShellCommands::mouseDraw()
{
    // Each call opens another pad; each deletes itself when closed.
    auto* pad = new documents::Frm_Draw();
    pad->setAttribute(Qt::WA_DeleteOnClose);
    pad->show();
}

} // namespace mainwindow
