#include "app/core/Settings.h"

#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <algorithm>
#include <array>

namespace app {

namespace {

const QString kLocation = QStringLiteral("Main/GetConfigInfo");

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// The tested keys in the order of the tests.
const QList<const ConfigKeyRule*>& testedKeys()
{
    static const QList<const ConfigKeyRule*> keys = [] {
        QList<const ConfigKeyRule*> tested;
        for (const ConfigKeyRule& rule : configKeyTable()) {
            if (rule.test != ConfigTest::None)
                tested.append(&rule);
        }
        std::sort(tested.begin(), tested.end(),
                  [](const ConfigKeyRule* a, const ConfigKeyRule* b) { return a->testOrder < b->testOrder; });
        return tested;
    }();
    return keys;
}

// Moves `path` to a name of its own beside it (Config.ini.damaged-20260101-120000, then -2, -3, ...), never
// over a file kept earlier. Nothing when it cannot be moved.
std::optional<QString> keepAside(const QString& path, const QDateTime& now)
{
    const QString stem = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= 100; ++n) {
        const QString name = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        // rename() refuses a name that exists, even one made after this check.
        if (!QFileInfo::exists(name))
            return QFile::rename(path, name) ? std::optional<QString>(name) : std::nullopt;
    }
    return std::nullopt;
}

bool failsTest(const ConfigKeyRule& rule, const QString& text)
{
    switch (rule.test) {
    case ConfigTest::None: return false;
    case ConfigTest::NotEmpty: return text.isEmpty();
    case ConfigTest::ExistingDataBase: return text.isEmpty() || !FileExists(text);
    case ConfigTest::OneCharacter: return text.size() != 1;
    case ConfigTest::AtLeastTwoCharacters: return text.size() < 2;
    // A page of no rows, or a negative count, would make the list unusable: repaired like an unreadable value.
    case ConfigTest::PositiveNumber: return ConfigInfo::readNumber(text, rule.type).value_or(0) <= 0;
    }
    return false;
}

class ConfigPasses
{
public:
    ConfigPasses(DatabaseSteps& steps, ConfigInfo& info)
        : m_steps(steps)
        , m_info(info)
    {
    }

    ConfigReport run()
    {
        if (!FileExists(m_info.iniPath())) {
            m_report.firstStart = true;
            writeFirstRunFile();
        }
        // The file is read once and repaired in memory, then written once: its size costs one read and one
        // write, however many keys need repair.
        auto loaded = ini::IniFile::load(m_info.iniPath());
        if (!loaded && loaded.kind() == ini::IniError::UnknownEncoding)
            loaded = replaceDamagedFile(loaded.errorText());
        if (loaded) {
            m_file = std::move(loaded.value());
        } else {
            m_unreadable = loaded.errorText();
            logProblem(QStringLiteral("Config.ini could not be read: ") + m_unreadable);
        }
        // Every test repairs at most once, so the passes end after at most one pass per test.
        const int maxPasses = int(testedKeys().size()) + 2;
        for (int pass = 0; pass < maxPasses; ++pass) {
            readPass();
            if (!repairFirstFailure())
                break;
        }
        saveRepairs();
        return m_report;
    }

private:
    // The first failure the person is shown as an error.
    void logProblem(const QString& description)
    {
        if (!m_report.problem.isEmpty())
            return;
        m_report.problem = description;
        log(description);
    }

    // Config.ini did not take what the start wrote: the values are used for this run, and the person is told
    // that once, not as an error.
    void logWriteFailure(const QString& description, const ini::IniFailure& failure)
    {
        if (m_info.writeFailure())
            return;
        m_info.noteWriteFailure(failure);
        log(description);
    }

    void log(const QString& description)
    {
        m_report.errorLogged = true;
        WriteErrorLog(kLocation, description, Err_FileAccess);
    }

    void writeFirstRunFile()
    {
        ini::IniFile file;
        for (const ConfigKeyRule& rule : configKeyTable()) {
            if (rule.firstRun.exists())
                static_cast<void>(file.setValue(latin(rule.section), latin(rule.name), rule.firstRun.value()));
        }
        if (const ini::IniResult saved = file.save(m_info.iniPath()); !saved)
            logWriteFailure(QStringLiteral("Config.ini could not be written: ") + saved.errorText(), saved.error());
    }

    // A file no reader makes sense of stays unreadable at every start, and every later change of a setting
    // fails on it: it is kept aside for the user, and a fresh one with the first-run values takes its place.
    // Where it cannot be moved it is left as it is, and the run goes on with the defaults.
    base::Result<ini::IniFile, ini::IniError> replaceDamagedFile(const QString& why)
    {
        const std::optional<QString> kept = keepAside(m_info.iniPath(), QDateTime::currentDateTime());
        if (!kept)
            return base::Result<ini::IniFile, ini::IniError>::fail(ini::IniError::UnknownEncoding, why);
        m_report.damagedKeptAs = *kept;
        WriteErrorLog(kLocation,
                      QStringLiteral("Config.ini could not be read (") + why + QStringLiteral("); it was kept as ") +
                          *kept + QStringLiteral(" and written anew"),
                      Err_FileAccess);
        writeFirstRunFile();
        return ini::IniFile::load(m_info.iniPath());
    }

    void readPass()
    {
        for (const ConfigKeyRule& rule : configKeyTable()) {
            const std::optional<QString>& held = m_heldRepairs[std::size_t(rule.id)];
            m_info.hold(rule.id, held ? *held : m_file.value(latin(rule.section), latin(rule.name)));
        }
    }

    // Makes one repair in memory; a file that could not be read is never written, so its repairs are held
    // for this run instead.
    void repair(const ConfigKeyRule& rule)
    {
        m_repaired[std::size_t(rule.id)] = true;
        const QString value = rule.repair.value();
        if (m_unreadable.isEmpty() && m_file.setValue(latin(rule.section), latin(rule.repairName), value)) {
            m_pending.append(&rule);
            return;
        }
        hold(rule);
    }

    void hold(const ConfigKeyRule& rule)
    {
        m_heldRepairs[std::size_t(rule.id)] = rule.repair.value();
        m_report.failedKeys.append(latin(rule.repairName));
    }

    void saveRepairs()
    {
        if (m_pending.isEmpty())
            return;
        if (const ini::IniResult saved = m_file.save(m_info.iniPath()); !saved) {
            QStringList names;
            for (const ConfigKeyRule* rule : std::as_const(m_pending)) {
                hold(*rule);
                names.append(latin(rule->repairName));
            }
            logWriteFailure(QStringLiteral("Config.ini could not be written (") + names.join(QStringLiteral(", ")) +
                                QStringLiteral("): ") + saved.errorText(),
                            saved.error());
            return;
        }
        for (const ConfigKeyRule* rule : std::as_const(m_pending))
            m_report.repairedKeys.append(latin(rule->repairName));
    }

    bool needsRepair(const ConfigKeyRule& rule, const QString& text) const
    {
        return !m_repaired[std::size_t(rule.id)] && failsTest(rule, text);
    }

    // True when a key was repaired, so the settings must be read again.
    bool repairFirstFailure()
    {
        for (const ConfigKeyRule* rule : testedKeys()) {
            if (rule->test != ConfigTest::ExistingDataBase) {
                if (needsRepair(*rule, m_info.text(rule->id))) {
                    repair(*rule);
                    return true;
                }
                continue;
            }
            const QString path = m_info.get(config::DataBaseName);
            if (needsRepair(*rule, path)) {
                repairDataBase(*rule, m_info.text(rule->id), path);
                return true;
            }
            const store::DataBaseTestResult tested = m_steps.TestDataBase(path);
            m_info.setDataBaseOk(tested.kind == store::DataBase_Own);
            // A default database that could not be created is reported as such, not as a file found wanting.
            if (FileExists(path))
                m_report.library = tested;
            else
                m_report.library.reset();
        }
        return false;
    }

    void repairDataBase(const ConfigKeyRule& rule, const QString& configured, const QString& resolved)
    {
        // The user's library may only have moved; the old name tells them where it was.
        const QString fallback = rule.repair.value();
        if (!configured.isEmpty() && configured != fallback)
            WriteErrorLog(kLocation,
                          QStringLiteral("The database named in Config.ini was not found and DATABASE_NAME was set "
                                         "back to the default. It named: ") +
                              configured + QStringLiteral(" (") + resolved + QLatin1Char(')'),
                          Err_FileNotFound);
        repair(rule);
        const bool folders = EnsureDataFolders();
        const QString path = ResolveConfigPath(fallback, m_info.text(ConfigId::ChPath));
        // A library already there (on a mount that may only be read, say) needs none of them: the run's working
        // files go elsewhere.
        if (FileExists(path))
            return;
        if (!folders)
            logProblem(QStringLiteral("The data folders could not be created under ") + GetAppPath());
        DatabaseStepResult created = m_steps.NewDataBase(path);
        if (created)
            created = m_steps.AddDefaultUser(path);
        if (created)
            m_report.databaseCreated = true;
        // Another start makes it: the start ends with that one's claim, which says what there is to say.
        else if (created.kind() != DatabaseStepError::LeftToHolder)
            logProblem(QStringLiteral("The database could not be created: ") + path + QStringLiteral(": ") +
                       created.errorText());
    }

    DatabaseSteps& m_steps;
    ConfigInfo& m_info;
    ConfigReport m_report;
    std::array<bool, ConfigKeyCount> m_repaired{};                      // keys repaired in this call
    std::array<std::optional<QString>, ConfigKeyCount> m_heldRepairs{}; // repairs that could not be written
    ini::IniFile m_file;                   // Config.ini as read, with the repairs made so far
    QString m_unreadable;                  // why the file could not be read; such a file is left as it is
    QList<const ConfigKeyRule*> m_pending; // repairs made in m_file, written when the passes end
};

} // namespace

ConfigReport GetConfigInfo(DatabaseSteps& steps, ConfigInfo& info)
{
    return ConfigPasses(steps, info).run();
}

ini::IniResult WriteIni(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    return ini::writeIniValue(GetAppPath() + fileName, section, key, value);
}

ini::IniValueResult ReadIni(const QString& section, const QString& key, const QString& fileName)
{
    return ini::readIniValue(GetAppPath() + fileName, section, key);
}

ini::IniValueResult ReadIniFile(const QString& section, const QString& key, const QString& path)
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
