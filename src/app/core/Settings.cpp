#include "app/core/Settings.h"

#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <cmath>
#include <functional>

namespace app {

namespace {

const QString kConfigFile = QStringLiteral("Config.ini");
const QString kLocation = QStringLiteral("Main/GetConfigInfo");
const QString kDefaultDataBase = QStringLiteral("\\data\\Ravelo.db");
const QString kDefaultExport = QStringLiteral("\\data\\Ravelo_bak.db");

struct FirstRunValue
{
    const char* section;
    const char* key;
    std::function<QString()> value;
};

QString fixed(const char* text)
{
    return QString::fromLatin1(text);
}

// The first-run file, in the order it is written. The four Page switches are left to the repairs.
const QList<FirstRunValue>& firstRunValues()
{
    static const QList<FirstRunValue> values = {
        {"Page", "LANGUAGE", DefaultLanguage},
        {"Page", "Theme", [] { return fixed("1"); }},
        {"Page", "MAX_RECORD", [] { return fixed("46"); }},
        {"Page", "COB_UPDATE", [] { return fixed("d"); }},
        {"Page", "COB_UPDATE_DATE", [] { return FormatConfigDateTime(QDateTime::currentDateTime()); }},
        {"DataBase", "CH_PATH", [] { return fixed("1"); }},
        {"DataBase", "DATABASE_NAME", [] { return kDefaultDataBase; }},
        {"DataBase", "EXPORT_NAME", [] { return kDefaultExport; }},
        {"Else", "TC_LEFT", [] { return fixed("0"); }},
        {"Else", "TC_TOP", [] { return fixed("0"); }},
        {"Else", "KEYS_NUM", [] { return fixed("10"); }},
        {"Else", "KEYS", [] { return fixed(","); }},
        {"Col", "Col_Cont", [] { return fixed("13100011"); }},
        {"Col", "Col_Frm", [] { return fixed("16777215"); }},
        {"Col", "Col_List", [] { return fixed("10019561"); }},
        {"ViewMode", "ViewMode", [] { return fixed("2"); }},
        {"ViewMode", "Pic_List", [] { return QString(); }},
        {"RegKey", "Shift", [] { return fixed("1"); }},
        {"RegKey", "Key", [] { return fixed("73"); }},
    };
    return values;
}

// A key tested at start: when `fails` holds, `repair` is written under `writeKey`.
struct KeyTest
{
    const char* section;
    const char* writeKey;
    std::function<bool(const ConfigInfo&)> fails;
    std::function<QString()> repair;
};

const QList<KeyTest>& keyTests()
{
    auto empty = [](QString ConfigInfo::*field) {
        return [field](const ConfigInfo& c) { return (c.*field).isEmpty(); };
    };
    auto value = [](const char* text) { return [text] { return fixed(text); }; };
    static const QList<KeyTest> tests = {
        {"DataBase", "EXPORT_NAME", empty(&ConfigInfo::ExportName), [] { return kDefaultExport; }},
        {"Else", "TC_LEFT", empty(&ConfigInfo::TcLeft), value("0")},
        {"Else", "TC_TOP", empty(&ConfigInfo::TcTop), value("0")},
        {"Else", "KEYS_NUM", empty(&ConfigInfo::KeysNum), value("10")},
        {"Else", "KEYS", empty(&ConfigInfo::SearchKeys), value(",")},
        {"Col", "Col_Cont", empty(&ConfigInfo::ColCont), value("13100011")},
        {"Col", "Col_Frm", empty(&ConfigInfo::ColFrm), value("16777215")},
        {"Col", "Col_List", empty(&ConfigInfo::ColList), value("10019561")},
        {"Page", "COB_UPDATE", [](const ConfigInfo& c) { return c.CobUpdate.size() != 1; }, value("d")},
        {"Page", "COB_UPDATE_DATE", [](const ConfigInfo& c) { return c.CobUpdateDate.size() < 2; },
         [] { return FormatConfigDateTime(QDateTime::currentDateTime()); }},
        {"Page", "H_RULER", empty(&ConfigInfo::HRulerSetting), value("TRUE")},
        {"Page", "V_RULER", empty(&ConfigInfo::VRulerSetting), value("TRUE")},
        {"Page", "M_FILE", empty(&ConfigInfo::MFile), value("TRUE")},
        {"Page", "M_Auto", empty(&ConfigInfo::MAuto), value("TRUE")},
        // A page of no rows, or a negative count, would make the list unusable: repaired like an unreadable value.
        {"Page", "MAX_RECORD", [](const ConfigInfo& c) { return c.MaxRecord <= 0; }, value("46")},
        {"Page", "LANGUAGE", empty(&ConfigInfo::CurLanguage), DefaultLanguage},
        {"Page", "Theme", empty(&ConfigInfo::CurTheme), value("10")},
    };
    return tests;
}

// A 16-bit count; a fraction is rounded half to even, anything unreadable or out of range gives 0.
int readMaxRecord(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    const double rounded = std::nearbyint(number);
    if (rounded < -32768 || rounded > 32767)
        return 0;
    return int(rounded);
}

QString upper(const char* key)
{
    return QString::fromLatin1(key).toUpper();
}

class ConfigPasses
{
public:
    ConfigPasses(DatabaseSteps& steps, ConfigInfo& info)
        : m_steps(steps)
        , m_info(info)
        , m_path(GetAppPath() + kConfigFile)
    {
    }

    ConfigReport run()
    {
        if (!FileExists(m_path)) {
            m_report.firstStart = true;
            writeFirstRunFile();
        }
        // Every test repairs at most once, so the passes end after at most one pass per test.
        const int maxPasses = int(keyTests().size()) + 3;
        for (int pass = 0; pass < maxPasses; ++pass) {
            readPass();
            if (!repairFirstFailure())
                break;
        }
        return m_report;
    }

private:
    void logOnce(const QString& description)
    {
        if (m_report.errorLogged)
            return;
        m_report.errorLogged = true;
        WriteErrorLog(kLocation, description, Err_FileAccess);
    }

    void writeFirstRunFile()
    {
        ini::IniFile file;
        for (const FirstRunValue& entry : firstRunValues())
            file.setValue(QString::fromLatin1(entry.section), QString::fromLatin1(entry.key), entry.value());
        const ini::IniResult saved = file.save(m_path);
        if (!saved.ok())
            logOnce(QStringLiteral("Config.ini could not be written: ") + saved.message);
    }

    QString raw(const ini::IniFile& file, const char* section, const char* key) const
    {
        const auto held = m_inMemory.constFind(upper(key));
        if (held != m_inMemory.constEnd())
            return *held;
        return file.value(QString::fromLatin1(section), QString::fromLatin1(key));
    }

    void readPass()
    {
        ini::IniResult loaded;
        const ini::IniFile file = ini::IniFile::load(m_path, &loaded);
        if (!loaded.ok())
            logOnce(QStringLiteral("Config.ini could not be read: ") + loaded.message);

        m_info.CurLanguage = raw(file, "Page", "LANGUAGE");
        m_info.CurTheme = raw(file, "Page", "Theme");
        m_info.MaxRecord = readMaxRecord(raw(file, "Page", "MAX_RECORD"));
        m_info.CobUpdate = raw(file, "Page", "COB_UPDATE");
        m_info.CobUpdateDate = raw(file, "Page", "COB_UPDATE_DATE");
        m_info.HRulerSetting = raw(file, "Page", "H_RULER");
        m_info.VRulerSetting = raw(file, "Page", "V_RULER");
        m_info.MFile = raw(file, "Page", "M_FILE");
        m_info.MAuto = raw(file, "Page", "M_AUTO");
        m_info.ChPath = raw(file, "DataBase", "CH_PATH");
        m_info.DataBaseName = raw(file, "DataBase", "DATABASE_NAME");
        m_info.ExportName = raw(file, "DataBase", "EXPORT_NAME");
        m_info.TcLeft = raw(file, "Else", "TC_LEFT");
        m_info.TcTop = raw(file, "Else", "TC_TOP");
        m_info.KeysNum = raw(file, "Else", "KEYS_NUM");
        m_info.SearchKeys = raw(file, "Else", "KEYS");
        m_info.ColCont = raw(file, "Col", "Col_Cont");
        m_info.ColFrm = raw(file, "Col", "Col_Frm");
        m_info.ColList = raw(file, "Col", "Col_List");
        m_info.PicList = raw(file, "ViewMode", "Pic_List");
        m_info.HotKeyShift = raw(file, "RegKey", "Shift");
        m_info.HotKeyKey = raw(file, "RegKey", "Key");
    }

    // Writes one repair; a repair that cannot be written is held in memory for this run instead.
    void repair(const char* section, const char* key, const QString& value)
    {
        m_repaired.insert(upper(key));
        const ini::IniResult written = WriteIni(QString::fromLatin1(section), QString::fromLatin1(key), value);
        if (written.ok()) {
            m_report.repairedKeys.append(QString::fromLatin1(key));
            return;
        }
        m_inMemory.insert(upper(key), value);
        m_report.failedKeys.append(QString::fromLatin1(key));
        logOnce(QStringLiteral("Config.ini could not be written (") + QString::fromLatin1(key) + QStringLiteral("): ") +
                written.message);
    }

    bool needsRepair(const char* key, bool fails) const { return fails && !m_repaired.contains(upper(key)); }

    // True when a key was repaired, so the settings must be read again.
    bool repairFirstFailure()
    {
        if (needsRepair("CH_PATH", m_info.ChPath.isEmpty())) {
            repair("DataBase", "CH_PATH", fixed("1"));
            return true;
        }

        const QString configuredDataBase = m_info.DataBaseName;
        m_info.DataBaseName = ResolveConfigPath(m_info.DataBaseName, m_info.ChPath);
        m_info.ExportName = ResolveConfigPath(m_info.ExportName, m_info.ChPath);

        if (needsRepair("DATABASE_NAME", m_info.DataBaseName.isEmpty() || !FileExists(m_info.DataBaseName))) {
            repairDataBase(configuredDataBase, m_info.DataBaseName);
            return true;
        }

        m_info.DataBaseOk = m_steps.TestDataBase(m_info.DataBaseName) == DatabaseSteps::OwnKind;

        for (const KeyTest& test : keyTests()) {
            if (needsRepair(test.writeKey, test.fails(m_info))) {
                repair(test.section, test.writeKey, test.repair());
                return true;
            }
        }
        return false;
    }

    void repairDataBase(const QString& configured, const QString& resolved)
    {
        // The user's library may only have moved; the old name tells them where it was.
        if (!configured.isEmpty() && configured != kDefaultDataBase)
            WriteErrorLog(kLocation,
                          QStringLiteral("The database named in Config.ini was not found and DATABASE_NAME was set "
                                         "back to the default. It named: ") +
                              configured + QStringLiteral(" (") + resolved + QLatin1Char(')'),
                          Err_FileNotFound);
        repair("DataBase", "DATABASE_NAME", kDefaultDataBase);
        if (!EnsureDataFolders())
            logOnce(QStringLiteral("The data folders could not be created under ") + GetAppPath());
        const QString path = ResolveConfigPath(kDefaultDataBase, m_info.ChPath);
        if (FileExists(path))
            return;
        if (m_steps.NewDataBase(path) && m_steps.AddDefaultUser(path))
            m_report.databaseCreated = true;
        else
            logOnce(QStringLiteral("The database could not be created: ") + path);
    }

    DatabaseSteps& m_steps;
    ConfigInfo& m_info;
    const QString m_path;
    ConfigReport m_report;
    QSet<QString> m_repaired;           // upper-case key names repaired in this call
    QHash<QString, QString> m_inMemory; // repairs that could not be written
};

} // namespace

ConfigInfo& configInfo()
{
    static ConfigInfo info;
    return info;
}

ConfigReport GetConfigInfo(DatabaseSteps& steps, ConfigInfo& info)
{
    return ConfigPasses(steps, info).run();
}

ConfigReport GetConfigInfo(DatabaseSteps& steps)
{
    return GetConfigInfo(steps, configInfo());
}

ini::IniResult WriteIni(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    return ini::writeIniValue(GetAppPath() + fileName, section, key, value);
}

QString ReadIni(const QString& section, const QString& key, const QString& fileName)
{
    return ini::readIniValue(GetAppPath() + fileName, section, key);
}

QString ReadIniFile(const QString& section, const QString& key, const QString& path)
{
    return ini::readIniValue(path, section, key);
}

bool FileExists(const QString& path, int attribute)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (attribute & 16)
        return info.exists();
    return info.isFile();
}

QString ResolveConfigPath(const QString& value, const QString& chPath)
{
    if (value.isEmpty() || value.startsWith(QLatin1Char('/')))
        return value;
    // A drive path written on another system stays as it is; it names nothing here and gets repaired.
    if (value.size() >= 3 && value.at(1) == QLatin1Char(':') &&
        (value.at(2) == QLatin1Char('\\') || value.at(2) == QLatin1Char('/')))
        return value;
    QString path = value;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!chPath.startsWith(QLatin1Char('1')))
        return path;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return GetAppPath() + path;
}

QString DefaultLanguage()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::Chinese && system.territory() == QLocale::China)
        return QStringLiteral("Chinese");
    return QStringLiteral("English");
}

QString FormatConfigDateTime(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> ParseConfigDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDateTime when = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!when.isValid())
        when = QLocale::system().toDateTime(trimmed, QLocale::ShortFormat);
    if (!when.isValid())
        when = QLocale::system().toDateTime(trimmed, QLocale::LongFormat);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

} // namespace app
