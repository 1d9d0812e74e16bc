/*
 * Tests that run the main window's long library jobs, cleaning and compaction, from their menu
 * items and check how they end. Each test points the settings' database name at a file under the
 * fixture's home, builds a sample library there when the file should exist, and opens the shared
 * main connection before the window is made or loaded. A QSignalSpy on ShellCommands::jobFinished
 * is set up before the menu item is triggered. The test then checks the one prompter message and
 * that the library still opens with all its documents.
 */
#include "MainWindowFixture.h"
#include "controls/LongJobDialog.h"
#include "mainwindow/shell/MainMenus.h"
#include "mainwindow/shell/ShellCommands.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "support/library/SampleLibrary.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace mainwindow;

// Cleaning and compaction run as long jobs beside the window and end with their messages.
class TestFrmMainJobs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Closes the shared main connection after every test, so the next one opens its own library
    // file.
    void cleanup() { store::MainConnection::close(); }
    void jobsOnTheLibrary_data();
    void jobsOnTheLibrary();
    void compactionOfAMissingFile();
    void cancelledCompactionSaysSo();
};

void TestFrmMainJobs::jobsOnTheLibrary_data()
{
    // The message column is read by QTEST in the test below and compared with the prompter's only
    // message.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("clean") << "mnu_clean_data"
                           << "Clean completed";
    QTest::newRow("compact") << "mnuComp"
                             << "database compact succuesly!\n";
}

void TestFrmMainJobs::jobsOnTheLibrary()
{
    QFETCH(QString, item);
    MainWindowFixture f;
    const QString path = f.home.filePath(QStringLiteral("data/Ravelo.db"));
    QVERIFY(QDir().mkpath(f.home.filePath(QStringLiteral("data"))));
    SampleLibraryOptions options;
    // Twenty documents: the count the list and recordNum are compared with below.
    options.documents = 20;
    options.attachments = 2;
    QString error;
    QVERIFY2(buildSampleLibrary(path, options, nullptr, &error), qPrintable(error));
    QVERIFY(store::MainConnection::open(path).ok());
    // The job works on the file named in the settings, here the same one the connection has open.
    f.settings.hold(app::ConfigId::DataBaseName, path);
    f.window = std::make_unique<Frm_Main>(
        Frm_Main::Services{f.settings, &store::MainConnection::library(), QStringLiteral("Owner"), QString()});
    // Stopped before Form_Load, so this timer sends no timeouts while the test runs.
    f.window->findChild<QTimer*>(QStringLiteral("Timer_Up"))->stop();
    f.window->Form_Load();
    // The stand-ins show the library meanwhile.
    QCOMPARE(f.window->panes().list->topLevelItemCount(), 20);

    // Spying before the trigger catches a jobFinished sent during or soon after it.
    QSignalSpy finished(&f.window->shellCommands(), &ShellCommands::jobFinished);
    f.window->menus().item(item)->trigger();
    QVERIFY(f.window->shellCommands().isJobRunning());
    // The window stays open while the job runs; closing it waits for the job.
    QVERIFY(!f.window->close());
    QVERIFY(finished.wait(30000));
    QVERIFY(!f.window->shellCommands().isJobRunning());
    QCOMPARE(f.prompter.messages().size(), 1);
    QTEST(f.prompter.messages().constFirst().text, "message");
    QVERIFY(store::MainConnection::isOpen());
    // recordNum over all documents still equals 20, so the job dropped no row.
    QCOMPARE(store::MainConnection::library().fillCodeList(store::ListScope::all(), 1, 46).value().recordNum, 20);
}

void TestFrmMainJobs::compactionOfAMissingFile()
{
    MainWindowFixture f;
    f.settings.hold(app::ConfigId::DataBaseName, f.home.filePath(QStringLiteral("data/none.db")));
    Frm_Main& window = f.load();
    QSignalSpy finished(&window.shellCommands(), &ShellCommands::jobFinished);
    window.menus().item(QStringLiteral("mnuComp"))->trigger();
    // With a missing file the job may finish before trigger() returns; then the spy already holds
    // the signal, and waiting for another would time out.
    QVERIFY(finished.count() == 1 || finished.wait(30000));
    QCOMPARE(f.prompter.messages().size(), 1);
    QCOMPARE(f.prompter.messages().constFirst().text,
             QStringLiteral("Please correct database name or path ,try again..\n"));
}

// Cancel in the progress dialog: the library is as it was, and the window says so.
void TestFrmMainJobs::cancelledCompactionSaysSo()
{
    MainWindowFixture f;
    const QString path = f.home.filePath(QStringLiteral("data/Ravelo.db"));
    QVERIFY(QDir().mkpath(f.home.filePath(QStringLiteral("data"))));
    SampleLibraryOptions options;
    options.documents = 2000; // large enough that the copy is still being written when Cancel arrives
    options.attachments = 0;
    QString error;
    QVERIFY2(buildSampleLibrary(path, options, nullptr, &error), qPrintable(error));
    QVERIFY(store::MainConnection::open(path).ok());
    f.settings.hold(app::ConfigId::DataBaseName, path);
    Frm_Main& window = f.load();
    // A listing of the data folder before the job, compared with the one taken after it.
    const QStringList files = QDir(f.home.filePath(QStringLiteral("data"))).entryList(QDir::Files);

    QSignalSpy finished(&window.shellCommands(), &ShellCommands::jobFinished);
    window.menus().item(QStringLiteral("mnuComp"))->trigger();
    // The progress dialog is already a child of the window once trigger() returns.
    auto* progress = window.findChild<controls::LongJobDialog*>();
    QVERIFY(progress);
    // Sends the dialog's canceled signal directly, as a click on Cancel would.
    Q_EMIT progress->canceled();
    QVERIFY(finished.wait(30000));
    QCOMPARE(f.prompter.messages().size(), 1);
    QCOMPARE(f.prompter.messages().constFirst().text, app::LS(Str::Msg_JobCancelled));
    QVERIFY(store::MainConnection::isOpen());
    QCOMPARE(store::MainConnection::library().fillCodeList(store::ListScope::all(), 1, 46).value().recordNum, 2000);
    // No half-written copy is left beside the library.
    QCOMPARE(QDir(f.home.filePath(QStringLiteral("data"))).entryList(QDir::Files), files);
}

QTEST_MAIN(TestFrmMainJobs)
#include "test_frm_main_jobs.moc"
