#pragma once

#include "app/core/ConfigKeys.h"
#include "platform/ini/IniResult.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace app {

// The settings of Config.ini, read at start (GetConfigInfo) and held for the run. Windows are given this
// object; a setter writes its key at once, as the settings have always been written when they change.
class ConfigInfo
{
public:
    // Config.ini in the program folder.
    ConfigInfo();
    explicit ConfigInfo(QString iniPath);
    ConfigInfo(const ConfigInfo&) = delete;
    ConfigInfo& operator=(const ConfigInfo&) = delete;

    const QString& iniPath() const { return m_iniPath; }

    // A text key as held; a path key (DataBaseName, ExportName) as a full path after the path rule.
    QString get(ConfigKey<QString> key) const;
    // 0 when the text is not a number in range.
    int get(ConfigKey<int> key) const;
    bool get(ConfigKey<bool> key) const;
    // Black when the text is not a number.
    QColor get(ConfigKey<QColor> key) const;
    std::optional<QDateTime> get(ConfigKey<QDateTime> key) const;

    // Each writes the key to Config.ini and holds the new value. A value the file cannot take (a line break)
    // is refused and changes nothing; when the file cannot be written the value is still used for this run.
    [[nodiscard]] ini::IniResult set(ConfigKey<QString> key, const QString& value);
    [[nodiscard]] ini::IniResult set(ConfigKey<int> key, int value);
    [[nodiscard]] ini::IniResult set(ConfigKey<bool> key, bool value);
    [[nodiscard]] ini::IniResult set(ConfigKey<QColor> key, const QColor& value);
    [[nodiscard]] ini::IniResult set(ConfigKey<QDateTime> key, const QDateTime& value);

    // The trimmed text of a key as held, before it is read as a number, colour or path.
    const QString& text(ConfigId id) const { return m_values[std::size_t(id)]; }
    // Holds a value without writing it: what the start read, or a repair the file would not take.
    void hold(ConfigId id, const QString& text) { m_values[std::size_t(id)] = text; }

    // The first write of the run that Config.ini did not take (a refused value aside); its values are held for the
    // run only. The start notes the failures of its own saves here too.
    const std::optional<ini::IniFailure>& writeFailure() const { return m_writeFailure; }
    // The latest such write: what a window says of the save the person asked for.
    const std::optional<ini::IniFailure>& lastWriteFailure() const { return m_lastWriteFailure; }
    void noteWriteFailure(const ini::IniFailure& failure);
    // True once a run, at the first call after a write failed: the person is told once, by whichever window
    // comes first, however many writes fail.
    bool takeWriteFailureNotice();

    // Whether the database passed the start's test (DataBase_Own); no key holds it.
    bool DataBaseOk() const { return m_dataBaseOk; }
    void setDataBaseOk(bool ok) { m_dataBaseOk = ok; }

    // The number rules of the typed getters, for a text that is not held.
    static std::optional<int> readNumber(const QString& text, ConfigType type);

private:
    ini::IniResult write(ConfigId id, const QString& text);

    QString m_iniPath;
    std::array<QString, ConfigKeyCount> m_values;
    bool m_dataBaseOk = false;
    std::optional<ini::IniFailure> m_writeFailure;
    std::optional<ini::IniFailure> m_lastWriteFailure;
    bool m_writeFailureTold = false;
};

} // namespace app
