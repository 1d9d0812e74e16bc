/*
 * Drives GetConfigInfo, which reads Config.ini in a temporary program folder, repairs missing or
 * invalid keys, resolves the library path and fills a ConfigInfo, then returns a ConfigReport of
 * what happened. FakeDatabaseSteps is passed as the database side: its lists record which paths
 * were tested, created and used, and its fields set what kind of file it finds or whether creation
 * fails. Most tests build a valid folder with prepareValidHome and edit it with setRaw or raw
 * bytes. They run GetConfigInfo once, then compare the report, the in-memory settings and the
 * bytes left on disk. ReadIni, WriteIni, ResolveConfigPath and FileExists are also checked on
 * their own.
 */
#include "app/core/Settings.h"
#include "platform/ini/IniFile.h"
#include "support/AsUnprivilegedUser.h"
#include "support/TempHome.h"
#include "support/app/FakeDatabaseSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace app;

namespace {

// Marks a key for removal in setRaw and in the repairs table, since an empty string is itself a
// value under test.
const QString kAbsent = QStringLiteral("<absent>");

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file compares equal to an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A file that cannot be opened is left alone, without any report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// "Section/Key" for every key line of the file, in file order.
QStringList keyOrder(const QString& path)
{
    QStringList order;
    const ini::IniFile file = ini::IniFile::load(path).value();
    for (const QString& section : file.sectionNames()) {
        for (const QString& line : file.sectionLines(section))
            order << section + "/" + line.left(line.indexOf('='));
    }
    return order;
}

} // namespace

class TestSettings final : public QObject
{
    Q_OBJECT

private:
    // A complete, valid Config.ini and its database, as a first start leaves them.
    static void prepareValidHome(const TempHome& home)
    {
        // A full first start with its own FakeDatabaseSteps and a throwaway ConfigInfo; only the
        // files it leaves behind are wanted.
        FakeDatabaseSteps steps;
        ConfigInfo info;
        GetConfigInfo(steps, info);
    }

    // GetConfigInfo as a user who may not write the program folder, nor its data folder unless `dataWritable`;
    // the folders are the test's again afterwards. False when the test could not give up its privileges.
    static bool getConfigInReadOnlyFolder(const TempHome& home, bool dataWritable, ConfigInfo& info,
                                          ConfigReport& report)
    {
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions writable =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        // Neither folder keeps write permission for anyone, unless dataWritable grants it to the
        // data folder.
        QFile::setPermissions(home.path(), readOnly);
        QFile::setPermissions(home.filePath("data"), dataWritable ? readOnly | writable : readOnly);
        bool dropped = false;
        {
            AsUnprivilegedUser user;
            dropped = user.ok();
            // GetConfigInfo runs only when privileges were really dropped; otherwise report and
            // info stay as the caller passed them.
            FakeDatabaseSteps steps;
            if (dropped)
                report = GetConfigInfo(steps, info);
        }
        // Owner write is given back to both folders whether or not privileges could be dropped.
        QFile::setPermissions(home.path(), readOnly | QFileDevice::WriteOwner);
        QFile::setPermissions(home.filePath("data"), readOnly | QFileDevice::WriteOwner);
        return dropped;
    }

    static void setRaw(const TempHome& home, const QString& section, const QString& key, const QString& value)
    {
        const QString path = home.filePath("Config.ini");
        ini::IniFile file = ini::IniFile::load(path).value();
        // kAbsent removes the key instead of writing it; any other value, empty included, is
        // written as it is.
        if (value == kAbsent)
            file.removeKey(section, key);
        else
            QVERIFY(file.setValue(section, key, value).ok());
        QVERIFY(file.save(path).ok());
    }

private Q_SLOTS:
    void firstStart()
    {
        TempHome home;
        FakeDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);

        // With no Config.ini at all this is a first start. The library is created, and only these
        // five keys count as repaired, although the file ends up holding many more.
        QVERIFY(report.firstStart);
        QVERIFY(report.databaseCreated);
        QVERIFY(!report.errorLogged);
        QCOMPARE(report.repairedKeys, QStringList({"DATABASE_NAME", "H_RULER", "V_RULER", "M_FILE", "M_Auto"}));
        // Keys are expected in exactly this section and line order, which fixes how a new file is
        // laid out.
        QCOMPARE(keyOrder(home.filePath("Config.ini")), QStringList({"Page/LANGUAGE",
                                                                     "Page/Theme",
                                                                     "Page/MAX_RECORD",
                                                                     "Page/COB_UPDATE",
                                                                     "Page/COB_UPDATE_DATE",
                                                                     "Page/H_RULER",
                                                                     "Page/V_RULER",
                                                                     "Page/M_FILE",
                                                                     "Page/M_Auto",
                                                                     "DataBase/CH_PATH",
                                                                     "DataBase/DATABASE_NAME",
                                                                     "DataBase/EXPORT_NAME",
                                                                     "Else/TC_LEFT",
                                                                     "Else/TC_TOP",
                                                                     "Else/KEYS_NUM",
                                                                     "Else/KEYS",
                                                                     "Col/Col_Cont",
                                                                     "Col/Col_Frm",
                                                                     "Col/Col_List",
                                                                     "ViewMode/ViewMode",
                                                                     "ViewMode/Pic_List",
                                                                     "RegKey/Shift",
                                                                     "RegKey/Key"}));

        // home.path() ends with a separator, so folder names are appended to it directly.
        const QString db = home.path() + "data/Ravelo.db";
        QCOMPARE(steps.created, QStringList{db});
        QCOMPARE(steps.users, QStringList{db});
        QCOMPARE(info.get(config::DataBaseName), db);
        QCOMPARE(info.get(config::ExportName), home.path() + "data/Ravelo_bak.db");
        QVERIFY(info.DataBaseOk());
        QCOMPARE(info.get(config::CurLanguage), DefaultLanguage());
        QCOMPARE(info.get(config::CurTheme), QString("1"));
        QCOMPARE(info.get(config::MaxRecord), 46);
        QCOMPARE(info.get(config::CobUpdate), QString("d"));
        QVERIFY(info.get(config::CobUpdateDate).has_value());
        QCOMPARE(info.text(ConfigId::MAuto), QString("TRUE"));
        QCOMPARE(info.text(ConfigId::ColCont), QString("13100011"));
        QCOMPARE(info.get(config::PicList), QString());
        QCOMPARE(info.get(config::HotKeyKey), 73);
        QCOMPARE(ReadIni("ViewMode", "ViewMode").value(), QString("2"));
        // The data folder and its two subfolders must exist after a first start.
        for (const char* folder : {"data", "data/ico", "data/img"})
            QVERIFY2(QFileInfo(home.filePath(folder)).isDir(), folder);
        QVERIFY(!QFile::exists(home.filePath("data/ErrorLog.log")));

        // A second run over the file just written must find nothing to repair or create, and must
        // leave its bytes untouched.
        const QByteArray written = readBytes(home.filePath("Config.ini"));
        FakeDatabaseSteps again;
        const ConfigReport second = GetConfigInfo(again, info);
        QVERIFY(!second.firstStart);
        QVERIFY(second.repairedKeys.isEmpty());
        QVERIFY(again.created.isEmpty());
        QCOMPARE(readBytes(home.filePath("Config.ini")), written);
    }

    void emptyFileIsRepairedInTestOrder()
    {
        TempHome home;
        // An existing but empty Config.ini is not a first start, so its keys come back through
        // repair instead.
        writeBytes(home.filePath("Config.ini"), {});
        FakeDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);

        QVERIFY(!report.firstStart);
        // The order is the one in which GetConfigInfo checks keys, not the order of the file a
        // first start writes.
        QCOMPARE(report.repairedKeys,
                 QStringList({"CH_PATH", "DATABASE_NAME", "EXPORT_NAME", "TC_LEFT", "TC_TOP", "KEYS_NUM", "KEYS",
                              "Col_Cont", "Col_Frm", "Col_List", "COB_UPDATE", "COB_UPDATE_DATE", "H_RULER", "V_RULER",
                              "M_FILE", "M_Auto", "MAX_RECORD", "LANGUAGE", "Theme"}));
        // A Theme repaired in an existing file becomes 10, unlike the 1 a first start writes.
        QCOMPARE(info.get(config::CurTheme), QString("10"));
        QCOMPARE(steps.created.size(), 1);
        const ini::IniFile file = ini::IniFile::load(home.filePath("Config.ini")).value();
        // Repair adds neither ViewMode key nor a RegKey section; in this document those appear
        // only in the first-start file.
        for (const char* key : {"ViewMode", "Pic_List"})
            QVERIFY(!file.hasKey("ViewMode", key));
        QVERIFY(!file.hasSection("RegKey"));
    }

    // Repairs of a file that is mostly comments land in their sections, and every comment stays where it was.
    void commentsSurviveTheRepairs()
    {
        TempHome home;
        prepareValidHome(home);
        const QString path = home.filePath("Config.ini");
        QByteArray notes;
        // Fifty thousand comment lines go both ahead of the file and ahead of [DataBase], so the
        // Page section ends in a long comment block.
        for (int i = 0; i < 50000; ++i)
            notes += "; note " + QByteArray::number(i) + '\n';
        QByteArray bytes = readBytes(path);
        bytes.replace("[DataBase]", QByteArray(notes + "[DataBase]"));
        // These edits rely on the first-start file holding exactly MAX_RECORD=46 and KEYS=, as
        // lines.
        bytes.replace("MAX_RECORD=46\n", "");
        bytes.replace("KEYS=,", "KEYS=");
        writeBytes(path, QByteArray(notes + bytes));

        FakeDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);
        // KEYS is reported before MAX_RECORD, following the check order rather than the file
        // order.
        QCOMPARE(report.repairedKeys, QStringList({"KEYS", "MAX_RECORD"}));
        QCOMPARE(info.get(config::MaxRecord), 46);
        bytes.replace("KEYS=", "KEYS=,");
        // The missing key is expected after the comment block, directly before the next section
        // header, and every comment byte is otherwise unchanged.
        bytes.replace(QByteArray(notes + "[DataBase]"), QByteArray(notes + "MAX_RECORD=46\n[DataBase]"));
        QCOMPARE(readBytes(path), QByteArray(notes + bytes));
    }

    // Each row edits one key of a valid file, then gives the value expected afterwards and whether
    // a repair is reported; <now> in the after column accepts any parseable date.
    void repairs_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("repaired");

        QTest::newRow("CH_PATH empty") << "DataBase"
                                       << "CH_PATH"
                                       << ""
                                       << "1" << true;
        // The repaired value is written in the stored backslash form, not as a resolved path.
        QTest::newRow("EXPORT_NAME empty") << "DataBase"
                                           << "EXPORT_NAME"
                                           << ""
                                           << "\\data\\Ravelo_bak.db" << true;
        QTest::newRow("TC_LEFT absent") << "Else"
                                        << "TC_LEFT" << kAbsent << "0" << true;
        QTest::newRow("TC_TOP empty") << "Else"
                                      << "TC_TOP"
                                      << ""
                                      << "0" << true;
        QTest::newRow("KEYS_NUM empty") << "Else"
                                        << "KEYS_NUM"
                                        << ""
                                        << "10" << true;
        // KEYS holding only a blank counts as unset and becomes a lone comma.
        QTest::newRow("KEYS one blank") << "Else"
                                        << "KEYS"
                                        << " "
                                        << "," << true;
        QTest::newRow("Col_Cont empty") << "Col"
                                        << "Col_Cont"
                                        << ""
                                        << "13100011" << true;
        QTest::newRow("Col_Frm empty") << "Col"
                                       << "Col_Frm"
                                       << ""
                                       << "16777215" << true;
        QTest::newRow("Col_List empty") << "Col"
                                        << "Col_List"
                                        << ""
                                        << "10019561" << true;
        // A COB_UPDATE of two letters, empty or a blank is replaced with d, while w is kept.
        QTest::newRow("COB_UPDATE two letters") << "Page"
                                                << "COB_UPDATE"
                                                << "dd"
                                                << "d" << true;
        QTest::newRow("COB_UPDATE empty") << "Page"
                                          << "COB_UPDATE"
                                          << ""
                                          << "d" << true;
        QTest::newRow("COB_UPDATE one blank") << "Page"
                                              << "COB_UPDATE"
                                              << " "
                                              << "d" << true;
        QTest::newRow("COB_UPDATE w stays") << "Page"
                                            << "COB_UPDATE"
                                            << "w"
                                            << "w" << false;
        QTest::newRow("COB_UPDATE_DATE one character") << "Page"
                                                       << "COB_UPDATE_DATE"
                                                       << "x"
                                                       << "<now>" << true;
        QTest::newRow("H_RULER empty") << "Page"
                                       << "H_RULER"
                                       << ""
                                       << "TRUE" << true;
        QTest::newRow("V_RULER absent") << "Page"
                                        << "V_RULER" << kAbsent << "TRUE" << true;
        QTest::newRow("M_FILE empty") << "Page"
                                      << "M_FILE"
                                      << ""
                                      << "TRUE" << true;
        QTest::newRow("M_AUTO absent") << "Page"
                                       << "M_AUTO" << kAbsent << "TRUE" << true;
        // Keys are matched without regard to case: a hand-written m_auto counts as M_Auto, and its
        // False is a valid value.
        QTest::newRow("M_AUTO by hand in lower case") << "Page"
                                                      << "m_auto"
                                                      << "False"
                                                      << "False" << false;
        // MAX_RECORD is replaced with 46 when it is zero, empty, not a number, negative or above
        // 32767, the largest value maxRecordReading accepts.
        QTest::newRow("MAX_RECORD 0") << "Page"
                                      << "MAX_RECORD"
                                      << "0"
                                      << "46" << true;
        QTest::newRow("MAX_RECORD empty") << "Page"
                                          << "MAX_RECORD"
                                          << ""
                                          << "46" << true;
        QTest::newRow("MAX_RECORD not a number") << "Page"
                                                 << "MAX_RECORD"
                                                 << "many"
                                                 << "46" << true;
        QTest::newRow("MAX_RECORD negative") << "Page"
                                             << "MAX_RECORD"
                                             << "-5"
                                             << "46" << true;
        QTest::newRow("MAX_RECORD beyond 16 bits") << "Page"
                                                   << "MAX_RECORD"
                                                   << "40000"
                                                   << "46" << true;
        // A fraction is kept as written; maxRecordReading shows how it is rounded when read.
        QTest::newRow("MAX_RECORD fraction kept") << "Page"
                                                  << "MAX_RECORD"
                                                  << "12.5"
                                                  << "12.5" << false;
        QTest::newRow("LANGUAGE empty") << "Page"
                                        << "LANGUAGE"
                                        << "" << DefaultLanguage() << true;
        // A LANGUAGE key spelt Language with a non-default value is found and left alone.
        QTest::newRow("Language by hand") << "Page"
                                          << "Language"
                                          << "GB2312"
                                          << "GB2312" << false;
        QTest::newRow("Theme empty means classic") << "Page"
                                                   << "Theme"
                                                   << ""
                                                   << "10" << true;
        // An empty Pic_List and an absent Shift are valid states, and are neither repaired nor
        // added.
        QTest::newRow("Pic_List empty is fine") << "ViewMode"
                                                << "Pic_List"
                                                << ""
                                                << "" << false;
        QTest::newRow("Shift absent is fine") << "RegKey"
                                              << "Shift" << kAbsent << "" << false;
    }

    void repairs()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, repaired);

        TempHome home;
        prepareValidHome(home);
        setRaw(home, section, key, before);

        FakeDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);
        // At most one repair may follow from the single edit, so a row cannot hide a second
        // change.
        QCOMPARE(report.repairedKeys.size(), repaired ? 1 : 0);
        if (repaired)
            QCOMPARE(report.repairedKeys.first().toUpper(), key.toUpper());
        QVERIFY(!report.errorLogged);

        // ReadIni gets the row's own spelling, so the M_AUTO row also shows that lookup ignores
        // case.
        const QString value = ReadIni(section, key).value();
        if (after == "<now>")
            QVERIFY2(ParseConfigDateTime(value).has_value(), qPrintable(value));
        else
            QCOMPARE(value, after);
    }

    void mAutoRepairSpelling()
    {
        TempHome home;
        prepareValidHome(home);
        setRaw(home, "Page", "M_AUTO", kAbsent);
        FakeDatabaseSteps steps;
        ConfigInfo info;
        GetConfigInfo(steps, info);
        // The repaired key must be written as M_Auto, on a whole line of its own, whatever
        // spelling the lookup used.
        QVERIFY(readBytes(home.filePath("Config.ini")).contains("\nM_Auto=TRUE\n"));
    }

    void maxRecordReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole") << "30" << 30;
        // Rounding goes to even on a half: 12.5 gives 12, while 12.6 gives 13.
        QTest::newRow("half rounds to even") << "12.5" << 12;
        QTest::newRow("rounds up") << "12.6" << 13;
        // 32767 is read as it stands, while 40000 in the repairs table is replaced.
        QTest::newRow("largest") << "32767" << 32767;
    }

    void maxRecordReading()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        TempHome home;
        prepareValidHome(home);
        setRaw(home, "Page", "MAX_RECORD", text);
        FakeDatabaseSteps steps;
        ConfigInfo info;
        GetConfigInfo(steps, info);
        QCOMPARE(info.get(config::MaxRecord), expected);
    }

    void pathRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("chPath");
        QTest::addColumn<QString>("expected"); // "~/" stands for the program folder

        // With CH_PATH 1 a relative value is joined to the program folder and its backslashes
        // become slashes; with CH_PATH 0 only the backslashes change, so \Docs\x.db becomes
        // /Docs/x.db.
        QTest::newRow("default") << "\\data\\Ravelo.db"
                                 << "1"
                                 << "~/data/Ravelo.db";
        QTest::newRow("relative folder") << "\\Docs\\x.db"
                                         << "1"
                                         << "~/Docs/x.db";
        QTest::newRow("relative without separator") << "data/x.db"
                                                    << "1"
                                                    << "~/data/x.db";
        QTest::newRow("as written when CH_PATH 0") << "\\Docs\\x.db"
                                                   << "0"
                                                   << "/Docs/x.db";
        // Absolute values are kept whatever CH_PATH says.
        QTest::newRow("absolute") << "/srv/x.db"
                                  << "1"
                                  << "/srv/x.db";
        QTest::newRow("absolute, CH_PATH 0") << "/srv/x.db"
                                             << "0"
                                             << "/srv/x.db";
        // A drive-letter path is returned unchanged, backslashes included.
        QTest::newRow("drive path kept") << "D:\\Docs\\x.db"
                                         << "1"
                                         << "D:\\Docs\\x.db";
        QTest::newRow("empty") << ""
                               << "1"
                               << "";
    }

    void pathRule()
    {
        QFETCH(QString, value);
        QFETCH(QString, chPath);
        QFETCH(QString, expected);
        TempHome home;
        // ~/ is swapped for home.path(), so ~/data/x.db becomes the program folder followed
        // directly by data/x.db.
        expected.replace("~/", home.path());
        QCOMPARE(ResolveConfigPath(value, chPath), expected);
    }

    void absoluteDatabaseIsUsed()
    {
        TempHome home;
        prepareValidHome(home);
        const QString other = home.filePath("elsewhere/mine.db");
        QDir().mkpath(QFileInfo(other).path());
        // The file only has to exist for the absolute name to be kept unrepaired.
        writeBytes(other, "x");
        setRaw(home, "DataBase", "DATABASE_NAME", other);

        FakeDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);
        QVERIFY(report.repairedKeys.isEmpty());
        QCOMPARE(info.get(config::DataBaseName), other);
        // The last path tested must be this one, so nothing else was tried after it.
        QCOMPARE(steps.tested.last(), other);
    }

    void deletedDatabaseFallsBackToDefault_data()
    {
        QTest::addColumn<bool>("defaultExists");
        QTest::newRow("default database present") << true;
        QTest::newRow("default database missing too") << false;
    }

    void deletedDatabaseFallsBackToDefault()
    {
        QFETCH(bool, defaultExists);
        TempHome home;
        prepareValidHome(home);
        // A relative name whose file does not exist is replaced with the default name, whose file
        // is created only when it is missing too.
        setRaw(home, "DataBase", "DATABASE_NAME", "\\data\\gone.db");
        if (!defaultExists)
            QVERIFY(QFile::remove(home.filePath("data/Ravelo.db")));

        FakeDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);
        QCOMPARE(report.repairedKeys, QStringList{"DATABASE_NAME"});
        // The stored value returns to backslash form, while ConfigInfo holds the resolved path.
        QCOMPARE(ReadIni("DataBase", "DATABASE_NAME").value(), QString("\\data\\Ravelo.db"));
        QCOMPARE(info.get(config::DataBaseName), home.path() + "data/Ravelo.db");
        QCOMPARE(steps.created.size(), defaultExists ? 0 : 1);
        QVERIFY(info.DataBaseOk());
    }

    void oneLegacyByteKeepsTheLibrary()
    {
        TempHome home;
        prepareValidHome(home);
        const QString library = home.filePath(QStringLiteral("data/资料/我的库.db"));
        QDir().mkpath(QFileInfo(library).path());
        writeBytes(library, "x");
        const QString config = home.filePath("Config.ini");
        QByteArray bytes = readBytes(config);
        // The path is written as UTF-8, followed by a comment line ending in a byte that is not
        // valid UTF-8, so the file as a whole does not decode as UTF-8.
        bytes.replace(
            "DATABASE_NAME=\\data\\Ravelo.db",
            QByteArray("DATABASE_NAME=" + QStringLiteral("\\data\\资料\\我的库.db").toUtf8() + "\n; caf\xE9"));
        bytes.replace("KEYS=,", "KEYS=");
        writeBytes(config, bytes);

        FakeDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);
        // The stray byte must not lose the UTF-8 path: only KEYS is repaired, no library is
        // created, and the rewritten file differs from the input only in KEYS.
        QCOMPARE(report.repairedKeys, QStringList{"KEYS"});
        QCOMPARE(info.get(config::DataBaseName), library);
        QVERIFY(steps.created.isEmpty());
        bytes.replace("KEYS=", "KEYS=,");
        QCOMPARE(readBytes(config), bytes);
    }

    void replacedDatabaseNameIsLogged()
    {
        TempHome home;
        prepareValidHome(home);
        // A non-ASCII name with no file behind it is replaced, and the old value must appear
        // intact in the UTF-8 error log.
        setRaw(home, "DataBase", "DATABASE_NAME", QStringLiteral("\\data\\我的库.db"));
        FakeDatabaseSteps steps;
        ConfigInfo info;
        GetConfigInfo(steps, info);
        QCOMPARE(ReadIni("DataBase", "DATABASE_NAME").value(), QString("\\data\\Ravelo.db"));
        const QString log = QString::fromUtf8(readBytes(home.filePath("data/ErrorLog.log")));
        QVERIFY2(log.contains(QStringLiteral("\\data\\我的库.db")), qPrintable(log));
    }

    void foreignDatabaseOnlyClearsTheFlag()
    {
        TempHome home;
        prepareValidHome(home);
        const QByteArray before = readBytes(home.filePath("Config.ini"));
        FakeDatabaseSteps steps;
        // The steps report a library of another program, which is expected to clear DataBaseOk
        // without repairing, logging or rewriting anything.
        steps.kind = store::DataBase_Article;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);
        QVERIFY(!info.DataBaseOk());
        QVERIFY(report.repairedKeys.isEmpty());
        QVERIFY(!report.errorLogged);
        QCOMPARE(readBytes(home.filePath("Config.ini")), before);
    }

    void databaseThatCannotBeCreatedEndsTheLoop()
    {
        TempHome home;
        FakeDatabaseSteps steps;
        // Creation fails and the tested file is invalid: creation is tried once, one error is
        // logged, and the run still goes on to the later keys.
        steps.failCreate = true;
        steps.kind = store::DataBase_Invalid;
        ConfigInfo info;
        const ConfigReport report = GetConfigInfo(steps, info);
        QCOMPARE(steps.created.size(), 1);
        QVERIFY(report.errorLogged);
        QVERIFY(!info.DataBaseOk());
        QCOMPARE(ReadIni("Page", "M_Auto").value(), QString("TRUE")); // the later keys were still repaired
        // Exactly one log entry from GetConfigInfo, so the failure is not repeated.
        QCOMPARE(QString::fromUtf8(readBytes(home.filePath("data/ErrorLog.log"))).count("Source = Main/GetConfigInfo"),
                 1);
    }

    void readOnlyConfigEndsTheLoop()
    {
        TempHome home;
        prepareValidHome(home);
        const QString path = home.filePath("Config.ini");
        // A short file whose Theme and library keys are valid and whose other keys are all
        // missing.
        writeBytes(path, "[Page]\nTheme=2\n[DataBase]\nCH_PATH=1\nDATABASE_NAME=\\data\\Ravelo.db\n");
        const QByteArray before = readBytes(path);
        // Root ignores permission bits, so read-only only holds when the run happens as a lowered
        // user; otherwise the test is skipped.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        ConfigInfo info;
        ConfigReport report;
        if (!getConfigInReadOnlyFolder(home, true, info, report))
            QSKIP("cannot drop privileges to make a file read-only");

        QCOMPARE(readBytes(path), before);
        QVERIFY(report.repairedKeys.isEmpty());
        // Each missing key is reported as failed, in check order, instead of as repaired.
        QCOMPARE(report.failedKeys, QStringList({"EXPORT_NAME", "TC_LEFT", "TC_TOP", "KEYS_NUM", "KEYS", "Col_Cont",
                                                 "Col_Frm", "Col_List", "COB_UPDATE", "COB_UPDATE_DATE", "H_RULER",
                                                 "V_RULER", "M_FILE", "M_Auto", "MAX_RECORD", "LANGUAGE"}));
        // What the file holds is used; the rest runs on defaults held in memory.
        QCOMPARE(info.get(config::CurTheme), QString("2"));
        QCOMPARE(info.get(config::DataBaseName), home.path() + "data/Ravelo.db");
        QCOMPARE(info.get(config::MaxRecord), 46);
        QCOMPARE(info.text(ConfigId::TcLeft), QString("0"));
        QCOMPARE(info.text(ConfigId::ColFrm), QString("16777215"));
        QCOMPARE(info.text(ConfigId::MAuto), QString("TRUE"));
        QCOMPARE(info.get(config::CurLanguage), DefaultLanguage());
        QVERIFY(info.DataBaseOk());
        QCOMPARE(QString::fromUtf8(readBytes(home.filePath("data/ErrorLog.log"))).count("Source = Main/GetConfigInfo"),
                 1);
        // Not an error to show: the person is told that the file may not be written, once, by the first window.
        QVERIFY2(report.problem.isEmpty(), qPrintable(report.problem));
        // writeFailure() is dereferenced directly, so it must be set, and its kind must be
        // ReadOnly.
        QCOMPARE(info.writeFailure()->kind, ini::IniError::ReadOnly);
    }

    // Settings that name no library, beside a data folder that holds one and may not be written (a mount that
    // may only be read): the default name finds it, and the folders that cannot be made there are no problem.
    void libraryInReadOnlyDataFolderIsFoundWithoutItsFolders()
    {
        TempHome home;
        writeText(home.filePath("data/Ravelo.db"), "library");
        writeText(home.filePath("Config.ini"), "[Page]\nLANGUAGE=English\n");
        // Home, Config.ini and data are handed to uid and gid 65534, and data loses its write
        // bits, before GetConfigInfo runs inside the lowered scope.
        for (const char* path : {"", "Config.ini", "data"})
            QVERIFY(::chown(QFile::encodeName(home.filePath(path)).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(home.filePath("data")).constData(), 0555) == 0);
        FakeDatabaseSteps steps;
        ConfigInfo info;
        ConfigReport report;
        {
            AsUnprivilegedUser user;
            // QSKIP returns from the function, which still ends the scope, so the lowered user is
            // given up before the test leaves.
            if (!user.ok())
                QSKIP("cannot drop privileges to make a folder read-only");
            report = GetConfigInfo(steps, info);
        }

        QCOMPARE(info.get(config::DataBaseName), home.path() + "data/Ravelo.db");
        QVERIFY(info.DataBaseOk());
        QVERIFY(steps.created.isEmpty());
        // The missing DATABASE_NAME is still reported as repaired.
        QVERIFY(report.repairedKeys.contains("DATABASE_NAME"));
        QVERIFY2(report.problem.isEmpty(), qPrintable(report.problem));
        // Only the library sits in data: the ico and img folders a first start makes were not made
        // here, and that is not reported as a problem.
        QCOMPARE(QDir(home.filePath("data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Ravelo.db"});
    }

    // A Config.ini no reader understands goes aside only where the folder lets it: in one that may not be
    // written it stays exactly as it was, and the run goes on with the defaults.
    void damagedConfigThatCannotBeMovedIsLeftAsItWas()
    {
        TempHome home;
        prepareValidHome(home);
        const QString path = home.filePath("Config.ini");
        // Three NUL bytes follow a valid-looking section, making the file unreadable as settings.
        const QByteArray damaged = QByteArray("[Page]\nMAX_RECORD=20\n") + QByteArray(3, '\0') + "x\n";
        writeBytes(path, damaged);
        ConfigInfo info;
        ConfigReport report;
        if (!getConfigInReadOnlyFolder(home, false, info, report))
            QSKIP("cannot drop privileges to make a folder read-only");

        QCOMPARE(readBytes(path), damaged);
        // No renamed copy of Config.ini may appear beside it.
        QCOMPARE(QDir(home.path()).entryList({"Config.ini*"}, QDir::Files), QStringList{"Config.ini"});
        QVERIFY(report.damagedKeptAs.isEmpty());
        QVERIFY2(report.problem.contains("NUL bytes"), qPrintable(report.problem));
        // The default 46 is used, not the 20 written before the NUL bytes.
        QCOMPARE(info.get(config::MaxRecord), 46);
    }

    void writeIniRefusesLineBreaks()
    {
        TempHome home;
        prepareValidHome(home);
        const QByteArray before = readBytes(home.filePath("Config.ini"));
        // A value with a line break would add a section and key of its own; WriteIni refuses it
        // with LineBreakInValue and leaves the file untouched.
        QCOMPARE(WriteIni("Else", "KEYS", "a,\n[Page]\nTheme=0").kind(), ini::IniError::LineBreakInValue);
        QCOMPARE(readBytes(home.filePath("Config.ini")), before);
    }

    void longValuesAreNotCut()
    {
        TempHome home;
        prepareValidHome(home);
        const QString keys = QString(200, 'k');
        QVERIFY(WriteIni("Else", "KEYS", keys).ok());
        // Read back with section and key in lower case, so lookup ignores case, and all 200
        // characters survive.
        QCOMPARE(ReadIni("else", "keys").value(), keys);
        FakeDatabaseSteps steps;
        ConfigInfo info;
        GetConfigInfo(steps, info);
        // GetConfigInfo keeps the full value in SearchKeys as well.
        QCOMPARE(info.get(config::SearchKeys), keys);
    }

    void fileExists()
    {
        TempHome home;
        writeBytes(home.filePath("f.txt"), "x");
        // With 16 as second argument a folder counts as existing too; without it only a file does,
        // and an empty path never does.
        QVERIFY(FileExists(home.filePath("f.txt")));
        QVERIFY(FileExists(home.filePath("f.txt"), 16));
        QVERIFY(!FileExists(home.path()));
        QVERIFY(FileExists(home.path(), 16));
        QVERIFY(!FileExists(home.filePath("none")));
        QVERIFY(!FileExists(QString()));
    }
};

QTEST_APPLESS_MAIN(TestSettings)
#include "test_settings.moc"
