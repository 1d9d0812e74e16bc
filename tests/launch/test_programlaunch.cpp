/*
 * Starts the program as main() does through ProgramLaunch, over a temporary home that each test
 * fills with a Config.ini, a library or neither, and checks what the start returns, which window
 * it shows, what it says and what it leaves on disk. A ScriptedPrompter made before the launch
 * records every message and gives the answers queued on it. The settings dialog is driven from a
 * zero-delay timer that fires while the modal dialog runs. Show and hide events are recorded
 * through an application-wide event filter. Later tests run more starts in other processes and
 * check that a second start hands over to the open window or takes the library once it is free.
 */
#include "LaunchedProgram.h"
#include "app/Frm_About.h"
#include "app/Frm_Config.h"
#include "app/ProgramStart.h"
#include "app/core/LanguageStrings.h"
#include "app/core/StoreStartup.h"
#include "app/frmLogin.h"
#include "controls/OskaButton.h"
#include "controls/U_TextBox.h"
#include "launch/MainWindowHost.h"
#include "launch/ProgramLaunch.h"
#include "mainwindow/core/Commands.h"
#include "mainwindow/shell/Frm_Main.h"
#include "store/Connection.h"
#include "store/JobRunner.h"
#include "store/Library.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/TempHome.h"
#include "support/library/SampleLibrary.h"
#include "support/ui/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>

using namespace app;

namespace {

// Gives an empty string when the file cannot be opened, so a missing Config.ini makes the
// `contains` checks fail rather than stop the test.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Null while the start shows only the login or the settings, since no main window host exists
// then.
mainwindow::Frm_Main* shownMainWindow(ProgramLaunch& launch)
{
    return launch.mainWindow() ? &launch.mainWindow()->window() : nullptr;
}

// Runs the settings command of the main window and, once its dialog is up, `drive` on it.
void withSettingsDialog(mainwindow::Frm_Main& window, const std::function<void(Frm_Config&)>& drive)
{
    // Set only at the end of the timer's lambda: a QVERIFY failing inside the lambda returns from
    // the lambda alone, and the check after the command then fails the test.
    bool driven = false;
    // Queued before the command runs because the command does not return while the modal dialog is
    // open; the timer fires from the event loop running under the dialog.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<Frm_Config*>();
        QVERIFY(dialog && dialog->isVisible() && dialog->isModal());
        drive(*dialog);
        driven = true;
        // A dialog that `drive` left open is rejected, so that the command can return.
        if (dialog->isVisible())
            dialog->reject();
    });
    QVERIFY(window.commands().run(mainwindow::Command::Settings));
    QVERIFY(driven);
}

void clickApply(Frm_Config& dialog)
{
    // A real mouse click on the button found by its object name, so that the button's own click
    // path runs.
    QTest::mouseClick(dialog.findChild<controls::OskaButton*>("Cmd_Apply"), Qt::LeftButton);
}

// The show and hide events of the main window, in their order, from its making on, each with whether the window
// was maximised then.
class MainWindowShowings final : public QObject
{
public:
    // Installed on the application object, it sees the main window's events even though that
    // window is made later. It must therefore exist before the ProgramLaunch, as it does in
    // theMainWindowIsShownOnceAtStart.
    MainWindowShowings() { qApp->installEventFilter(this); }
    ~MainWindowShowings() override { qApp->removeEventFilter(this); }
    QStringList events;

protected:
    // Returns false, so the window still gets every event. A window shown maximised and then
    // hidden gives "show maximized" followed by "hide".
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<mainwindow::Frm_Main*>(watched);
        if (window && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            events << QStringLiteral("%1%2").arg(event->type() == QEvent::Show ? "show" : "hide",
                                                 window->isMaximized() ? " maximized" : "");
        return false;
    }
};

// Runs the event loop until it has nothing left to do.
void untilIdle()
{
    // The quit is posted behind the events already queued, so they are handled before exec()
    // returns.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// The start over the real main window and library: what main() runs.
class TestProgramLaunch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test and every data row; tests load GB2312, and the string table is shared
    // by all of them.
    void cleanup() { LoadLanguage(QStringLiteral("ENGLISH")); }

    void firstStartShowsTheMainWindowInTheChosenLanguage_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("perPage");
        // Each row gives the LANGUAGE value written into Config.ini, the text the title must
        // contain and the page-size label expected on the main window.
        QTest::newRow("English") << QByteArray("English") << "Data Explorer"
                                 << "Per page 46 Num.";
        QTest::newRow("Chinese") << QByteArray("GB2312") << QStringLiteral("文档管理器") << QStringLiteral("每页46条");
    }

    void firstStartShowsTheMainWindowInTheChosenLanguage()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, caption);
        QFETCH(QString, perPage);
        TempHome home;
        // The string table follows the file's language before any window reads a caption.
        LoadLanguage(language == "English" ? QStringLiteral("GB2312") : QStringLiteral("ENGLISH"));
        writeText(home.filePath("Config.ini"), "[Page]\nLANGUAGE=" + language + "\n");
        ScriptedPrompter prompter;
        ProgramLaunch launch;

        // No exit code means the start finished without ending the program.
        QCOMPARE(launch.start(), std::nullopt);

        mainwindow::Frm_Main* window = shownMainWindow(launch);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QVERIFY2(window->windowTitle().contains(caption), qPrintable(window->windowTitle()));
        QCOMPARE(window->findChild<QLabel*>("Lbl_EveryPage")->text(), perPage);
        auto* tree = window->findChild<QTreeWidget*>("Trv_Code_Class");
        // The sample tree of a new library has a single top-level node.
        QVERIFY(tree->topLevelItemCount() == 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Ravelo"));
        // The splash may never have been made; if it was, it has to be hidden by now.
        QVERIFY(!launch.programStart().splash() || !launch.programStart().splash()->isVisible());
        QVERIFY(!launch.programStart().login());
        QVERIFY(prompter.messages().isEmpty());
        QVERIFY(store::MainConnection::isOpen());
    }

    // RAVELO_HOME naming a folder that is not there yet, as in the README: the start makes it and writes the settings
    // of a first start into it, says nothing, logs nothing, and shows the ribbon a first start shows.
    void firstStartInAHomeNotMadeYet()
    {
        // The nested relative path means the start must also make the missing parent folders.
        TempHome home(QStringLiteral("media/disk/ravelo"));
        QVERIFY(!QFileInfo::exists(home.path()));
        ScriptedPrompter prompter;
        ProgramLaunch launch;

        QCOMPARE(launch.start(), std::nullopt);

        QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.messages().value(0).text));
        QVERIFY(!QFileInfo::exists(home.filePath("data/ErrorLog.log")));
        QVERIFY(readText(home.filePath("Config.ini")).contains("ViewMode=2"));
        mainwindow::Frm_Main* window = shownMainWindow(launch);
        QVERIFY(window && window->isVisible());
        QVERIFY(window->ribbonMode());
        QVERIFY(store::MainConnection::isOpen());
    }

    // A window hidden and shown again at once may be withdrawn by a window manager that is still taking it in:
    // the main window is shown once, already maximised over its restored size, and stays up.
    void theMainWindowIsShownOnceAtStart()
    {
        TempHome home;
        ScriptedPrompter prompter;
        MainWindowShowings showings;
        ProgramLaunch launch;

        // The same as comparing with std::nullopt.
        QVERIFY(!launch.start());
        // Lets the posted show and hide events arrive before they are read.
        untilIdle();

        // Exactly one entry: the window is never hidden and shown again, and it is already
        // maximised when it first appears.
        QCOMPARE(showings.events, QStringList{QStringLiteral("show maximized")});
        mainwindow::Frm_Main* window = shownMainWindow(launch);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        // normalGeometry is the size the window returns to when un-maximised, kept underneath the
        // maximised state.
        QCOMPARE(window->normalGeometry().size(), QSize(533, 467));
        QCOMPARE(QApplication::activeWindow(), window);
    }

    void settingsFromTheMainWindowChangeIt()
    {
        TempHome home;
        ScriptedPrompter prompter;
        ProgramLaunch launch;
        QVERIFY(!launch.start());
        mainwindow::Frm_Main& window = *shownMainWindow(launch);

        // The answer for the message box that reports the saved settings.
        prompter.answer(controls::MsgAnswer::Ok);
        withSettingsDialog(window, [&](Frm_Config& dialog) {
            QCOMPARE(dialog.parentWidget(), &window);
            auto* pageSize = dialog.findChild<controls::U_TextBox*>("Txt_Max_Record");
            pageSize->setText("20");
            clickApply(dialog);
            QVERIFY(!dialog.isVisible());
        });

        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().at(0).text, LS(Str::Msg_SettingsSaved));
        QCOMPARE(window.findChild<QLabel*>("Lbl_EveryPage")->text(), QStringLiteral("Per page 20 Num."));
        QCOMPARE(window.findChild<QTextEdit*>("Txt_Content")->palette().color(QPalette::Base),
                 QColor(0xeb, 0xe3, 0xc7));
        // The new page size has to reach Config.ini and the running settings object alike.
        QVERIFY(readText(home.filePath("Config.ini")).contains("MAX_RECORD=20"));
        QCOMPARE(launch.settings().get(config::MaxRecord), 20);
    }

    void passwordSetInTheSettingsIsAskedAtTheNextStart()
    {
        TempHome home;
        ScriptedPrompter prompter;
        {
            ProgramLaunch launch;
            QVERIFY(!launch.start());
            prompter.answer(controls::MsgAnswer::Ok);
            withSettingsDialog(*shownMainWindow(launch), [](Frm_Config& dialog) {
                dialog.findChild<QCheckBox*>("Chk_login")->setChecked(true);
                QTest::keyClicks(dialog.findChild<QLineEdit*>("Txt_Log_SN"), "it's me");
                clickApply(dialog);
            });
            QCOMPARE(prompter.messages().constLast().text, LS(Str::Msg_SettingsSaved));
        }
        QVERIFY(!store::MainConnection::isOpen());

        ProgramLaunch launch;
        QVERIFY(!launch.start());
        // With a password set, start() still returns no exit code but stops at the login, and no
        // main window host exists yet.
        frmLogin* login = launch.programStart().login();
        QVERIFY(login && login->isVisible());
        QVERIFY(!launch.mainWindow());
        QCOMPARE(login->findChild<QLineEdit*>("txtUserName")->text(), QStringLiteral("Ravelo"));

        auto* password = login->findChild<QLineEdit*>("txtPassword");
        QTest::keyClicks(password, "it's me");
        // Return submits the login, and the main window is visible right after. The login object
        // goes away later, which is why its absence is polled.
        QTest::keyClick(password, Qt::Key_Return);
        mainwindow::Frm_Main* window = shownMainWindow(launch);
        QVERIFY(window && window->isVisible());
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QTRY_VERIFY(!launch.programStart().login());
    }

    void unusableDatabaseLeadsToTheSettingsOnly()
    {
        TempHome home;
        writeText(home.filePath("data/notes.db"), "plain text, not a library");
        // Points the settings at the text file through a relative path written with backslashes.
        writeText(home.filePath("Config.ini"), "[DataBase]\nCH_PATH=1\nDATABASE_NAME=\\data\\notes.db\n");
        ScriptedPrompter prompter;
        prompter.answer(controls::MsgAnswer::Ok);
        ProgramLaunch launch;

        // The start does not end the program: it goes on with the settings alone.
        QCOMPARE(launch.start(), std::nullopt);

        QCOMPARE(prompter.messages().size(), 1);
        const QString text = prompter.messages().at(0).text;
        QVERIFY2(text.contains(home.filePath("data/notes.db")) && text.contains("not a database"), qPrintable(text));
        verifyAnotherLibraryOffered(launch);
        // The settings dialog shows the library name exactly as Config.ini wrote it.
        QCOMPARE(launch.programStart().settingsDialog()->findChild<QLineEdit*>("Txt_NowDataBase")->text(),
                 QStringLiteral("\\data\\notes.db"));
    }

    void missingSearchTextsAreRebuiltBehindTheMainWindow()
    {
        TempHome home;
        SampleLibraryOptions options;
        options.documents = 40;
        options.attachments = 0;
        QString error;
        QVERIFY(QDir().mkpath(home.filePath("data")));
        QVERIFY2(buildSampleLibrary(home.filePath("data/Ravelo.db"), options, nullptr, &error), qPrintable(error));
        {
            // Through the store's connection: the search index refuses writers without its tokenizer.
            store::Library other;
            QVERIFY(other.open(home.filePath("data/Ravelo.db"), store::Library::OpenMode::Worker));
            // Emptying Code_Text removes every search text, so the start has all of them to
            // rebuild.
            QVERIFY(QSqlQuery(other.connection()->database()).exec(QStringLiteral("DELETE FROM Code_Text")));
        }
        ScriptedPrompter prompter;
        ProgramLaunch launch;

        QVERIFY(!launch.start());

        mainwindow::Frm_Main* window = shownMainWindow(launch);
        QVERIFY(window && window->isVisible());
        // All 40 documents are listed while a JobRunner child of the window is still rebuilding,
        // so the window does not wait for the rebuild.
        QCOMPARE(window->findChild<QTreeWidget*>("Lsv_Code_Info")->topLevelItemCount(), 40);
        QVERIFY(window->findChild<store::JobRunner*>());
        QTRY_VERIFY_WITH_TIMEOUT(store::MainConnection::library().searchTextsComplete().valueOr(false), 30000);
        // The runner is removed from the window once the texts are complete.
        QTRY_VERIFY(!window->findChild<store::JobRunner*>());
        QVERIFY(prompter.messages().isEmpty());
    }

    void aSecondStartBringsTheOpenWindowForward_data()
    {
        QTest::addColumn<QString>("named");  // how the second start's own Config.ini names the library; empty: the
                                             // same program folder
        QTest::addColumn<bool>("login");     // the first start asks for the password
        QTest::addColumn<bool>("minimised"); // else behind another window
        QTest::newRow("same folder, minimised") << QString() << false << true;
        QTest::newRow("same folder, behind another window") << QString() << false << false;
        QTest::newRow("same folder, the login minimised") << QString() << true << true;
        QTest::newRow("another folder naming the library") << "data/Ravelo.db" << false << true;
        QTest::newRow("another folder naming it through a link") << "linked/Ravelo.db" << false << false;
        // Other names of the same file.
        QTest::newRow("another folder naming a hard link") << "hard.db" << false << true;
        QTest::newRow("another folder naming a link to the file") << "link.db" << false << true;
        QTest::newRow("another folder naming it through a bind mount") << "mounted/Ravelo.db" << false << true;
    }

    // As a double click on the launcher twice: the second start hands over to the window that is open and ends.
    void aSecondStartBringsTheOpenWindowForward()
    {
        QFETCH(QString, named);
        QFETCH(bool, login);
        QFETCH(bool, minimised);
        TempHome home;
        prepareSmallLibrary(home, "English", nullptr);
        // A login stored in the library makes the first start stop at its login window, which is
        // then the window to bring forward.
        if (login) {
            store::Library library;
            QVERIFY(library.open(home.filePath("data/Ravelo.db")).ok());
            StoreStartup owner(library);
            QVERIFY(owner.updateLogin(QStringLiteral("not checked here"), QStringLiteral("1")).ok());
        }
        ScriptedPrompter prompter;
        ProgramLaunch first;
        QVERIFY(!first.start());
        QWidget* window = login ? static_cast<QWidget*>(first.programStart().login()) : shownMainWindow(first);
        QVERIFY(window && window->isVisible());
        // Recorded so that the hand-over can be checked to restore the same maximised state.
        const bool maximised = window->isMaximized();
        QWidget other;
        if (minimised) {
            window->showMinimized();
            QTRY_VERIFY(window->isMinimized());
        } else {
            other.show();
            other.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &other);
        }
        QTemporaryDir otherFolder;
        QString folder = home.path();
        const QString mounted = home.filePath("mounted");
        // The guard detaches the mount on every way out, including a QSKIP or a failed check. Its
        // result is not checked, so it also runs harmlessly when nothing was mounted.
        const auto unmount = qScopeGuard([&mounted] { ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH); });
        if (named.startsWith("mounted/")) {
            QVERIFY(QDir().mkpath(mounted));
            if (::mount(QFile::encodeName(home.filePath("data")).constData(), QFile::encodeName(mounted).constData(),
                        nullptr, MS_BIND, nullptr) != 0)
                QSKIP("cannot mount a folder here");
        }
        // All three other names are made for every named row, whichever one Config.ini then uses.
        if (!named.isEmpty()) {
            QVERIFY(::link(QFile::encodeName(home.filePath("data/Ravelo.db")).constData(),
                           QFile::encodeName(home.filePath("hard.db")).constData()) == 0);
            QVERIFY(QFile::link(home.filePath("data/Ravelo.db"), home.filePath("link.db")));
            QVERIFY(QFile::link(home.filePath("data"), home.filePath("linked")));
            // CH_PATH=0 with the absolute path of the chosen name, in a folder that is not the
            // first start's home.
            writeText(otherFolder.filePath("Config.ini"),
                      "[DataBase]\nCH_PATH=0\nDATABASE_NAME=" + QFile::encodeName(home.filePath(named)) + "\n");
            folder = otherFolder.path();
        }

        // The second start, run from `folder`, has to end with code 0 once it has handed over.
        QCOMPARE(startAgain(folder), std::optional<int>(0));

        // Polled because activation passes through the window system and is not immediate.
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QCOMPARE(window->isMaximized(), maximised);
        QVERIFY(store::MainConnection::isOpen());
        QVERIFY(prompter.messages().isEmpty());
    }

    // Started again just after Quit, before the program has gone: the start does not hand over to the window that
    // closed, it waits for the library and opens it.
    void aStartAsTheProgramEndsTakesTheLibrary()
    {
        TempHome home;
        prepareSmallLibrary(home, "English", nullptr);
        // The canonical path, the form given to listensFor.
        const QString library = QFileInfo(home.filePath("data/Ravelo.db")).canonicalFilePath();
        ScriptedPrompter prompter;
        // Held in a unique_ptr so that it can be destroyed part-way through, after the next
        // process is already waiting.
        auto first = std::make_unique<ProgramLaunch>();
        QVERIFY(!first->start());
        mainwindow::Frm_Main* window = shownMainWindow(*first);
        // Yes to the question of whether to quit.
        prompter.answer(controls::MsgAnswer::Yes);
        // Quit in the event loop, as the program runs it: the loop ends with the last window.
        QTimer::singleShot(0, window, [window] { window->commands().run(mainwindow::Command::Exit); });
        // The loop ends with code 0 when the last window closes.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(window->isHidden());
        QProcess next;
        startProgram(next, home.path());
        QVERIFY(next.waitForStarted());

        // Time for it to ask; the window stays closed.
        QTest::qWait(1000);
        // A second after the next start began, the closed window must still be hidden: the start
        // did not bring it back.
        QVERIFY(window->isHidden());
        QCOMPARE(next.state(), QProcess::Running);
        // Destroying the first launch lets go of the library, which the waiting process must then
        // take.
        first.reset();

        // Waits for the next process to answer for the library, or to end. The following check
        // tells these two cases apart.
        QTRY_VERIFY_WITH_TIMEOUT(listensFor(library) || next.state() != QProcess::Running, 60000);
        QCOMPARE(next.state(), QProcess::Running);
        // SIGTERM has to end the process with code 0.
        QVERIFY(::kill(pid_t(next.processId()), SIGTERM) == 0);
        QVERIFY(next.waitForFinished(60000));
        QCOMPARE(next.exitCode(), 0);
    }

    // Killed with its library open, a program leaves its socket behind: it keeps nobody out.
    void aKilledProgramKeepsNobodyOut()
    {
        TempHome home;
        prepareSmallLibrary(home, "English", nullptr);
        const QString library = QFileInfo(home.filePath("data/Ravelo.db")).canonicalFilePath();
        QProcess killed;
        startProgram(killed, home.path());
        QVERIFY(killed.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(listensFor(library) || killed.state() != QProcess::Running, 60000);
        // SIGKILL leaves the process no chance to tidy up. The library is left unclaimed, but the
        // file named by ShowRequests::nameFor stays behind.
        QVERIFY(::kill(pid_t(killed.processId()), SIGKILL) == 0);
        QVERIFY(killed.waitForFinished());
        QVERIFY(!libraryClaimed(library));
        QVERIFY(QFileInfo::exists(app::ShowRequests::nameFor(library)));

        QProcess next;
        startProgram(next, home.path());
        QVERIFY(next.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(listensFor(library) || next.state() != QProcess::Running, 60000);
        QCOMPARE(next.state(), QProcess::Running);
        // And it is the one a later start finds.
        QCOMPARE(startAgain(home.path()), std::optional<int>(0));
        QCOMPARE(next.state(), QProcess::Running);

        QVERIFY(::kill(pid_t(next.processId()), SIGTERM) == 0);
        QVERIFY(next.waitForFinished(60000));
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
        // Once the process has ended on SIGTERM, nothing still claims the library.
        QVERIFY(!libraryClaimed(library));
    }
};

// QTEST_MAIN provides main(), which makes the application object and runs every slot above.
QTEST_MAIN(TestProgramLaunch)
#include "test_programlaunch.moc"
