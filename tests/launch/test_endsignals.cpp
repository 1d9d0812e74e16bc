#include "LaunchedProgram.h"
#include "support/FolderSnapshot.h"

#include <QDirIterator>
#include <QProcess>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

void giveToNobody(const QString& folder)
{
    QVERIFY(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody) == 0);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(::chown(QFile::encodeName(it.next()).constData(), Nobody, Nobody) == 0);
}

// The private folders that stand in for data/'s working folders, under `temporary`.
QStringList standIns(const QString& temporary)
{
    return QDir(temporary).entryList({QStringLiteral("ravelo-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// The file format's write version: 1 for a rollback journal, 2 for a write-ahead log.
int writeVersion(const QString& library)
{
    const QByteArray header = fileBytes(library).left(20);
    return header.size() == 20 ? header.at(18) : -1;
}

} // namespace

// The program itself ended by a signal, as at logout: it asks nothing, since nobody may be there to answer, and
// ends as Quit ends it, with its library closed and no private temporary folder left behind.
class TestEndSignals final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAsQuitDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("dataReadOnly");
        // The library's notice is up, waiting for an answer nobody gives.
        QTest::newRow("SIGTERM, data/ read-only") << int(SIGTERM) << true;
        QTest::newRow("SIGHUP, data/ read-only") << int(SIGHUP) << true;
        QTest::newRow("SIGTERM, library written") << int(SIGTERM) << false;
    }

    void endsAsQuitDoes()
    {
        QFETCH(int, signal);
        QFETCH(bool, dataReadOnly);
        TempHome home;
        SampleLibraryInfo info;
        prepareSmallLibrary(home, "English", &info);
        const QString temporary = home.filePath("temporary");
        QVERIFY(QDir().mkpath(temporary));
        const QString data = home.filePath("data");
        const QString library = home.filePath("data/Ravelo.db");
        const bool asNobody = dataReadOnly && ::geteuid() == 0;
        if (asNobody)
            giveToNobody(home.path());
        if (dataReadOnly)
            QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
        const auto restore = qScopeGuard([&data] { ::chmod(QFile::encodeName(data).constData(), 0755); });
        const auto before = folderSnapshot(data);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RAVELO_HOME"), home.path());
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        program.setProcessEnvironment(environment);
        program.setChildProcessModifier([asNobody] {
            // As a session starts it: a runner that ignores SIGHUP (nohup) must not hand that on.
            ::signal(SIGHUP, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                ::_exit(126);
        });
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(RAVELO_PROGRAM), QStringList());
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

        // Up with its library open: the icons in the stand-in for data/ico, or the library in write-ahead mode.
        const auto up = [&] {
            if (dataReadOnly) {
                const QStringList made = standIns(temporary);
                return made.size() == 1 && QFileInfo(temporary + "/" + made.first() + "/data/ico").isDir();
            }
            return QFileInfo::exists(library + "-wal");
        };
        QTRY_VERIFY_WITH_TIMEOUT(up() || program.state() != QProcess::Running, 180000);
        QCOMPARE(program.state(), QProcess::Running);

        QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
        QVERIFY(program.waitForFinished(180000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QCOMPARE(standIns(temporary), QStringList());
        QVERIFY(!QFileInfo::exists(library + "-wal"));
        QVERIFY(!QFileInfo::exists(library + "-shm"));
        QCOMPARE(writeVersion(library), 1);
        if (dataReadOnly)
            QCOMPARE(folderSnapshot(data), before);
    }
};

QTEST_MAIN(TestEndSignals)
#include "test_endsignals.moc"
