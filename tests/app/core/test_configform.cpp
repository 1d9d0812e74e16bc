/*
 * Exercises the settings dialog's logic without a window. loadConfigForm turns held settings into
 * ConfigFormValues, and WriteInfoToIni checks those values and writes them both to the ini file
 * and to the held ConfigInfo. applyConfigToHost pushes the values to a recorded main window, and
 * SaveLogin stores the login choice through a fake startup store. Most tests build a Home, load
 * the form, change a few values, write them, and then read back from the file, from ConfigInfo and
 * from a second load. Refusals are checked to leave the file byte for byte as it was and to name a
 * field to focus.
 */
#include "app/core/ConfigForm.h"
#include "app/core/ConfigInfo.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "app/core/PasswordHash.h"
#include "app/core/Settings.h"
#include "platform/ini/IniFile.h"
#include "support/TempHome.h"
#include "support/app/FakeDatabaseSteps.h"
#include "support/app/FakeStartupStore.h"

#include <QFile>
#include <QTest>
#include <sodium.h>

using namespace app;

namespace {

// Gives an empty array when the file cannot be opened, so a before/after comparison of an
// unreadable file still matches.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads one raw value as stored on disk, not ConfigInfo's held copy. It calls value() on the load
// result, so it expects the file to load.
QString iniValue(const QString& path, const QString& section, const QString& key)
{
    return ini::IniFile::load(path).value().value(section, key);
}

// Hashes with the library's lowest costs: the tests check what is stored, not how hard it is to guess.
PasswordHasher cheapHasher()
{
    return [](const QString& password) {
        return PasswordHash::hash(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    };
}

// Stands in for the main window: each override appends a short line naming the call and its
// argument, so a test can compare the whole sequence in order. registerHotKey always reports
// Registered.
class RecordingHost final : public ConfigHost
{
public:
    void setEditorBackColour(const QColor& colour) override { calls << "editor " + colour.name(); }
    void SetTreeBackColour(const QColor& colour) override { calls << "tree " + colour.name(); }
    void setListPic(const QString& fileName) override { calls << "picture " + fileName; }
    void setPageSizeCaption(const QString& caption) override { calls << "page " + caption; }
    HotKeyOutcome registerHotKey(int shiftIndex, int key) override
    {
        calls << QStringLiteral("hotkey %1 %2").arg(shiftIndex).arg(key);
        return HotKeyOutcome::Registered;
    }
    void refillCategoryTree() override { calls << "tree refilled"; }
    void ownerChanged(const QString&, const QString&) override { calls << "owner"; }

    // The calls in the order they came. Colours appear as QColor::name() gives them, "#rrggbb" in
    // lower case.
    QStringList calls;
};

} // namespace

Q_DECLARE_METATYPE(app::ConfigRefusal)

class TestConfigForm final : public QObject
{
    Q_OBJECT

private:
    // A home after a first start, with a database the fake tester accepts.
    struct Home
    {
        TempHome home;
        ConfigInfo config;
        FakeDatabaseSteps steps;
        // Members are built in declaration order, so the temporary home exists before the body
        // runs GetConfigInfo, which fills config with first-start settings using the fake database
        // steps.
        Home() { GetConfigInfo(steps, config); }
        QString app() const { return home.path(); }
    };

private Q_SLOTS:
    // Later captions are compared in English, so the test stops here if that language cannot load.
    void initTestCase() { QVERIFY(LoadLanguage(QStringLiteral("ENGLISH"))); }

    // With the program folder "/opt/rv/" (trailing slash included), a path under it becomes a
    // relative form that starts with a backslash and uses backslashes, as "/opt/rv/x.db" becomes
    // "\\x.db". Any other path stays exactly as given.
    void relativePaths_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("relative");
        QTest::newRow("under the program folder") << "/opt/rv/data/Ravelo.db"
                                                  << "\\data\\Ravelo.db";
        QTest::newRow("directly in it") << "/opt/rv/x.db"
                                        << "\\x.db";
        // A folder whose name only starts like the program folder's is elsewhere.
        QTest::newRow("sibling with the same prefix") << "/opt/rv2/data/x.db"
                                                      << "/opt/rv2/data/x.db";
        // Only a match at the very start of the path counts, so "/opt/rv/" found further in does
        // not.
        QTest::newRow("program folder deeper in the path") << "/mnt/opt/rv/x.db"
                                                           << "/mnt/opt/rv/x.db";
        QTest::newRow("elsewhere") << "/home/me/x.db"
                                   << "/home/me/x.db";
        // The folder alone has nothing after it, so it is left unchanged.
        QTest::newRow("the folder itself") << "/opt/rv/"
                                           << "/opt/rv/";
    }

    void relativePaths()
    {
        QFETCH(QString, full);
        QFETCH(QString, relative);
        QCOMPARE(relativeToProgramFolder(full, "/opt/rv/"), relative);
        // Only rows that were made relative are checked for the way back; for the others relative
        // equals full, which the next check covers.
        if (relative != full)
            QCOMPARE(withProgramFolder(relative, "/opt/rv/"), full);
        // A full path is never changed by putting the folder in front.
        QCOMPARE(withProgramFolder(full, "/opt/rv/"), full);
    }

    // Each row holds the raw ini text for the hot-key shift, the key and the update period, and
    // the index, key code and period the form should show. "73" is the code of 'I' and "81" of
    // 'Q'. A shift of "7" is out of range and shows -1. The letter picks the period ("d" Daily,
    // "W" Weekly, "m" Monthly), while an empty or blank period shows Never.
    void loadShowsTheSettings_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("shiftIndex");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("periodIndex");
        QTest::newRow("first run") << "1"
                                   << "73"
                                   << "d" << 1 << int('I') << int(UpdatePeriodDaily);
        QTest::newRow("none") << "0"
                              << "0"
                              << "W" << 0 << 0 << int(UpdatePeriodWeekly);
        // Empty shift and key texts both read as 0.
        QTest::newRow("empty") << ""
                               << ""
                               << "" << 0 << 0 << int(UpdatePeriodNever);
        QTest::newRow("index out of range") << "7"
                                            << "81"
                                            << "m" << -1 << int('Q') << int(UpdatePeriodMonthly);
        QTest::newRow("blank period") << "3"
                                      << "90"
                                      << " " << 3 << int('Z') << int(UpdatePeriodNever);
    }

    void loadShowsTheSettings()
    {
        QFETCH(QString, shift);
        QFETCH(QString, key);
        QFETCH(QString, period);
        QFETCH(int, shiftIndex);
        QFETCH(int, keyCode);
        QFETCH(int, periodIndex);
        Home h;
        h.config.hold(ConfigId::HotKeyShift, shift);
        h.config.hold(ConfigId::HotKeyKey, key);
        h.config.hold(ConfigId::CobUpdate, period);

        // No owner row is passed, so the login fields keep their defaults.
        const ConfigFormValues values = loadConfigForm(h.config, std::nullopt, h.app());

        QCOMPARE(values.shiftIndex, shiftIndex);
        QCOMPARE(values.key, keyCode);
        QCOMPARE(values.updatePeriod, periodIndex);
        // The remaining fields come from Home's first-start settings: 46 records, 10 keywords, the
        // database and backup named relative to the program folder, and the default content
        // colour.
        QCOMPARE(values.maxRecord, QStringLiteral("46"));
        QCOMPARE(values.keysNum, QStringLiteral("10"));
        QVERIFY(values.chPath);
        QCOMPARE(values.dataBaseName, QStringLiteral("\\data\\Ravelo.db"));
        QCOMPARE(values.exportName, QStringLiteral("\\data\\Ravelo_bak.db"));
        QCOMPARE(values.colCont, QColor(0xEB, 0xE3, 0xC7));
        QVERIFY(values.password.isEmpty());
    }

    // tempShow and tempAdd fill the owner row's optional fields, and a null QVariant stands for a
    // missing one. In these rows the box is ticked only when show is "1".
    void loadShowsTheLoginAsStartWillAskIt_data()
    {
        QTest::addColumn<QVariant>("tempShow");
        QTest::addColumn<QVariant>("tempAdd");
        QTest::addColumn<bool>("checked");
        QTest::newRow("default row") << QVariant() << QVariant() << false;
        QTest::newRow("password, show 1") << QVariant("1") << QVariant("$argon2id$x") << true;
        QTest::newRow("password, show 0") << QVariant("0") << QVariant("$argon2id$x") << false;
    }

    void loadShowsTheLoginAsStartWillAskIt()
    {
        QFETCH(QVariant, tempShow);
        QFETCH(QVariant, tempAdd);
        QFETCH(bool, checked);
        Home h;
        // Maps a null QVariant to std::nullopt, so the default row has neither field.
        const auto optional = [](const QVariant& v) {
            return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
        };
        const OwnerRow owner{"Ravelo", "Home.ico", optional(tempShow), optional(tempAdd)};
        const ConfigFormValues values = loadConfigForm(h.config, owner, h.app());
        QCOMPARE(values.loginRequired, checked);
        // The stored password never comes back into the dialog.
        QVERIFY(values.password.isEmpty());
    }

    // Each row spoils one field. A record count of "0" counts as empty, and a database name the
    // tester rejects is unusable rather than empty.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ConfigRefusal>("refusal");
        QTest::newRow("record count empty") << "maxRecord"
                                            << "" << ConfigRefusal::RecordNumberEmpty;
        QTest::newRow("record count 0") << "maxRecord"
                                        << "0" << ConfigRefusal::RecordNumberEmpty;
        QTest::newRow("database empty") << "dataBaseName"
                                        << "" << ConfigRefusal::DataBaseEmpty;
        QTest::newRow("database unusable") << "dataBaseName"
                                           << "\\data\\other.db" << ConfigRefusal::DataBaseUnusable;
        QTest::newRow("export name empty") << "exportName"
                                           << "" << ConfigRefusal::ExportNameEmpty;
        QTest::newRow("keywords kept empty") << "keysNum"
                                             << "" << ConfigRefusal::KeysNumEmpty;
    }

    void refusalsWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(ConfigRefusal, refusal);
        Home h;
        ConfigFormValues values = loadConfigForm(h.config, std::nullopt, h.app());
        // A change that a successful write would store. Checking later that the held colour is
        // still white shows that a refused write holds nothing in ConfigInfo either.
        values.colFrm = Qt::red;
        // Picks the string field the row edits; any name not listed falls to keysNum.
        QString* edited = field == "maxRecord"      ? &values.maxRecord
                          : field == "dataBaseName" ? &values.dataBaseName
                          : field == "exportName"   ? &values.exportName
                                                    : &values.keysNum;
        *edited = value;
        // Only the current file passes the database test.
        class OnlyCurrent final : public DatabaseSteps
        {
        public:
            explicit OnlyCurrent(QString path)
                : m_path(std::move(path))
            {
            }
            DatabaseStepResult NewDataBase(const QString&) override { return {}; }
            DatabaseStepResult AddDefaultUser(const QString&) override { return {}; }
            // Accepts only the exact full path of the current database; a name that leads to any
            // other file gets DataBase_Invalid.
            store::DataBaseTestResult TestDataBase(const QString& path) override
            {
                store::DataBaseTestResult tested;
                tested.kind = path == m_path ? store::DataBase_Own : store::DataBase_Invalid;
                return tested;
            }

        private:
            QString m_path;
        } tester(h.home.filePath("data/Ravelo.db"));
        // The file's bytes before the attempt, compared afterwards to prove nothing reached the
        // disk.
        const QByteArray before = readBytes(h.config.iniPath());

        const ConfigStatus written = WriteInfoToIni(values, h.config, tester, QDateTime::currentDateTime(), h.app());

        QVERIFY(!written);
        QCOMPARE(written.kind(), refusal);
        QCOMPARE(readBytes(h.config.iniPath()), before);
        QCOMPARE(h.config.get(config::ColFrm), QColor(Qt::white));
        // Every refusal must point the dialog at some field to focus.
        const ConfigField focus = refusalFocus(refusal);
        QVERIFY(focus != ConfigField::None);
    }

    // Each row names one key the write must store, from the values set in applyWritesEveryKey.
    // Colours are stored as red + green*256 + blue*65536, so pure red is 255, green 65280 and blue
    // 16711680. Weekly is stored as "W", the key 'Q' as 81, and the time as "yyyy-MM-dd hh:mm:ss".
    // The database keeps its relative form, and an export name outside the program folder stays
    // full.
    void applyWritesEveryKey_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("MAX_RECORD") << "Page"
                                    << "MAX_RECORD"
                                    << "7";
        QTest::newRow("COB_UPDATE") << "Page"
                                    << "COB_UPDATE"
                                    << "W";
        QTest::newRow("COB_UPDATE_DATE") << "Page"
                                         << "COB_UPDATE_DATE"
                                         << "2026-03-04 05:06:07";
        QTest::newRow("CH_PATH") << "DataBase"
                                 << "CH_PATH"
                                 << "1";
        QTest::newRow("DATABASE_NAME") << "DataBase"
                                       << "DATABASE_NAME"
                                       << "\\data\\Ravelo.db";
        QTest::newRow("EXPORT_NAME") << "DataBase"
                                     << "EXPORT_NAME"
                                     << "/elsewhere/out.db";
        QTest::newRow("KEYS_NUM") << "Else"
                                  << "KEYS_NUM"
                                  << "25";
        QTest::newRow("Col_Cont") << "Col"
                                  << "Col_Cont"
                                  << "255";
        QTest::newRow("Col_Frm") << "Col"
                                 << "Col_Frm"
                                 << "65280";
        QTest::newRow("Col_List") << "Col"
                                  << "Col_List"
                                  << "16711680";
        QTest::newRow("Pic_List") << "ViewMode"
                                  << "Pic_List"
                                  << "back.jpg";
        QTest::newRow("Shift") << "RegKey"
                               << "Shift"
                               << "2";
        QTest::newRow("Key") << "RegKey"
                             << "Key"
                             << "81";
    }

    void applyWritesEveryKey()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        Home h;
        ConfigFormValues values = loadConfigForm(h.config, std::nullopt, h.app());
        // A leading zero is dropped: "07" is stored as "7" and held as the number 7.
        values.maxRecord = "07";
        values.updatePeriod = UpdatePeriodWeekly;
        values.exportName = "/elsewhere/out.db";
        values.keysNum = "25";
        values.colCont = QColor(255, 0, 0);
        values.colFrm = QColor(0, 255, 0);
        values.colList = QColor(0, 0, 255);
        values.picList = "back.jpg";
        values.shiftIndex = 2;
        values.key = 'Q';
        const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));

        // h.steps is Home's fake tester, which accepts the database and records each path it
        // tests.
        const ConfigStatus written = WriteInfoToIni(values, h.config, h.steps, now, h.app());

        QVERIFY2(written.ok(), qPrintable(written.errorText()));
        QCOMPARE(iniValue(h.config.iniPath(), section, key), expected);
        // The tested file is the one the relative name means.
        QCOMPARE(h.steps.tested.constLast(), h.home.filePath("data/Ravelo.db"));
        // Held for the run, with the paths in their full form; opening again shows what was written.
        QCOMPARE(h.config.get(config::DataBaseName), h.home.filePath("data/Ravelo.db"));
        QCOMPARE(h.config.get(config::MaxRecord), 7);
        // A second load must match what was set, so the file, the held values and the form agree.
        ConfigFormValues again = loadConfigForm(h.config, std::nullopt, h.app());
        // Aligns the expectation with the record count as normalised by the write.
        values.maxRecord = "7";
        QCOMPARE(again.maxRecord, values.maxRecord);
        QCOMPARE(again.exportName, values.exportName);
        QCOMPARE(again.colList, values.colList);
        QCOMPARE(again.shiftIndex, values.shiftIndex);
        QCOMPARE(again.key, values.key);
        QCOMPARE(again.updatePeriod, values.updatePeriod);
    }

    // The choice must survive the next start's repairs, which give a blank or empty period "d".
    void noCheckSurvivesTheNextStart()
    {
        Home h;
        ConfigFormValues values = loadConfigForm(h.config, std::nullopt, h.app());
        values.updatePeriod = UpdatePeriodNever;
        QVERIFY(WriteInfoToIni(values, h.config, h.steps, QDateTime::currentDateTime(), h.app()).ok());

        // A fresh ConfigInfo read through GetConfigInfo, as at the next start, so any repair made
        // there shows in the report.
        ConfigInfo restarted;
        const ConfigReport report = GetConfigInfo(h.steps, restarted);
        QVERIFY2(!report.repairedKeys.contains("COB_UPDATE"), qPrintable(report.repairedKeys.join(',')));
        QCOMPARE(loadConfigForm(restarted, std::nullopt, h.app()).updatePeriod, int(UpdatePeriodNever));
        // The raw stored text must itself map back to Never, not only the held value.
        QCOMPARE(updatePeriodIndex(iniValue(h.config.iniPath(), "Page", "COB_UPDATE")), int(UpdatePeriodNever));
    }

    void unwritableSettingsAreReportedAndHeld()
    {
        Home h;
        ConfigFormValues values = loadConfigForm(h.config, std::nullopt, h.app());
        values.maxRecord = QStringLiteral("30");
        values.key = 'Q';
        // A folder where the file should be: nothing can be written there, whoever runs the test.
        ConfigInfo blocked(h.home.filePath("data"));
        const ConfigStatus written = WriteInfoToIni(values, blocked, h.steps, QDateTime::currentDateTime(), h.app());
        QCOMPARE(written.kind(), ConfigRefusal::WriteFailed);
        // Values the disk refused are still held for this run, and the failure is recorded.
        QCOMPARE(blocked.get(config::MaxRecord), 30);
        QCOMPARE(blocked.get(config::HotKeyKey), int('Q'));
        QVERIFY(blocked.writeFailure());
    }

    void defaults()
    {
        Home h;
        ConfigFormValues values = loadConfigForm(h.config, std::nullopt, h.app());
        // Sets every field away from its default, login and password included, so the checks below
        // show which fields are reset and which are left.
        values = {"3", "4", false, "/x.db", "/y.db", Qt::red, Qt::red, Qt::red, "p.jpg", 3, 2, 'Q', true, "pw"};
        applyConfigDefaults(values, h.app());
        QCOMPARE(values.maxRecord, QStringLiteral("46"));
        QCOMPARE(values.keysNum, QStringLiteral("10"));
        QVERIFY(values.chPath);
        QCOMPARE(values.dataBaseName, QStringLiteral("\\data\\Ravelo.db"));
        QCOMPARE(values.exportName, QStringLiteral("\\data\\Ravelo_bak.db"));
        QCOMPARE(values.colCont.rgb(), QColor(0xEB, 0xE3, 0xC7).rgb());
        QCOMPARE(values.colFrm.rgb(), QColor(Qt::white).rgb());
        QCOMPARE(values.colList.rgb(), QColor(0xE9, 0xE2, 0x98).rgb());
        QVERIFY(values.picList.isEmpty());
        QCOMPARE(values.updatePeriod, int(UpdatePeriodDaily));
        QCOMPARE(values.shiftIndex, 0);
        QCOMPARE(values.key, 0);
        // The login is left as it was.
        QVERIFY(values.loginRequired);
        QCOMPARE(values.password, QStringLiteral("pw"));
    }

    void applyToTheMainWindow()
    {
        Home h;
        ConfigFormValues values = loadConfigForm(h.config, std::nullopt, h.app());
        values.shiftIndex = 2;
        values.key = 'Q';
        values.picList = "back.jpg";
        QVERIFY(WriteInfoToIni(values, h.config, h.steps, QDateTime::currentDateTime(), h.app()).ok());
        // Another language is loaded before applying, so the page caption shows it is built from
        // the current language strings.
        LoadLanguage("Chinese");
        RecordingHost host;
        QCOMPARE(applyConfigToHost(h.config, host), HotKeyOutcome::Registered);
        // English is restored before any comparison, so a failing check cannot leave later tests
        // in the other language.
        LoadLanguage("ENGLISH");
        // The order is part of the check: colours, picture and hot key come before the tree refill
        // and the caption. Shift index 2 with 'Q' registers as "hotkey 2 81".
        QCOMPARE(host.calls, QStringList({"editor #ebe3c7", "tree #ffffff", "picture back.jpg", "hotkey 2 81",
                                          "tree refilled", QStringLiteral("page 每页46条")}));
    }

    // Typed text is trimmed: "  it's mine " verifies as "it's mine". With login on, empty or blank
    // input keeps an existing hash but is refused when none is stored. Turning login off removes
    // the hash and stores show "0". The refused row's show value is never read.
    void login_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("verifies"); // the password the stored string then verifies, "" for none
        QTest::addColumn<QString>("show");
        QTest::newRow("on, new password") << true << "  it's mine " << false << false << "it's mine"
                                          << "1";
        QTest::newRow("on, replaces the stored one") << true << "new" << true << false << "new"
                                                     << "1";
        QTest::newRow("on, empty keeps the stored one") << true << "" << true << false << "old"
                                                        << "1";
        QTest::newRow("on, blanks keep the stored one") << true << "   " << true << false << "old"
                                                        << "1";
        QTest::newRow("on, empty and none stored") << true << "" << false << true << ""
                                                   << "";
        QTest::newRow("off clears it") << false << "typed" << true << false << ""
                                       << "0";
    }

    void login()
    {
        QFETCH(bool, required);
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        QFETCH(bool, refused);
        QFETCH(QString, verifies);
        QFETCH(QString, show);
        FakeStartupStore store;
        if (stored)
            store.owner->tempAdd = cheapHasher()("old");
        // The owner row as the dialog loaded it, taken before SaveLogin can change the store.
        const std::optional<OwnerRow> before = store.owner;
        ConfigFormValues values;
        values.loginRequired = required;
        values.password = typed;

        const ConfigStatus saved = SaveLogin(values, before, store, cheapHasher());

        if (refused) {
            QCOMPARE(saved.kind(), ConfigRefusal::PasswordEmpty);
            QCOMPARE(refusalFocus(saved.kind()), ConfigField::Password);
            // A refusal must not reach the store at all.
            QVERIFY(!store.calls.contains("updateLogin"));
            return;
        }
        QVERIFY2(saved.ok(), qPrintable(saved.errorText()));
        QCOMPARE(store.owner->tempShow, std::optional<QString>(show));
        if (verifies.isEmpty()) {
            QVERIFY(!store.owner->tempAdd);
            return;
        }
        QVERIFY(store.owner->tempAdd);
        QVERIFY(store.owner->tempAdd->startsWith("$argon2id$"));
        // Verifying the stored hash against the expected password proves both the trimming and the
        // keep-or-replace choice.
        QVERIFY(PasswordHash::verify(*store.owner->tempAdd, verifies));
    }

    // Two store failures must map to different refusals, and the store's error code must come
    // through in the status.
    void failedOwnerUpdateIsReported_data()
    {
        QTest::addColumn<StartupStoreError>("failure");
        QTest::addColumn<ConfigRefusal>("refusal");
        QTest::addColumn<int>("code");
        QTest::newRow("disk I/O error") << StartupStoreError::Failed << ConfigRefusal::LoginFailed << 10;
        // Told apart, so that it is said in the person's language.
        QTest::newRow("full disk") << StartupStoreError::NoSpace << ConfigRefusal::LibraryFull << 13;
    }

    void failedOwnerUpdateIsReported()
    {
        QFETCH(StartupStoreError, failure);
        QFETCH(ConfigRefusal, refusal);
        QFETCH(int, code);
        FakeStartupStore store;
        // Makes the fake store's login update fail with the chosen error.
        store.failUpdate = true;
        store.updateFailure = failure;
        ConfigFormValues values;
        values.loginRequired = true;
        values.password = "pw";
        // Login is on with a non-empty password, so only the failing update can stop the save.
        const ConfigStatus saved = SaveLogin(values, store.owner, store, cheapHasher());
        QCOMPARE(saved.kind(), refusal);
        QCOMPARE(saved.error().code, code);
    }
};

QTEST_GUILESS_MAIN(TestConfigForm)
#include "test_configform.moc"
