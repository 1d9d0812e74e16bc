/*
 * Runs chmcmd on a help project that has already been written to disk. program() finds the
 * executable in the given folders, or on PATH when none are given. compile starts it in the
 * project's folder and polls it until it ends, is cancelled or times out, then checks the exit and
 * the output. Every failure after the start removes the compiled file, so no partial .chm stays
 * behind.
 */
#include "platform/helpc/ChmCompiler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace helpc {

namespace {

using Result = base::Result<QString, HelpError>;

// Kills the process and waits up to five seconds for it to end, so the output file is no longer
// held when the caller removes it.
void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

ChmCompiler::ChmCompiler(QStringList searchPaths)
    : m_searchPaths(std::move(searchPaths))
{
}

QString ChmCompiler::program() const
{
    return QStandardPaths::findExecutable(Program, m_searchPaths);
}

Result ChmCompiler::compile(const HelpProject& project, const QString& folder,
                            const std::function<bool()>& keepGoing) const
{
    const QString chmcmd = program();
    if (chmcmd.isEmpty())
        return Result::fail(
            HelpError::ProgramMissing,
            QStringLiteral("The help compiler (%1) is not installed; it comes with the Debian package %2.")
                .arg(Program, Package));

    const QString output = QDir(folder).filePath(project.compiledFile());
    // Removed first, so a file left from an earlier run cannot pass the size check below as this
    // run's output.
    QFile::remove(output);

    // Relative names only: chmcmd crashes on absolute paths. Without the scan it takes only the listed files.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(chmcmd, {QStringLiteral("--no-html-scan"), project.projectFile()});
    if (!process.waitForStarted(30000))
        return Result::fail(HelpError::StartFailed,
                            QStringLiteral("The help compiler could not be started: %1").arg(process.errorString()));

    QElapsedTimer clock;
    clock.start();
    // Waits in 100 ms slices, so keepGoing is asked about ten times a second; the state check ends
    // the loop when the process has already stopped.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100)) {
        if (keepGoing && !keepGoing()) {
            stop(process);
            QFile::remove(output);
            return Result::fail(HelpError::Cancelled, QStringLiteral("The help compilation was cancelled."));
        }
        // m_timeout defaults to two minutes and is counted from the start of the process, not from
        // the last poll.
        if (clock.hasExpired(m_timeout)) {
            stop(process);
            QFile::remove(output);
            return Result::fail(HelpError::TimedOut, QStringLiteral("The help compiler did not finish."));
        }
    }

    // A crash can leave an empty file behind; both the exit code and the output have to say success.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || QFileInfo(output).size() <= 0) {
        QFile::remove(output);
        const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
        return Result::fail(HelpError::CompileFailed,
                            QStringLiteral("The help compiler failed (exit code %1).").arg(process.exitCode()) +
                                (said.isEmpty() ? QString() : QLatin1Char(' ') + said),
                            process.exitCode());
    }
    return output;
}

} // namespace helpc
