/*
 * Opens a URL or a local file with the desktop's handler and reports whether anything actually
 * opened. open() runs xdg-open directly when it is on the search path. It then waits, up to
 * StartGraceMs, in a local event loop for the opener's exit status. Without xdg-open it falls back
 * to QDesktopServices. openAndWait() opens a local file and then holds the caller at a modal OK
 * prompt until the person answers.
 */
#include "documents/attachments/DesktopOpener.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "platform/base/FileNames.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace documents {

namespace {

const QString OpenerName = QStringLiteral("xdg-open");

enum class Started { Yes, No, StillRunning };

} // namespace

bool DesktopOpener::open(const QUrl& url)
{
    // An empty result means no xdg-open executable was found on the search path.
    const QString opener = QStandardPaths::findExecutable(OpenerName);
    // Without the desktop's opener Qt's own way is all there is; it cannot tell whether anything opened.
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);

    // On the heap: an opener that waits for the program it started must outlive this call.
    auto* process = new QProcess;
    process->setProgram(opener);
    // A local file is passed as a plain path and anything else as the fully encoded URL string.
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    // Standard error is not redirected, so a failing opener's complaint can be read back for the
    // log.
    process->setStandardOutputFile(QProcess::nullDevice());

    // Stays StillRunning until an exit or a start failure says otherwise; a timeout leaves it
    // there.
    Started started = Started::StillRunning;
    QEventLoop wait;
    QTimer grace;
    grace.setSingleShot(true);
    QObject::connect(&grace, &QTimer::timeout, &wait, &QEventLoop::quit);
    // Only a normal exit with code 0 counts as opened; a non-zero code or a crash counts as not
    // opened.
    QObject::connect(process, &QProcess::finished, &wait, [&](int code, QProcess::ExitStatus status) {
        started = status == QProcess::NormalExit && code == 0 ? Started::Yes : Started::No;
        wait.quit();
    });
    // Only a failure to start ends the wait here; for other errors the wait goes on until the
    // finished signal or the grace timer ends it.
    QObject::connect(process, &QProcess::errorOccurred, &wait, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            started = Started::No;
            wait.quit();
        }
    });
    process->start();
    grace.start(StartGraceMs);
    // The window repaints while the opener runs, but takes no input until it is known whether anything opened.
    if (started == Started::StillRunning)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The handlers capture this call's locals by reference, so they are cut off from the process
    // before those locals go out of scope.
    QObject::disconnect(process, nullptr, &wait, nullptr);

    if (started == Started::StillRunning) {
        // Still running after the grace period counts as opened; the process then deletes itself
        // whenever it finishes.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    if (started == Started::No) {
        // The opener's own error text is preferred; QProcess's error string is used only when the
        // opener printed nothing.
        const QString complaint = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        app::WriteErrorLog(QStringLiteral("DesktopOpener\\open"),
                           OpenerName + QStringLiteral(" ") + process->arguments().value(0) + QStringLiteral(": ") +
                               (complaint.isEmpty() ? process->errorString() : complaint),
                           app::Err_FileAccess);
    }
    process->deleteLater();
    return started == Started::Yes;
}

bool DesktopOpener::openAndWait(const QString& path)
{
    // When the open fails, no prompt is shown and the caller gets false.
    if (!open(QUrl::fromLocalFile(path)))
        return false;
    // The prompt is modal, so this call returns only after the person answers it.
    controls::msgBox(m_owner, doneEditingText(base::fileNameOfPath(path)), controls::MsgButtons::Ok,
                     controls::MsgIcon::Information, QStringLiteral("Ravelo"));
    return true;
}

QString DesktopOpener::doneEditingText(const QString& fileName)
{
    return app::LS(Str::Msg_FileOpenInProgram).arg(fileName);
}

} // namespace documents
