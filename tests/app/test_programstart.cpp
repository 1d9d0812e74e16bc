/*
 * Runs ProgramStart end to end in a temporary program folder. It uses fake database steps, a fake
 * startup store, a scripted prompter that records the message boxes, and a recording main window
 * that logs each call made on it. Each case builds a Fixture, sets the fakes' knobs and calls
 * run(). It then inspects the files written, the messages asked for, the order of the window's
 * calls, and which of splash, login, settings dialog or main window is visible. run() returns no
 * value when the program goes on and the fatal exit code when it must end. restart() makes a
 * second start over the same folder, so a case can check what one start leaves for the next.
 */
#include "app/FatalError.h"
#include "app/Frm_About.h"
#include "app/Frm_Config.h"
#include "app/ProgramStart.h"
#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "app/core/PasswordHash.h"
#include "app/frmLogin.h"
#include "controls/OskaButton.h"
#include "exchange/engine/ExportWorkFile.h"
#include "platform/ini/IniFile.h"
#include "support/AsUnprivilegedUser.h"
#include "support/TempHome.h"
#include "support/app/FakeDatabaseSteps.h"
#include "support/app/FakeStartupStore.h"
#include "support/ui/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <sodium.h>
#include <sys/stat.h>

using namespace app;

namespace {

// The main window as Show_Main drives it, with the order of the calls.
class RecordingMainWindow final : public QMainWindow, public StartupMainWindow
{
public:
    // Appends to the fixture's call list, which outlives the window.
    explicit RecordingMainWindow(QStringList& calls)
        : m_calls(calls)
    {
        setObjectName("Frm_Main");
    }
    QWidget* widget() override { return this; }
    // Shows itself here, so any call that comes after Form_Load reports hidden 0.
    void Form_Load() override
    {
        m_calls << "Form_Load";
        show();
    }
    void LoadFonts(const FontLists& fonts) override
    {
        // Logs the number of font sizes and whether the window was already visible, so the order
        // of loading and showing can be checked.
        m_calls << QStringLiteral("LoadFonts %1 hidden %2").arg(fonts.sizes.size()).arg(isHidden());
    }
    void ShowCodeInfoToList() override { m_calls << QStringLiteral("ShowCodeInfoToList hidden %1").arg(isHidden()); }
    // Records the modifier index and key it was asked for, then answers with the outcome the
    // fixture chose, which lets a case make registration fail.
    HotKeyOutcome registerHotKey(int shiftIndex, int key) override
    {
        m_calls << QStringLiteral("hot key %1 %2").arg(shiftIndex).arg(key);
        return hotKey;
    }

    HotKeyOutcome hotKey = HotKeyOutcome::Registered;

private:
    QStringList& m_calls;
};

// Gives an empty array when the file can't be opened, so a missing file and an empty one read
// alike.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // The text before the last slash is the parent folder, e.g. home/data/ico for
    // home/data/ico/book.ico. If the open fails, nothing is written and nothing is reported.
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

class TestProgramStart final : public QObject
{
    Q_OBJECT

private:
    // TempHome is declared first, so it is built before and destroyed after every other member.
    // start is declared last, so it goes first.
    struct Fixture
    {
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps steps;
        FakeStartupStore store;
        ScriptedPrompter prompter;
        QStringList calls;                                // of the main window
        HotKeyOutcome hotKey = HotKeyOutcome::Registered; // what registering the hot key comes to
        // Counts the window factory's calls; the login and settings cases expect zero.
        int mainWindows = 0;
        std::unique_ptr<ProgramStart> start;

        Fixture() { restart(); }
        // A new start in the same program folder.
        void restart()
        {
            // The old start is destroyed before the new one is made, so two starts never exist at
            // once.
            start.reset();
            start = std::make_unique<ProgramStart>(
                ProgramStart::Services{config,
                                       steps,
                                       store,
                                       [this](const StartupPlan&) {
                                           // Each call is counted and gets the hotKey value the
                                           // fixture holds at that moment, so a case must set it
                                           // before run().
                                           ++mainWindows;
                                           auto window = std::make_unique<RecordingMainWindow>(calls);
                                           window->hotKey = hotKey;
                                           return window;
                                       },
                                       [this](StartupMainWindow&, const StartupPlan& plan) {
                                           // The show step only logs whether the plan asks to
                                           // rebuild the search texts, as 0 or 1.
                                           calls << QStringLiteral("shown, rebuild %1").arg(plan.rebuildSearchTexts);
                                       },
                                       {},
                                       {},
                                       &exchange::ExportWorkFile::removeLeftovers});
        }
        // Null until a main window exists, e.g. while the login is up.
        QWidget* mainWindow() const { return start->mainWindow() ? start->mainWindow()->widget() : nullptr; }
    };

    QString m_hash; // "s3cret", cheaply

private Q_SLOTS:
    void initTestCase()
    {
        // The lowest libsodium cost limits keep hashing fast. A failed hash gives an empty string,
        // which the next check catches.
        m_hash = PasswordHash::hash("s3cret", crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN).value_or("");
        QVERIFY(!m_hash.isEmpty());
    }

    void firstStartInAnEmptyFolder()
    {
        Fixture f;
        // The start must work from a folder that holds nothing at all.
        QVERIFY(QDir(f.home.path()).isEmpty());

        // No exit code: the start ends with the main window up.
        QCOMPARE(f.start->run(), std::nullopt);

        for (const char* file :
             {"Config.ini", "data/Ravelo.db", "data/ico/Home.ico", "data/ico/book.ico", "data/ico/note.ico"})
            QVERIFY2(QFileInfo::exists(f.home.filePath(file)), file);
        QVERIFY(QFileInfo(f.home.filePath("data/img")).isDir());
        // One main window only.
        QCOMPARE(f.mainWindows, 1);
        // The hot key of the settings (Alt+I at a first start) works from the start on.
        QCOMPARE(f.calls, QStringList({"Form_Load", "LoadFonts 68 hidden 0", "ShowCodeInfoToList hidden 0",
                                       "hot key 1 73", "shown, rebuild 0"}));
        QWidget* main = f.mainWindow();
        QVERIFY(main->isVisible());
        // Shown maximized. The size checked next is the restored geometry, or the plain size when
        // the platform keeps no normal geometry.
        QVERIFY(main->windowState() & Qt::WindowMaximized);
        QCOMPARE(main->normalGeometry().size().isEmpty() ? main->size() : main->normalGeometry().size(),
                 QSize(533, 467));
        // The splash was up during the start and is gone once the main window shows; its dots no longer tick.
        QVERIFY(f.start->splash() == nullptr || !f.start->splash()->isVisible());
        // The splash may already be deleted. If it still exists, its Tmr_State timer must be
        // stopped.
        QVERIFY(f.start->splash() == nullptr ||
                !f.start->splash()->findChild<QTimer*>(QStringLiteral("Tmr_State"))->isActive());
        // A first start asks the user nothing.
        QVERIFY(f.prompter.messages().isEmpty());
    }

    // A hot key another program holds does not stand in the way of the start: the error log says which it is.
    void aHotKeyHeldElsewhereIsLogged()
    {
        Fixture f;
        // Set before run(), because the factory copies it into each window it makes.
        f.hotKey = HotKeyOutcome::Refused;
        QCOMPARE(f.start->run(), std::nullopt);
        QVERIFY(f.mainWindow()->isVisible());
        // The refusal is not shown to the user in a box.
        QVERIFY(f.prompter.messages().isEmpty());
        QVERIFY(readBytes(f.home.filePath("data/ErrorLog.log")).contains("held by another program: Alt+I"));
    }

    // Qt's own texts (here a message box's standard buttons) start in the stored language.
    void qtTextsFollowTheStoredLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Chinese") << "GB2312" << QStringLiteral("确定") << QStringLiteral("取消");
        QTest::newRow("English") << "ENGLISH"
                                 << "OK"
                                 << "Cancel";
    }
    void qtTextsFollowTheStoredLanguage()
    {
        QFETCH(QString, language);
        Fixture f;
        // The first run writes Config.ini. The language is then stored in it, and the second start
        // reads it back.
        QCOMPARE(f.start->run(), std::nullopt);
        QVERIFY(ini::writeIniValue(f.home.filePath("Config.ini"), QStringLiteral("Page"), QStringLiteral("LANGUAGE"),
                                   language));
        f.restart();
        QCOMPARE(f.start->run(), std::nullopt);
        // languageFromSetting maps the raw setting to the language the strings were loaded in.
        QCOMPARE(LanguageStrings::instance().language(), languageFromSetting(language));
        // A plain box made after the start. Its standard buttons take their texts from Qt, so this
        // shows which language Qt itself was set to.
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
        // QTEST compares against the row's ok and cancel columns, so those need no QFETCH.
        QTEST(box.button(QMessageBox::Ok)->text(), "ok");
        QTEST(box.button(QMessageBox::Cancel)->text(), "cancel");
    }

    void everyFilePresentWritesNoIcon()
    {
        Fixture f;
        // !run() holds when no exit code came back, i.e. the start went on.
        QVERIFY(!f.start->run());
        // A damaged icon is left as it is at the next start.
        writeBytes(f.home.filePath("data/ico/book.ico"), "damaged");
        // The icon's timestamp and the settings bytes are taken before the second start, to show
        // that it rewrites neither.
        const QDateTime written = QFileInfo(f.home.filePath("data/ico/note.ico")).lastModified();
        const QByteArray config = readBytes(f.home.filePath("Config.ini"));
        f.restart();
        QVERIFY(!f.start->run());
        // Two main windows: one per start.
        QCOMPARE(f.mainWindows, 2);
        QCOMPARE(readBytes(f.home.filePath("data/ico/book.ico")), QByteArray("damaged"));
        QCOMPARE(QFileInfo(f.home.filePath("data/ico/note.ico")).lastModified(), written);
        QCOMPARE(readBytes(f.home.filePath("Config.ini")), config);
    }

    void loginRightWrongCancel()
    {
        Fixture f;
        // A stored password hash together with tempShow set to 1 makes the start stop at the login
        // instead of opening the main window.
        f.store.owner->tempAdd = m_hash;
        f.store.owner->tempShow = "1";
        QVERIFY(!f.start->run());
        frmLogin* login = f.start->login();
        QVERIFY(login && login->isVisible());
        QVERIFY(!f.start->splash() || !f.start->splash()->isVisible());
        QCOMPARE(f.mainWindows, 0);
        // The user name field is already filled in.
        QCOMPARE(login->findChild<QLineEdit*>("txtUserName")->text(), QStringLiteral("Ravelo"));

        auto* password = login->findChild<QLineEdit*>("txtPassword");
        // Differs only in letter case, and is refused.
        QTest::keyClicks(password, "S3cret");
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(f.prompter.messages().size(), 1);
        // LS gives the text of a Str entry in the loaded language.
        QCOMPARE(f.prompter.messages().at(0).text, LS(Str::Msg_InvalidPassword));
        QCOMPARE(f.mainWindows, 0);
        QVERIFY(login->isVisible());

        // setText replaces the wrong password rather than typing after it.
        password->setText("s3cret");
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(f.mainWindows, 1);
        QVERIFY(f.mainWindow()->isVisible());
        // QTRY_VERIFY waits, because the login is gone only after pending events have run.
        QTRY_VERIFY(!f.start->login());
    }

    void loginCancelledNeverShowsTheMainWindow()
    {
        Fixture f;
        f.store.owner->tempAdd = m_hash;
        f.store.owner->tempShow = "1";
        QVERIFY(!f.start->run());
        QPointer<frmLogin> login = f.start->login();
        // A click on the login's cmdCancel button.
        QTest::mouseClick(login->findChild<controls::OskaButton*>("cmdCancel"), Qt::LeftButton);
        // The QPointer turns null once the login is deleted.
        QTRY_VERIFY(!login);
        QCOMPARE(f.mainWindows, 0);
    }

    // A file that is there is named with what is wrong with it; without one, the path is what is wrong.
    void unusableDatabaseShowsTheMessageThenTheSettings_data()
    {
        QTest::addColumn<bool>("fileMade");
        QTest::newRow("a file that is no library") << true;
        QTest::newRow("no file could be made") << false;
    }

    void unusableDatabaseShowsTheMessageThenTheSettings()
    {
        QFETCH(bool, fileMade);
        Fixture f;
        // The database steps report an invalid database, and failCreate makes creating the file
        // fail as well.
        f.steps.kind = store::DataBase_Invalid;
        f.steps.failCreate = !fileMade;
        // The scripted Ok answers the question box.
        f.prompter.answer(controls::MsgAnswer::Ok);
        QVERIFY(!f.start->run());
        const QString library = f.home.filePath("data/Ravelo.db");
        QCOMPARE(QFileInfo::exists(library), fileMade);
        const QString text = f.prompter.messages().at(0).text;
        if (fileMade) {
            QCOMPARE(f.prompter.messages().size(), 1);
            // With a file present, one box names the path and what is wrong with the file.
            QVERIFY2(text.contains(library) && text.contains("the file is empty"), qPrintable(text));
        } else {
            QCOMPARE(text, LS(Str::Msg_DataBaseInvalid));
            // Without a file, the general message comes first and a second box carries the failure
            // the fake steps reported.
            QVERIFY(f.prompter.messages().at(1).text.contains("refused by the test"));
        }
        // Either way, the first box is a question.
        QCOMPARE(f.prompter.messages().at(0).icon, controls::MsgIcon::Question);
        Frm_Config* settings = f.start->settingsDialog();
        QVERIFY(settings && settings->isVisible());
        auto* path = settings->findChild<QLineEdit*>("Txt_NowDataBase");
        // The whole database path is selected, ready to be typed over.
        QCOMPARE(path->selectedText(), path->text());
        QVERIFY(!path->text().isEmpty());
        QCOMPARE(f.mainWindows, 0);
        // The store was never called.
        QVERIFY(f.store.calls.isEmpty());
        // The runtime files were written all the same.
        QVERIFY(QFileInfo::exists(f.home.filePath("data/ico/Home.ico")));
        QVERIFY(!f.start->splash() || !f.start->splash()->isVisible());
    }

    void anErrorThatEndsTheStart()
    {
        Fixture f;
        // Reading the owner fails, and the start cannot go past that.
        f.store.failOwner = true;
        // run() returns the fatal exit code instead of no value.
        QCOMPARE(f.start->run(), std::optional<int>(RaveloApplication::FatalExitCode));
        QCOMPARE(f.prompter.messages().size(), 1);
        const controls::MsgRequest& box = f.prompter.messages().at(0);
        QCOMPARE(box.icon, controls::MsgIcon::Critical);
        // The message carries error number 1 and the database error's own text.
        QVERIFY(box.text.contains(LS(Str::Msg_ErrorNumber) + "1"));
        QVERIFY(box.text.contains("no such table: test"));
        QCOMPARE(f.mainWindows, 0);
        QVERIFY(!f.start->splash() || !f.start->splash()->isVisible());
    }

    // A run killed on the way left the new text of a settings save beside Config.ini and the work of an export,
    // large, with its journal and lock, beside the export file: the next start removes them. An export that still
    // runs keeps its work, and files of other names stay.
    void leftoversOfAKilledRunGoAtTheNextStart()
    {
        Fixture f;
        QVERIFY(!f.start->run());
        // The export file named in the settings; the leftovers are placed in its folder.
        const QString exportFile = f.config.get(config::ExportName);
        const QDir exportFolder = QFileInfo(exportFile).absoluteDir();
        // A work-file name of an interrupted export, with its -journal and .lock companions added
        // below.
        const QString killed = exportFolder.filePath(".Ravelo_bak.db.4242-k1ll3d.part");
        const QStringList left = {f.home.filePath("Config.ini.new-1a2b3c"), killed, killed + "-journal",
                                  killed + ".lock"};
        for (const QString& file : left)
            writeBytes(file, QByteArray(4096, 'x'));
        // The work file of an export still in progress; it and its .lock must survive the cleanup.
        const auto running = exchange::ExportWorkFile::create(exportFile);
        QVERIFY(running);
        writeBytes(running->path(), "running");
        // Names close to the leftovers' names, which the cleanup must leave alone.
        const QStringList others = {f.home.filePath("Config.ini.newer"), exportFolder.filePath("notes.part")};
        for (const QString& file : others)
            writeBytes(file, "kept");

        f.restart();
        QVERIFY(!f.start->run());

        for (const QString& file : left)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        // The running export's file and lock stay, as do the other names.
        for (const QString& file : others + QStringList{running->path(), running->path() + ".lock"})
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // The real Config.ini is still there.
        QCOMPARE(readBytes(f.home.filePath("Config.ini")).isEmpty(), false);
        QVERIFY(f.prompter.messages().isEmpty());
    }

    // A Config.ini of random bytes goes aside under a name of its own, and a fresh one takes its place: the
    // next start has nothing to say, and settings changed meanwhile are kept. An earlier kept file stays.
    void damagedSettingsFileIsKeptAsideAndReplaced()
    {
        Fixture f;
        // 3000 bytes from a fixed formula, so every run of the test writes the same damaged file.
        QByteArray garbage(3000, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 37 + 11) % 256);
        const QString ini = f.home.filePath("Config.ini");
        const QStringList keptFilter{"Config.ini.damaged-*"};
        // Two damaged starts in a row, checking that the second keeps its own copy beside the
        // first.
        for (int start = 1; start <= 2; ++start) {
            // The start number is appended so the two damaged files differ.
            writeBytes(ini, garbage + QByteArray::number(start));
            f.restart();
            f.prompter.answer(controls::MsgAnswer::Ok);
            QVERIFY(!f.start->run());

            QCOMPARE(f.mainWindows, start);
            // Kept copies are listed sorted by name, and the last one is taken as the newest.
            const QStringList kept = QDir(f.home.path()).entryList(keptFilter, QDir::Files, QDir::Name);
            QCOMPARE(kept.size(), start);
            QCOMPARE(f.prompter.messages().size(), start);
            const controls::MsgRequest& box = f.prompter.messages().constLast();
            const QString newest = kept.at(start - 1);
            QVERIFY2(box.text.contains(newest), qPrintable(box.text));
            QVERIFY2(box.text.contains(ini), qPrintable(box.text));
            // The box must not call the file empty, since it held over 3000 bytes.
            QVERIFY2(!box.text.contains("zero bytes"), qPrintable(box.text));
            QCOMPARE(readBytes(f.home.filePath(newest)), garbage + QByteArray::number(start));
            // The first kept copy is untouched by the second start.
            QCOMPARE(readBytes(f.home.filePath(kept.at(0))), garbage + "1");
            QVERIFY(ini::IniFile::load(ini));
            // The fresh file gives MaxRecord 46, the same as a new Config.ini.
            QCOMPARE(f.config.get(config::MaxRecord), 46);
            // Setting 21, then 22, shows that the fresh file is written and reads back.
            QVERIFY(f.config.set(config::MaxRecord, 20 + start));
            QCOMPARE(ini::readIniValue(ini, "Page", "MAX_RECORD").value(), QString::number(20 + start));
        }

        // Mended: the next start says nothing and keeps the change.
        f.restart();
        QVERIFY(!f.start->run());
        // Still two messages: the mended start added none.
        QCOMPARE(f.prompter.messages().size(), 2);
        // 22 is the value set during the second pass.
        QCOMPARE(f.config.get(config::MaxRecord), 22);
    }

    // Settings the start must repair, in a file and folder the user may not write: one box says the file cannot
    // be written and that changes last until the program ends; the run goes on with the repairs in memory.
    void unwritableSettingsAreSaidOnceAtStart()
    {
        Fixture f;
        QVERIFY(!f.start->run());
        const QString ini = f.home.filePath("Config.ini");
        // An empty MAX_RECORD gives the start a setting it must repair and write.
        writeBytes(ini, readBytes(ini).replace("MAX_RECORD=46", "MAX_RECORD="));
        const QByteArray before = readBytes(ini);
        // The folder is handed to an unprivileged user, because file permission bits don't stop
        // root.
        QVERIFY(AsUnprivilegedUser::handOver(f.home.path()));
        // Mode 0444 leaves the file readable but not writable, and 0555 on the folder stops a new
        // file being put in its place.
        QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(f.home.path()).constData(), 0555) == 0);
        f.restart();
        f.prompter.answer(controls::MsgAnswer::Ok);
        {
            AsUnprivilegedUser user;
            // Skipped where privileges can't be dropped.
            if (!user.ok())
                QSKIP("cannot drop privileges to make a file read-only");
            QVERIFY(!f.start->run());
        }
        // The folder is made writable again so the temporary home can be removed.
        QVERIFY(::chmod(QFile::encodeName(f.home.path()).constData(), 0700) == 0);

        QCOMPARE(f.mainWindows, 2);
        // Exactly one box.
        QCOMPARE(f.prompter.messages().size(), 1);
        const QString told = f.prompter.messages().at(0).text;
        QVERIFY2(told.contains(ini) && told.contains("read-only"), qPrintable(told));
        // Told as a plain notice, not as a numbered error.
        QVERIFY2(!told.contains(LS(Str::Msg_ErrorNumber)), qPrintable(told));
        // The file on disk is unchanged, while the config in memory holds the repaired value 46.
        QCOMPARE(readBytes(ini), before);
        QCOMPARE(f.config.get(config::MaxRecord), 46);
        // Said for the run: the windows that write later say nothing more.
        QVERIFY(!f.config.takeWriteFailureNotice());
    }

    void missingSearchTextsRebuildOnceTheWindowIsUp()
    {
        Fixture f;
        // The store reports no search texts.
        f.store.searchTexts = false;
        QVERIFY(!f.start->run());
        // The rebuild flag reaches the show step, which is the last call, after the window is up.
        QCOMPARE(f.calls.constLast(), QStringLiteral("shown, rebuild 1"));
    }
};

QTEST_MAIN(TestProgramStart)
#include "test_programstart.moc"
