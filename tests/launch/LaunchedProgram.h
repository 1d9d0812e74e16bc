#pragma once

#include "app/Frm_About.h"
#include "app/Frm_Config.h"
#include "app/ProgramStart.h"
#include "app/UpdateSettings.h"
#include "app/core/LanguageStrings.h"
#include "app/core/ShowRequests.h"
#include "app/frmLogin.h"
#include "app/frm_ShowUp.h"
#include "controls/OskaButton.h"
#include "documents/attachments/Frm_Files.h"
#include "launch/MainWindowHost.h"
#include "launch/ProgramLaunch.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/core/Commands.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/Frm_Main.h"
#include "store/Connection.h"
#include "store/NodeKey.h"
#include "support/TempHome.h"
#include "support/library/SampleLibrary.h"
#include "support/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef RAVELO_PROGRAM
// The program itself, started on the program folder `home` as a person starts it; see waitForStarted(). With an
// account, as that account (only root may do that), in place of this one.
inline void startProgram(QProcess& program, const QString& home, std::optional<uid_t> account = std::nullopt)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RAVELO_HOME"), home);
    if (account) {
        // This account's runtime folder is not that account's.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("HOME"), home);
        program.setChildProcessModifier([uid = *account] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
                ::_exit(126);
        });
    }
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(RAVELO_PROGRAM), QStringList());
}

// The program started once more on `home` and run to its end while the event loop of this process turns, so that
// a program of this process can answer it: its exit code, or nothing when it was still running after a minute.
inline std::optional<int> startAgain(const QString& home)
{
    QProcess program;
    startProgram(program, home);
    if (!program.waitForStarted())
        return std::nullopt;
    const QDeadlineTimer watchdog(60000);
    while (program.state() != QProcess::NotRunning && !watchdog.hasExpired())
        QTest::qWait(20);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
        return std::nullopt;
    }
    if (program.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return program.exitCode();
}
#endif

// Whether a program listens for later starts on `library` (its links followed).
inline bool listensFor(const QString& library)
{
    QLocalSocket socket;
    socket.connectToServer(app::ShowRequests::nameFor(library));
    return socket.waitForConnected(100);
}

// Whether a program holds its claim on the library `file`, as the system lists the locks: looked at without taking
// it. The claim is a lock of an open file, which the list gives no process.
inline bool libraryClaimed(const QString& file)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: OFDLCK ADVISORY  WRITE -1 08:01:131090 1073742848 1073742848": the device and the file's number.
    const QByteArray inode = ":" + QByteArray::number(quint64(info.st_ino)) + " ";
    for (const QByteArray& line : locks.readAll().split('\n')) {
        if (line.contains(" OFDLCK ") && line.contains(inode))
            return true;
    }
    return false;
}

// An update check that is never due.
class NoUpdateSettings final : public app::UpdateSettings
{
public:
    QString updatePeriod() const override { return QStringLiteral("0"); }
    std::optional<QDateTime> lastUpdateCheck() const override { return QDateTime::currentDateTime(); }
    void recordUpdateCheck(const QDateTime&) override {}
};

// A row for each language; the column "language" holds its setting.
inline void addLanguageRows()
{
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("English") << QByteArray("English");
    QTest::newRow("Chinese") << QByteArray("GB2312");
}

// A row for each look and language, "ribbon, English" to "classic, Chinese"; the column "ribbon" holds the look.
inline void addLookRows()
{
    QTest::addColumn<bool>("ribbon");
    for (const char* language : {"English", "Chinese"}) {
        QTest::addRow("ribbon, %s", language) << true;
        QTest::addRow("classic, %s", language) << false;
    }
}

// Rows "window, language" for windows no command of the main window opens ("login", "update notice",
// "attachment files", "splash"); the columns "window" and "language" (its setting).
inline void addWindowRows(std::initializer_list<const char*> windows)
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("language");
    for (const char* window : windows) {
        QTest::addRow("%s, English", window) << QString::fromLatin1(window) << QStringLiteral("ENGLISH");
        QTest::addRow("%s, Chinese", window) << QString::fromLatin1(window) << QStringLiteral("GB2312");
    }
}

// One of those windows, shown; nothing for another name.
inline std::unique_ptr<QWidget> showWindowOfItsOwn(const QString& window, app::UpdateSettings& settings)
{
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("login")) {
        shown = std::make_unique<app::frmLogin>(QStringLiteral("Owner"), QString());
    } else if (window == QLatin1String("update notice")) {
        shown = std::make_unique<app::frm_ShowUp>(settings, app::frm_ShowUp::defaultCheckOptions());
    } else if (window == QLatin1String("attachment files")) {
        shown = std::make_unique<documents::Frm_Files>(QStringLiteral("1"), QStringLiteral("Notes"));
    } else if (window == QLatin1String("splash")) {
        auto* splash = new app::Frm_About();
        splash->setAttribute(Qt::WA_DeleteOnClose, false);
        splash->showSplash();
        shown.reset(splash);
    }
    if (shown)
        shown->show();
    return shown;
}

// The language of a data row named "..., English" or "..., Chinese".
inline QByteArray languageOfRow(const char* tag)
{
    return QByteArray(tag).endsWith("Chinese") ? QByteArray("GB2312") : QByteArray("English");
}

// A command of the main window that opens a window, with what is chosen before it runs.
struct OpeningCommand
{
    const char* name;
    mainwindow::Command command;
    const char* node;   // root, big or small: the root, the first big class or its first small class
    bool document;      // the first document open
    const char* window; // the window's object name; empty: a panel of the main window
};

inline const std::vector<OpeningCommand>& openingCommands()
{
    using mainwindow::Command;
    static const std::vector<OpeningCommand> commands = {
        {"add class", Command::NodeBigAdd, "root", false, "Frm_AddClass"},
        {"add small class", Command::NodeSmallAdd, "big", false, "Frm_AddClass"},
        {"rename class", Command::NodeBigMod, "big", false, "Frm_ReName"},
        {"change class", Command::NodeModify, "small", true, "Frm_ReClass"},
        {"icon manager", Command::IconManager, "root", false, "Frm_icon"},
        {"attachment manager", Command::AttachmentManager, "small", true, "Frm_File_Admin"},
        {"go to", Command::GoTo, "small", true, "frm_GoTo"},
        {"find and replace", Command::SearchReplace, "small", true, "frm_Find"},
        {"word count", Command::WordCount, "small", true, ""},
        {"drawing pad", Command::MouseDraw, "small", true, "Frm_Draw"},
        {"import", Command::ImportData, "root", false, "Frm_DataBaseAddIn"},
        {"export", Command::ExportData, "root", false, "Frm_DataExport"},
        {"settings", Command::Settings, "root", false, "Frm_Config"},
        {"welcome", Command::Welcome, "root", false, "Frm_About"},
    };
    return commands;
}

// One row "name, language" for each opening command and language; the column "opening" is its index.
inline void addOpeningCommandRows()
{
    QTest::addColumn<int>("opening");
    for (int i = 0; i < int(openingCommands().size()); ++i) {
        for (const char* language : {"English", "Chinese"})
            QTest::addRow("%s, %s", openingCommands()[i].name, language) << i;
    }
}

// A program folder with a small sample library, in `language` (English or GB2312): what the program starts on.
inline void prepareSmallLibrary(const TempHome& home, const QByteArray& language, SampleLibraryInfo* info)
{
    SampleLibraryOptions options;
    options.documents = 12;
    options.bigClasses = 2;
    options.smallClassesPerBig = 2;
    options.attachments = 2;
    options.bodyMinBytes = 200;
    options.bodyMaxBytes = 400;
    QString error;
    QDir().mkpath(home.filePath("data"));
    QVERIFY2(buildSampleLibrary(home.filePath("data/Ravelo.db"), options, info, &error), qPrintable(error));
    writeText(home.filePath("Config.ini"), "[Page]\nLANGUAGE=" + language + "\n");
}

// After a start on a database that cannot be used: another is offered, in the settings dialog with the database
// path selected, and nothing else is up or open.
inline void verifyAnotherLibraryOffered(app::ProgramLaunch& launch)
{
    app::Frm_Config* settings = launch.programStart().settingsDialog();
    QVERIFY(settings && settings->isVisible());
    auto* path = settings->findChild<QLineEdit*>(QStringLiteral("Txt_NowDataBase"));
    QCOMPARE(path->selectedText(), path->text());
    QVERIFY(!launch.mainWindow());
    QVERIFY(!store::MainConnection::isOpen());
}

// The program started over a small sample library in `language` (English or GB2312).
struct LaunchedProgram
{
    TempHome home;
    ScriptedPrompter prompter;
    SampleLibraryInfo info;
    std::unique_ptr<app::ProgramLaunch> launch;

    explicit LaunchedProgram(const QByteArray& language)
    {
        prepareSmallLibrary(home, language, &info);
        app::LoadLanguage(QString::fromLatin1(language));
        launch = std::make_unique<app::ProgramLaunch>();
        (void)launch->start();
    }

    mainwindow::Frm_Main& window() { return launch->mainWindow()->window(); }
    mainwindow::CategoryTreeView& tree() { return window().browse().tree(); }

    void select(const QString& key)
    {
        QTreeWidgetItem* item = tree().itemForKey(key);
        QVERIFY2(item, qPrintable(key));
        tree().setCurrentItem(item);
    }

    // What `opening` needs before it runs: its document open and its node selected.
    void prepare(const OpeningCommand& opening)
    {
        if (opening.document)
            QVERIFY(window().openDocumentById(info.firstCodeId.text()));
        const QByteArray node(opening.node);
        select(node == "root"  ? store::rootNodeKey()
               : node == "big" ? store::classNodeKey(info.classIds.first())
                               : store::smallClassNodeKey(info.smallClassIds.first()));
    }

    // Import Data › Compare against a copy of the library: the import dialog with its comparison shown, or
    // nothing when a step failed.
    QDialog* showImportComparison()
    {
        const QString copy = home.filePath("other.db");
        if (!QFile::copy(home.filePath("data/Ravelo.db"), copy))
            return nullptr;
        select(store::rootNodeKey());
        if (!window().commands().run(mainwindow::Command::ImportData))
            return nullptr;
        auto* dialog = window().findChild<QDialog*>(QStringLiteral("Frm_DataBaseAddIn"));
        if (!dialog || !dialog->isVisible())
            return nullptr;
        dialog->findChild<QLineEdit*>(QStringLiteral("Txt_AimDataBase"))->setText(copy);
        // As after Browse: the file is chosen, Compare may run.
        auto* compare = dialog->findChild<controls::OskaButton*>(QStringLiteral("Cmd_Compare"));
        compare->setEnabled(true);
        compare->click();
        return dialog->findChild<QWidget*>(QStringLiteral("Fra_Compare"))->isVisible() ? dialog : nullptr;
    }

    // Runs the command and hands each window it opened, modal or not, to `visit` while it shows, then closes
    // them. The object names of those windows, or nothing when the command did not run.
    std::optional<QStringList> visitWhatOpens(mainwindow::Command command, const std::function<void(QWidget*)>& visit)
    {
        QStringList opened;
        bool visited = false;
        auto visitOpen = [&] {
            if (visited)
                return;
            visited = true;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top == &window() || !top->isVisible())
                    continue;
                opened << top->objectName();
                visit(top);
            }
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != &window() && top->isVisible())
                    top->close();
            }
        };
        QTimer::singleShot(0, &window(), visitOpen);
        const bool ran = window().commands().run(command);
        QCoreApplication::processEvents();
        visitOpen();
        if (!ran)
            return std::nullopt;
        return opened;
    }
};
