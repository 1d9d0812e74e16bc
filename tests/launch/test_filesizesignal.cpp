#include "LaunchedProgram.h"
#include "launch/FileSizeSignal.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestFileSizeSignal final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A settings save under a file-size limit (ulimit -f) smaller than the new text: the program is not ended by
    // the system's signal but told that the write failed and why, with the file as it was and nothing beside it.
    void aSaveOverTheFileSizeLimitFailsAndSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        const QByteArray before = "[Page]\nTheme=1\nMAX_RECORD=46\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        // In a process of its own, which starts, as the program does, with the signal's default: this one has
        // the test library's handler for it.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            app::ignoreFileSizeSignal();
            const rlimit small = {rlim_t(before.size()), rlim_t(before.size())};
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                ::_exit(100);
            const ini::IniResult written = ini::writeIniValue(path, "Page", "Title", QStringLiteral("x").repeated(64));
            const bool said = !written && written.kind() == ini::IniError::WriteFailed &&
                              written.errorText() == QString::fromLocal8Bit(std::strerror(EFBIG));
            ::_exit(said ? 0 : 101);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(!WIFSIGNALED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.ini"});
    }

    // The program's own start ignores the signal, however it was started: the signal sent to the running program
    // leaves it running, and the end of the session then ends it as it always does.
    void theProgramsStartIgnoresTheSignal()
    {
        TempHome home;
        prepareSmallLibrary(home, "English", nullptr);
        const QString library = QFileInfo(home.filePath("data/Ravelo.db")).canonicalFilePath();
        QProcess program;
        // As a shell starts it: the signal's default action, nothing blocked; and no core file should it end it.
        program.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            const rlimit noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
        });
        startProgram(program, home.path());
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(listensFor(library) || program.state() != QProcess::Running, 60000);
        QCOMPARE(program.state(), QProcess::Running);

        const pid_t started = pid_t(program.processId());
        QCOMPARE(::kill(started, SIGXFSZ), 0);
        QCOMPARE(::kill(started, SIGTERM), 0);
        QVERIFY(program.waitForFinished(60000));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by signal %1").arg(program.exitCode())));
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFileSizeSignal)
#include "test_filesizesignal.moc"
