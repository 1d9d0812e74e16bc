#include "LaunchedProgram.h"
#include "controls/LongJobDialog.h"
#include "controls/LongJobProgress.h"
#include "exchange/dialogs/Frm_DataBaseAddIn.h"
#include "exchange/fixtures/ExchangeLibraries.h"
#include "launch/EndSignals.h"
#include "support/FolderSnapshot.h"
#include "support/library/HeldWork.h"

#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>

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

// Import Data of `source`, chosen and its import begun, in the program's window.
exchange::Frm_DataBaseAddIn* beginImport(LaunchedProgram& program, const QString& source)
{
    program.select(store::rootNodeKey());
    if (!program.window().commands().run(mainwindow::Command::ImportData))
        return nullptr;
    auto* dialog = program.window().findChild<exchange::Frm_DataBaseAddIn*>();
    if (!dialog)
        return nullptr;
    dialog->findChild<QLineEdit*>(QStringLiteral("Txt_AimDataBase"))->setText(source);
    // As after a passed test of the file.
    auto* importButton = dialog->findChild<controls::OskaButton*>(QStringLiteral("Cmd_AddIn"));
    importButton->setEnabled(true);
    importButton->click();
    return dialog->isImporting() ? dialog : nullptr;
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
        QTest::addColumn<bool>("underNohup"); // started with SIGHUP ignored
        // The library's notice is up, waiting for an answer nobody gives.
        QTest::newRow("SIGTERM, data/ read-only") << int(SIGTERM) << true << false;
        QTest::newRow("SIGHUP, data/ read-only") << int(SIGHUP) << true << false;
        QTest::newRow("SIGTERM, library written") << int(SIGTERM) << false << false;
        QTest::newRow("SIGTERM, library written, under nohup") << int(SIGTERM) << false << true;
    }

    void endsAsQuitDoes()
    {
        QFETCH(int, signal);
        QFETCH(bool, dataReadOnly);
        QFETCH(bool, underNohup);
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
        program.setChildProcessModifier([asNobody, underNohup] {
            // As a session starts it: a runner that ignores SIGHUP must not hand that on, unless nohup is meant.
            ::signal(SIGHUP, underNohup ? SIG_IGN : SIG_DFL);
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

    void ignoredSignalsStayIgnored_data()
    {
        QTest::addColumn<int>("ignored");
        QTest::addColumn<int>("other");
        QTest::newRow("SIGHUP, as under nohup") << int(SIGHUP) << int(SIGTERM);
        QTest::newRow("SIGTERM") << int(SIGTERM) << int(SIGHUP);
    }

    // A signal the program was started to ignore does not end it, and stays ignored after it; the other still ends it.
    void ignoredSignalsStayIgnored()
    {
        QFETCH(int, ignored);
        QFETCH(int, other);
        struct sigaction before = {};
        QVERIFY(::sigaction(ignored, nullptr, &before) == 0);
        const auto restore = qScopeGuard([&] { ::sigaction(ignored, &before, nullptr); });
        ::signal(ignored, SIG_IGN);
        {
            app::EndSignals ends;
            QVERIFY(ends.isListening());
            QSignalSpy ended(&ends, &app::EndSignals::ended);
            QVERIFY(::raise(ignored) == 0);
            QVERIFY(::raise(other) == 0);
            QTRY_COMPARE(ended.count(), 1);
            QCOMPARE(ended.first().first().toInt(), other);
        }
        struct sigaction after = {};
        QVERIFY(::sigaction(ignored, nullptr, &after) == 0);
        QVERIFY(after.sa_handler == SIG_IGN);
    }

    void aLongJobStopsFirst_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("job");
        QTest::newRow("SIGHUP, Import Data") << int(SIGHUP) << "import";
        QTest::newRow("SIGTERM, Import Data") << int(SIGTERM) << "import";
        QTest::newRow("SIGTERM, a job on the window's thread") << int(SIGTERM) << "window";
    }

    // The session ends while a long job runs: the job stops first and is waited for, leaving the library as it
    // was; left running, an import would commit while the window's way out waited for it.
    void aLongJobStopsFirst()
    {
        QFETCH(int, signal);
        QFETCH(QString, job);
        LaunchedProgram program("English");
        QVERIFY(program.launch->mainWindow());
        const QString library = program.home.filePath("data/Ravelo.db");
        const QString source = program.home.filePath("other.db");
        // Documents of their own: none of them in the program's library.
        QStringList sourceLines{"Imported/Inbox"};
        for (int i = 0; i < 2000; ++i)
            sourceLines << QStringLiteral("doc s%1 Imported/Inbox").arg(i, 4, 10, QLatin1Char('0'));
        QString error;
        QVERIFY2(buildLibrary(source, sourceLines, &error), qPrintable(error));
        // What an import would change; the icons the window keeps in the library on its way out are no part of it.
        const QString categoriesAndDocuments = QStringLiteral(
            "SELECT (SELECT count(*) FROM Class_Info) || ' classes, ' || (SELECT count(*) FROM "
            "SmallClass_Info) || ' small classes, ' || (SELECT count(*) FROM Code_Info) || ' documents'");
        const QString before = readValue(library, categoriesAndDocuments).toString();
        QCOMPARE(before, QStringLiteral("2 classes, 4 small classes, 12 documents"));

        app::EndSignals ends;
        QVERIFY(ends.isListening());
        std::optional<HeldWrite> held;
        // The import waits for the held write until the session ends, and may then go on; the window's way out
        // comes right behind.
        connect(&ends, &app::EndSignals::ended, this, [&held] {
            if (held)
                held->release();
        });
        connect(&ends, &app::EndSignals::ended, this, [&program] { program.launch->endSession(); });

        if (job == QLatin1String("import")) {
            held.emplace(library);
            QVERIFY(held->isHeld());
            QVERIFY(beginImport(program, source));
            QTimer::singleShot(0, this, [signal] { ::kill(::getpid(), signal); });
            QCoreApplication::exec();
        } else {
            // As a print or a document export runs: step by step, letting the window breathe at each.
            controls::LongJobDialog dialog(QStringLiteral("Processing"), QStringLiteral("Cancel"), &program.window());
            controls::LongJobProgress progress(dialog);
            QTimer::singleShot(0, this, [signal] { ::kill(::getpid(), signal); });
            constexpr int kSteps = 100000;
            int steps = 0;
            while (steps < kSteps && progress.step(steps, kSteps))
                ++steps;
            QVERIFY2(steps < kSteps, "the job went on to its end");
            QVERIFY(dialog.cancelRequested());
            dialog.finish();
            // The event loop the session left, as the program's would have been: it starts afresh.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
        }
        QVERIFY(ends.received());
        program.launch.reset();
        QCOMPARE(readValue(library, categoriesAndDocuments).toString(), before);
    }
};

QTEST_MAIN(TestEndSignals)
#include "test_endsignals.moc"
