/*
 * Drives RunStartup with fake database steps, a fake store and recording hooks, then checks the
 * window the returned plan picks and the order in which the start touches the windows, the library
 * file and the store. RecordingHooks logs each hook call. Through a pointer to the fake steps, it
 * also counts how many databases had been tested or created when the claim and the made-notice
 * arrived. That lets the claim cases prove the claim comes before any test and the notice after
 * creation. Table-driven cases cover the owner row's login fields, unusable databases, fatal
 * errors, claims held elsewhere and read-only libraries, while two cases call ExtractClassIcons
 * directly. Each case works in a fresh TempHome.
 */
#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Startup.h"
#include "support/TempHome.h"
#include "support/app/FakeDatabaseSteps.h"
#include "support/app/FakeStartupStore.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace app;

namespace {

// Records the calls start-up makes of the windows, and what the string table held when the splash came.
class RecordingHooks final : public StartupHooks
{
public:
    // Takes the language name at the moment of the splash, so a test can show that the settings'
    // language was loaded before the first window.
    void showSplash() override
    {
        calls << QStringLiteral("splash");
        splashLanguage = LS(Str::Str_LanguageName);
    }
    // With failRuntime set this reports a RuntimeFiles failure, which errorsThatEndTheStart
    // expects to end the start as Fatal before the store is used.
    RuntimeFilesStatus writeRuntimeFiles() override
    {
        calls << QStringLiteral("runtime");
        if (failRuntime)
            return RuntimeFilesStatus::fail(StartupError::RuntimeFiles, QStringLiteral("Permission denied"));
        return {};
    }
    // Records the path claimed and returns the configured outcome with its detail text.
    ClaimResult claimLibrary(const QString& library) override
    {
        claims << library;
        // -1 means no steps were attached, so nothing was counted; the claim cases attach them and
        // expect 0, proving no database was tested before the claim.
        testedBeforeClaim = steps ? int(steps->tested.size()) : -1;
        return {claimed, detail};
    }
    void libraryMade(const QString& library) override
    {
        made << library;
        // The claim cases expect 1 here when the library was made, so the notice comes after the
        // creation and not before.
        createdBeforeMade = steps ? int(steps->created.size()) : -1;
    }

    bool failRuntime = false;
    QStringList calls;
    QString splashLanguage;
    // Ours by default, so every case that leaves it alone runs the whole start.
    ClaimOutcome claimed = ClaimOutcome::Ours;
    QString detail;
    // Not owned; set only by the claim cases, and the fake must outlive the run.
    const FakeDatabaseSteps* steps = nullptr;
    QStringList claims;
    QStringList made;
    int createdBeforeMade = -1;
    int testedBeforeClaim = -1;
};

// A file that cannot be opened reads as an empty array, so an absent error log compares equal to
// QByteArray().
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folder from the text before the last '/'; a file that cannot be opened is
// skipped silently.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

// Needed so these enums can be QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(app::StartupNext)
Q_DECLARE_METATYPE(app::LibraryAccess)
Q_DECLARE_METATYPE(app::ClaimOutcome)

class TestStartup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartReadsSettingsFillsStringsThenShowsSplash()
    {
        TempHome home;
        // The settings name English while the string table is loaded as Chinese just below, so an
        // English splash shows the settings were read first.
        writeBytes(home.filePath("Config.ini"), "[Page]\nLANGUAGE=English\n");
        LoadLanguage(QStringLiteral("Chinese"));
        ConfigInfo config;
        FakeDatabaseSteps steps;
        FakeStartupStore store;
        RecordingHooks hooks;

        const StartupPlan plan = RunStartup(config, steps, store, hooks);

        QCOMPARE(plan.next, StartupNext::MainWindow);
        QCOMPARE(hooks.calls, QStringList({"splash", "runtime"}));
        // The English setting is in force before any window reads a caption.
        QCOMPARE(hooks.splashLanguage, QStringLiteral("English"));
        // A first start has no library, so exactly one is created at data/Ravelo.db under the home
        // folder.
        QCOMPARE(steps.created, QStringList{home.filePath("data/Ravelo.db")});
        QCOMPARE(store.openedPath, home.filePath("data/Ravelo.db"));
        // The store is opened, the icons restored, the owner row read and the search texts
        // checked, in that order and once each.
        QCOMPARE(store.calls, QStringList({"open", "storedIcons", "readOwnerRow", "searchTextsComplete"}));
        QCOMPARE(plan.userName, QStringLiteral("Ravelo"));
        QCOMPARE(plan.rootIcon, QStringLiteral("Home.ico"));
        QVERIFY(!plan.rebuildSearchTexts);
        // The icon folder exists after the start even though the store held no icons.
        QVERIFY(QFileInfo(home.filePath("data/ico")).isDir());
    }

    void branches_data()
    {
        // The tempShow and tempAdd columns are the owner row's optional login fields; a null
        // QVariant stands for a missing value.
        QTest::addColumn<bool>("unusable");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QVariant>("tempShow");
        QTest::addColumn<QVariant>("tempAdd");
        QTest::addColumn<StartupNext>("next");
        const QVariant null;
        // Only passed through as the stored password and compared back; start-up does not check it
        // against anything here.
        const QString hash = QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA");
        QTest::newRow("default user row") << false << true << null << null << StartupNext::MainWindow;
        // A show flag of "1" without a stored password still opens the main window.
        QTest::newRow("no password, show 1") << false << true << QVariant("1") << null << StartupNext::MainWindow;
        QTest::newRow("password, show 1") << false << true << QVariant("1") << QVariant(hash) << StartupNext::Login;
        QTest::newRow("password, show 0")
            << false << true << QVariant("0") << QVariant(hash) << StartupNext::MainWindow;
        // A show value other than "0" with a password present still leads to Login.
        QTest::newRow("password, show damaged")
            << false << true << QVariant("yes") << QVariant(hash) << StartupNext::Login;
        QTest::newRow("no owner row") << false << false << null << null << StartupNext::MainWindow;
        // An unusable database goes to the settings dialog even with a password row.
        QTest::newRow("unusable database")
            << true << true << QVariant("1") << QVariant(hash) << StartupNext::SettingsDialog;
    }

    void branches()
    {
        QFETCH(bool, unusable);
        QFETCH(bool, hasRow);
        QFETCH(QVariant, tempShow);
        QFETCH(QVariant, tempAdd);
        QFETCH(StartupNext, next);
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps steps;
        // The database kind the fake steps report, which decides whether the store is touched at
        // all.
        steps.kind = unusable ? store::DataBase_Invalid : store::DataBase_Own;
        FakeStartupStore store;
        if (hasRow) {
            // Turns a null QVariant into std::nullopt, so table rows can describe an absent field.
            const auto optional = [](const QVariant& v) {
                return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
            };
            store.owner =
                OwnerRow{QStringLiteral("Owner"), QStringLiteral("me.ico"), optional(tempShow), optional(tempAdd)};
        } else {
            // Leaves the fake store with no owner row, which still ends at the main window with an
            // empty user name and icon.
            store.owner.reset();
        }
        RecordingHooks hooks;

        const StartupPlan plan = RunStartup(config, steps, store, hooks);

        QCOMPARE(plan.next, next);
        // The runtime files come before the database decides anything.
        QCOMPARE(hooks.calls, QStringList({"splash", "runtime"}));
        if (unusable) {
            // Neither the icons nor the owner row are read from a file that failed its test.
            QVERIFY(store.calls.isEmpty());
            return;
        }
        QCOMPARE(plan.userName, hasRow ? QStringLiteral("Owner") : QString());
        QCOMPARE(plan.rootIcon, hasRow ? QStringLiteral("me.ico") : QString());
        // The stored password is handed on only when the plan asks for Login; every other outcome
        // carries an empty string.
        QCOMPARE(plan.storedPassword, next == StartupNext::Login ? tempAdd.toString() : QString());
    }

    void errorsThatEndTheStart_data()
    {
        // Each row makes one stage fail; number and description are what plan.failure must carry
        // for that stage.
        QTest::addColumn<bool>("failRuntime");
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<bool>("failOwner");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("runtime files") << true << false << false << 75 << "Permission denied";
        QTest::newRow("open") << false << true << false << 26 << "file is not a database";
        QTest::newRow("owner row") << false << false << true << 1 << "no such table: test";
    }

    void errorsThatEndTheStart()
    {
        QFETCH(bool, failRuntime);
        QFETCH(bool, failOpen);
        QFETCH(bool, failOwner);
        QFETCH(qint32, number);
        QFETCH(QString, description);
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps steps;
        FakeStartupStore store;
        store.failOpen = failOpen;
        store.failOwner = failOwner;
        RecordingHooks hooks;
        hooks.failRuntime = failRuntime;

        const StartupPlan plan = RunStartup(config, steps, store, hooks);

        QCOMPARE(plan.next, StartupNext::Fatal);
        QCOMPARE(plan.failure.number, number);
        // A substring check, so the failure may wrap the underlying text; the full description is
        // printed when it fails.
        QVERIFY2(plan.failure.description.contains(description), qPrintable(plan.failure.description));
        // A runtime-file failure ends the start before the store is opened.
        if (failRuntime)
            QVERIFY(store.calls.isEmpty());
    }

    void aLibraryOpenElsewhereIsNeitherTestedNorOpened_data()
    {
        QTest::addColumn<ClaimOutcome>("claimed");
        // Every outcome other than Ours leaves the library to whoever holds it, whether or not the
        // file exists yet.
        QTest::addColumn<bool>("there"); // the library is there; else this is the first start, which makes it
        QTest::addColumn<StartupNext>("next");
        QTest::newRow("ours") << ClaimOutcome::Ours << true << StartupNext::MainWindow;
        QTest::newRow("ours, first start") << ClaimOutcome::Ours << false << StartupNext::MainWindow;
        QTest::newRow("brought forward elsewhere") << ClaimOutcome::BroughtForward << true << StartupNext::HandedOver;
        QTest::newRow("open elsewhere") << ClaimOutcome::OpenElsewhere << true << StartupNext::OpenElsewhere;
        QTest::newRow("reached nobody of this user") << ClaimOutcome::Unreachable << true << StartupNext::OpenElsewhere;
        QTest::newRow("claim untestable") << ClaimOutcome::Untestable << true << StartupNext::OpenElsewhere;
        // Two first starts at once: the other one makes the library.
        QTest::newRow("brought forward elsewhere, first start")
            << ClaimOutcome::BroughtForward << false << StartupNext::HandedOver;
        QTest::newRow("open elsewhere, first start")
            << ClaimOutcome::OpenElsewhere << false << StartupNext::OpenElsewhere;
    }

    // The library is claimed before anything makes or reads it, and one that another program has open is left to
    // that program: not made, not tested, no splash, no runtime files; what ends the start is said in the language
    // of the settings.
    void aLibraryOpenElsewhereIsNeitherTestedNorOpened()
    {
        QFETCH(ClaimOutcome, claimed);
        QFETCH(bool, there);
        QFETCH(StartupNext, next);
        TempHome home;
        // Chinese settings, so the language check below proves the settings are loaded even when
        // the claim ends the start early.
        writeBytes(home.filePath("Config.ini"), "[Page]\nLANGUAGE=Chinese\n");
        const QString library = home.filePath("data/Ravelo.db");
        // With there false no file exists, so an Ours claim must create the library.
        if (there)
            writeBytes(library, "a library");
        // Reloads English however the case exits, so later cases start from English strings.
        const auto english = qScopeGuard([] { LoadLanguage(QStringLiteral("English")); });
        ConfigInfo config;
        FakeDatabaseSteps steps;
        FakeStartupStore store;
        RecordingHooks hooks;
        hooks.claimed = claimed;
        hooks.detail = QStringLiteral("what the claim found");
        // Lets the hooks count tests and creations at the moment of the claim and of the
        // made-notice.
        hooks.steps = &steps;

        const StartupPlan plan = RunStartup(config, steps, store, hooks);

        QCOMPARE(plan.next, next);
        QCOMPARE(plan.libraryPath, library);
        QCOMPARE(hooks.claims, QStringList{library});
        QCOMPARE(hooks.testedBeforeClaim, 0);
        const bool ours = claimed == ClaimOutcome::Ours;
        // A library is made only when the claim is ours and no file was there; for the others the
        // other start makes it.
        QCOMPARE(steps.created, ours && !there ? QStringList{library} : QStringList());
        // The claim of a library still to be made moves onto its file once it is made.
        QCOMPARE(hooks.made, steps.created);
        if (!hooks.made.isEmpty())
            QCOMPARE(hooks.createdBeforeMade, 1);
        if (!ours)
            QCOMPARE(plan.claim.outcome, claimed);
        QCOMPARE(plan.claim.detail, ours ? QString() : hooks.detail);
        // Tests happen exactly when the claim is ours, which with the store's empty call list
        // shows the file was never opened otherwise.
        QCOMPARE(steps.tested.isEmpty(), !ours);
        QCOMPARE(store.calls.isEmpty(), !ours);
        QCOMPARE(hooks.calls, ours ? QStringList({"splash", "runtime"}) : QStringList());
        QCOMPARE(LS(Str::Str_LanguageName), QStringLiteral("简体中文GB2312"));
        // A library left to the start that has it, even one still to be made, is no fault of anything.
        QCOMPARE(readBytes(home.filePath("data/ErrorLog.log")), QByteArray());
        QCOMPARE(plan.config.problem, QString());
    }

    void missingSearchTextsAreRebuiltAfterTheWindowShows()
    {
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps steps;
        FakeStartupStore store;
        // The store reports search texts incomplete; the plan only flags a rebuild, and the start
        // still goes to the main window.
        store.searchTexts = false;
        RecordingHooks hooks;

        const StartupPlan plan = RunStartup(config, steps, store, hooks);

        QCOMPARE(plan.next, StartupNext::MainWindow);
        QVERIFY(plan.rebuildSearchTexts);
    }

    void storedIconOverwritesTheFile()
    {
        TempHome home;
        const QString ico = home.filePath("data/ico");
        // An existing file of the same name, which the stored icon must replace.
        writeBytes(ico + "/book.ico", "old bytes");
        FakeStartupStore store;
        store.icons = {{QStringLiteral("book.ico"), QByteArray("stored book")},
                       {QStringLiteral("new.ico"), QByteArray("stored new")}};

        const IconExtraction done = ExtractClassIcons(store, ico);

        // Names are reported in the store's order, the replaced file included.
        QCOMPARE(done.written, QStringList({"book.ico", "new.ico"}));
        QVERIFY(done.refused.isEmpty());
        QCOMPARE(readBytes(ico + "/book.ico"), QByteArray("stored book"));
        QCOMPARE(readBytes(ico + "/new.ico"), QByteArray("stored new"));
    }

    void hostileIconNameIsRefused_data()
    {
        // Names with path parts, separators, control characters, a bare dot or dot-dot, or nothing
        // at all, each of which is refused.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../escape.ico";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("absolute") << "/tmp/escape.ico";
        QTest::newRow("backslash") << "..\\escape.ico";
        QTest::newRow("subfolder") << "sub/escape.ico";
        QTest::newRow("line break") << "a\nb.ico";
        QTest::newRow("escape character") << QString("a") + QChar(0x1b) + "b.ico";
        QTest::newRow("empty") << "";
    }

    void hostileIconNameIsRefused()
    {
        QFETCH(QString, name);
        TempHome home;
        const QString ico = home.filePath("data/ico");
        FakeStartupStore store;
        // The refused row comes first, so the case also shows extraction carries on past it.
        store.icons = {{name, QByteArray("hostile")}, {QStringLiteral("fine.ico"), QByteArray("fine")}};

        const IconExtraction done = ExtractClassIcons(store, ico);

        QCOMPARE(done.refused, QStringList{name});
        // The rows after a refused one are still written.
        QCOMPARE(done.written, QStringList{"fine.ico"});
        QVERIFY(!QFile::exists(home.filePath("escape.ico")));
        QVERIFY(!QFile::exists(home.filePath("data/escape.ico")));
        // /tmp is outside the home folder and may hold a file from elsewhere, so only its content
        // is checked.
        QVERIFY(!QFile::exists("/tmp/escape.ico") || readBytes("/tmp/escape.ico") != "hostile");
        // Hidden files are listed too, so a file left under a dot name would show up here.
        QCOMPARE(QDir(ico).entryList(QDir::Files | QDir::Hidden), QStringList{"fine.ico"});
        const QByteArray log = readBytes(home.filePath("data/ErrorLog.log"));
        // The refusal is logged under this tag in the error log of the data folder.
        QVERIFY(log.contains("Main\\ExtractClassIcons"));
        // Control characters never reach the log as they are.
        QVERIFY(!log.contains('\x1b'));
    }

    void olderFileTableIsUpgradedAndStartGoesOn()
    {
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps steps;
        FakeStartupStore store;
        // An older tab_file: the store upgrades it right after reading the icons.
        store.oldFileTable = true;
        store.icons = {{QStringLiteral("book.ico"), QByteArray("stored")}};
        RecordingHooks hooks;

        const StartupPlan plan = RunStartup(config, steps, store, hooks);

        QCOMPARE(plan.next, StartupNext::MainWindow);
        QVERIFY(plan.icons.upgraded);
        // No icons are restored on the start that upgrades, so book.ico is not written.
        QVERIFY(plan.icons.written.isEmpty());
        QCOMPARE(store.calls,
                 QStringList({"open", "storedIcons", "upgradeFileTable", "readOwnerRow", "searchTextsComplete"}));
        QVERIFY(!QFile::exists(home.filePath("data/ico/book.ico")));
    }

    // A library that must not change is opened to be read only, and the start changes nothing in it: no older
    // tab_file brought up to date, no search texts rebuilt.
    void aLibraryThatMustNotChangeOpensReadOnly_data()
    {
        // Marks of a newer schema the fake steps report; any entry makes the access NewerVersion,
        // whatever the write flags say.
        QTest::addColumn<QStringList>("newer");
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<LibraryAccess>("access");
        QTest::newRow("a newer version's")
            << QStringList{"table Code_Rating"} << true << true << LibraryAccess::NewerVersion;
        QTest::newRow("a newer version's, read-only too")
            << QStringList{"user_version 2"} << false << false << LibraryAccess::NewerVersion;
        // A writable file in a folder that cannot be written still opens read only.
        QTest::newRow("in a read-only folder") << QStringList() << true << false << LibraryAccess::FolderReadOnly;
        QTest::newRow("a read-only file") << QStringList() << false << true << LibraryAccess::FileReadOnly;
    }

    void aLibraryThatMustNotChangeOpensReadOnly()
    {
        QFETCH(QStringList, newer);
        QFETCH(bool, fileWritable);
        QFETCH(bool, folderWritable);
        QFETCH(LibraryAccess, access);
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps steps;
        steps.found.newerSchema = newer;
        steps.found.fileWritable = fileWritable;
        steps.found.folderWritable = folderWritable;
        FakeStartupStore store;
        // Both an older file table and missing search texts, which a writable library would act
        // on; read-only access must leave both alone.
        store.oldFileTable = true;
        store.searchTexts = false;
        RecordingHooks hooks;

        const StartupPlan plan = RunStartup(config, steps, store, hooks);

        QCOMPARE(plan.next, StartupNext::MainWindow);
        QCOMPARE(plan.access, access);
        QCOMPARE(plan.libraryPath, home.filePath("data/Ravelo.db"));
        // The store is opened read only, and neither upgradeFileTable nor any other write call
        // appears.
        QCOMPARE(store.calls, QStringList({"open read-only", "storedIcons", "readOwnerRow", "searchTextsComplete"}));
        QVERIFY(!plan.icons.upgraded);
        QVERIFY(!plan.rebuildSearchTexts);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
