#include "launch/FileSizeSignal.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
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
};

QTEST_GUILESS_MAIN(TestFileSizeSignal)
#include "test_filesizesignal.moc"
