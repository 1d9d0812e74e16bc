#include "platform/office/WordConverter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace office {

namespace {

using Result = base::Result<QString, OfficeError>;

// The longest we wait for a killed process to be gone: SIGKILL cannot be caught, only a process stuck in the
// kernel outlasts it.
constexpr int GoneWithin = 5000;

// Whether a process of the group still runs; a zombie only waits to be reaped and holds no file any more.
bool groupRuns(pid_t group)
{
    if (::kill(-group, 0) != 0)
        return false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isProcess = false;
        entry.toLongLong(&isProcess);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isProcess || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets, so count from its end.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields.at(2).toLongLong() == group && fields.at(0) != "Z" && fields.at(0) != "X")
            return true;
    }
    return false;
}

// soffice starts soffice.bin as a child; the whole group has to go when we give up on it, and be gone when we
// return, so that nothing of it still writes beside the export or holds its files.
void killGroup(QProcess& process)
{
    const auto group = static_cast<pid_t>(process.processId());
    if (group > 0)
        ::kill(-group, SIGKILL);
    process.kill();
    process.waitForFinished(GoneWithin);
    if (group <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    while (groupRuns(group) && !clock.hasExpired(GoneWithin))
        QThread::msleep(5);
}

} // namespace

WordConverter::WordConverter(QStringList searchPaths)
    : m_searchPaths(std::move(searchPaths))
{
}

QString WordConverter::program() const
{
    return QStandardPaths::findExecutable(Program, m_searchPaths);
}

Result WordConverter::toWord97(const QString& source, const QString& workFolder,
                               const std::function<bool()>& keepGoing) const
{
    const QString soffice = program();
    if (soffice.isEmpty())
        return Result::fail(OfficeError::ProgramMissing,
                            QStringLiteral("LibreOffice (%1) is not installed; it comes with the Debian package %2.")
                                .arg(Program, Package));

    const QFileInfo input(source);
    const QString outputFolder = input.absolutePath();
    const QString output = QDir(outputFolder).filePath(input.completeBaseName() + QStringLiteral(".doc"));
    QFile::remove(output);

    QTemporaryDir privateFolder(QDir(workFolder).filePath(QStringLiteral("soffice-XXXXXX")));
    if (!privateFolder.isValid() || !QDir(privateFolder.path()).mkpath(QStringLiteral("home")) ||
        !QDir(privateFolder.path()).mkpath(QStringLiteral("profile")))
        return Result::fail(OfficeError::StartFailed,
                            QStringLiteral("Cannot create a working folder in %1.").arg(workFolder));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), privateFolder.filePath(QStringLiteral("home")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(outputFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setsid(); });
    const QString profile =
        QUrl::fromLocalFile(privateFolder.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
    process.start(soffice,
                  {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                   QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"),
                   QStringLiteral("--outdir"), outputFolder, input.absoluteFilePath()});
    if (!process.waitForStarted(30000))
        return Result::fail(OfficeError::StartFailed,
                            QStringLiteral("LibreOffice could not be started: %1").arg(process.errorString()));

    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100)) {
        if (keepGoing && !keepGoing()) {
            killGroup(process);
            QFile::remove(output);
            return Result::fail(OfficeError::Cancelled, QStringLiteral("The conversion was cancelled."));
        }
        if (clock.hasExpired(m_timeout)) {
            killGroup(process);
            QFile::remove(output);
            return Result::fail(OfficeError::TimedOut, QStringLiteral("LibreOffice did not finish the conversion."));
        }
    }

    // soffice exits 0 even when it converted nothing: only a non-empty output counts.
    if (QFileInfo(output).size() <= 0) {
        QFile::remove(output);
        const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
        return Result::fail(OfficeError::ConversionFailed,
                            QStringLiteral("LibreOffice did not convert the document.") +
                                (said.isEmpty() ? QString() : QLatin1Char(' ') + said),
                            process.exitCode());
    }
    return output;
}

} // namespace office
