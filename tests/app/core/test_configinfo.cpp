/*
 * Checks how ConfigInfo turns raw setting text into typed values and back. hold() puts text in for
 * this run, get() with a typed key reads it as a number, flag, colour, date or path, and set()
 * writes the file form and holds the value. fileValue looks up a key's section and name in its
 * rule and reads the raw text from the ini file, so disk and memory can be compared. The last test
 * follows the write-failure record: kept once per run, taken as a notice once, and built into a
 * message.
 */
#include "app/core/ConfigInfo.h"
#include "app/core/SettingsNotice.h"
#include "platform/ini/IniFile.h"
#include "support/TempHome.h"

#include <QFile>
#include <QTest>

using namespace app;

// The typed accessors: what each kind of key reads as, and what a setter leaves in Config.ini.
class TestConfigInfo final : public QObject
{
    Q_OBJECT

private:
    // Reads the text on disk for one key, using the section and name its rule gives.
    static QString fileValue(const ConfigInfo& info, ConfigId id)
    {
        const ConfigKeyRule& rule = configKeyRule(id);
        return ini::readIniValue(info.iniPath(), rule.section, rule.name).value();
    }

private Q_SLOTS:
    // Numbers round half to even, so "12.5" reads 12, and surrounding blanks are ignored. Text
    // that is not a number, or is empty, reads 0. The page size is limited to 16 bits, so "40000"
    // reads 0 there but 40000 for the keyword count; "1e12" exceeds 32 bits and reads 0
    // everywhere.
    void numbers_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        const int maxRecord = int(ConfigId::MaxRecord);
        const int keysNum = int(ConfigId::KeysNum);
        QTest::newRow("whole") << maxRecord << "30" << 30;
        QTest::newRow("half to even") << maxRecord << "12.5" << 12;
        QTest::newRow("blanks") << keysNum << " 7 " << 7;
        QTest::newRow("not a number") << keysNum << "ten" << 0;
        QTest::newRow("empty") << keysNum << "" << 0;
        QTest::newRow("beyond 16 bits for the page size") << maxRecord << "40000" << 0;
        QTest::newRow("beyond 16 bits elsewhere") << keysNum << "40000" << 40000;
        QTest::newRow("beyond 32 bits") << keysNum << "1e12" << 0;
    }

    void numbers()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(int, expected);
        TempHome home;
        ConfigInfo info;
        info.hold(ConfigId(id), text);
        QCOMPARE(info.get(ConfigKey<int>{ConfigId(id)}), expected);
    }

    void flags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("True from the menu") << "True" << true;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("false by hand") << "false" << false;
        // Only the two false spellings shown read false; any other text reads true.
        QTest::newRow("anything else shows") << "no" << true;
    }

    void flags()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        TempHome home;
        ConfigInfo info;
        info.hold(ConfigId::HRulerSetting, text);
        QCOMPARE(info.get(config::HRulerSetting), expected);
    }

    void colours()
    {
        TempHome home;
        ConfigInfo info;
        info.hold(ConfigId::ColCont, "13100011"); // 0xC7E3EB: red in the low byte
        QCOMPARE(info.get(config::ColCont), QColor(0xEB, 0xE3, 0xC7));
        info.hold(ConfigId::ColList, "blue");
        // A colour name is not a number, so it reads as black.
        QCOMPARE(info.get(config::ColList), QColor(0, 0, 0));
    }

    void settersWriteTheFileForm()
    {
        TempHome home;
        ConfigInfo info;
        QVERIFY(info.set(config::HRulerSetting, false).ok());
        QVERIFY(info.set(config::MFile, true).ok());
        QVERIFY(info.set(config::ColFrm, QColor(1, 2, 3)).ok());
        QVERIFY(info.set(config::MaxRecord, 30).ok());
        const QDateTime when(QDate(2024, 2, 29), QTime(13, 5, 9));
        QVERIFY(info.set(config::CobUpdateDate, when).ok());

        QCOMPARE(fileValue(info, ConfigId::HRulerSetting), QString("FALSE"));
        QCOMPARE(fileValue(info, ConfigId::MFile), QString("TRUE"));
        // Colours go to the file as one number, red + green*256 + blue*65536: here 1 + 512 +
        // 196608 = 197121.
        QCOMPARE(fileValue(info, ConfigId::ColFrm), QString::number(1 + 2 * 256 + 3 * 65536));
        QCOMPARE(fileValue(info, ConfigId::MaxRecord), QString("30"));
        QCOMPARE(info.get(config::HRulerSetting), false);
        QCOMPARE(info.get(config::ColFrm), QColor(1, 2, 3));
        QCOMPARE(info.get(config::MaxRecord), 30);
        QCOMPARE(info.get(config::CobUpdateDate), std::optional<QDateTime>(when));
    }

    // Path values are written exactly as given; get() resolves them on reading.
    void pathsAreHeldAsWrittenAndReadResolved()
    {
        TempHome home;
        ConfigInfo info;
        QVERIFY(info.set(config::ChPath, "1").ok());
        QVERIFY(info.set(config::DataBaseName, "\\Docs\\x.db").ok());
        QCOMPARE(fileValue(info, ConfigId::DataBaseName), QString("\\Docs\\x.db"));
        // With the flag "1", the backslash form is taken under the home folder with forward
        // slashes.
        QCOMPARE(info.get(config::DataBaseName), home.path() + "Docs/x.db");
        QVERIFY(info.set(config::ChPath, "0").ok());
        // With the flag "0", only the separators change; no folder is put in front.
        QCOMPARE(info.get(config::DataBaseName), QString("/Docs/x.db"));
    }

    void refusedValueChangesNothing()
    {
        TempHome home;
        ConfigInfo info;
        QVERIFY(info.set(config::SearchKeys, "a,b").ok());
        // A line break in a value is refused with its own error, and neither the held value nor
        // the file changes.
        QCOMPARE(info.set(config::SearchKeys, "a,\n[Page]").kind(), ini::IniError::LineBreakInValue);
        QCOMPARE(info.get(config::SearchKeys), QString("a,b"));
        QCOMPARE(fileValue(info, ConfigId::SearchKeys), QString("a,b"));
    }

    // The run keeps every value a file that cannot be written refused, and the person is to be told once, with
    // the reason of the first failure; a value refused for itself is no failure of the file.
    void unwritableFileStillChangesThisRun()
    {
        TempHome home;
        // An ini path in a folder that does not exist, so every write to the file fails.
        ConfigInfo info(home.filePath("no/such/folder/Config.ini"));
        QCOMPARE(info.set(config::SearchKeys, "a,\n[Page]").kind(), ini::IniError::LineBreakInValue);
        QVERIFY(!info.writeFailure());
        // A value refused for its own content is no file failure, so nothing is recorded and there
        // is no notice.
        QVERIFY(!info.takeWriteFailureNotice());

        const ini::IniResult first = info.set(config::VRulerSetting, false);
        QCOMPARE(first.kind(), ini::IniError::WriteFailed);
        // Later failures still return false and still hold their values; only the first failure's
        // text is kept.
        QVERIFY(!info.set(config::MaxRecord, 30));
        QCOMPARE(info.get(config::VRulerSetting), false);
        QCOMPARE(info.get(config::MaxRecord), 30);
        QCOMPARE(info.writeFailure()->text, first.errorText());
        QVERIFY(info.takeWriteFailureNotice());
        // The notice is given only once per run, even after further failed writes.
        QVERIFY(!info.takeWriteFailureNotice());
        QVERIFY(!info.set(config::MFile, false));
        QVERIFY(!info.takeWriteFailureNotice());

        const QString text = unwritableSettingsText(info.iniPath(), *info.writeFailure());
        QVERIFY2(text.contains(info.iniPath()) && text.contains(first.errorText()), qPrintable(text));
    }
};

QTEST_APPLESS_MAIN(TestConfigInfo)
#include "test_configinfo.moc"
