#pragma once

#include "app/core/ConfigInfo.h"
#include "app/core/DatabaseSteps.h"
#include "platform/ini/IniResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// What one GetConfigInfo call did.
struct ConfigReport
{
    bool firstStart = false;      // Config.ini was missing and the first-run values were written
    bool databaseCreated = false; // the default database was created and given its user row
    QStringList repairedKeys;     // keys written back with their default, in the order of the tests
    // Repairs that could not be written: their defaults are used for this run; ConfigInfo::writeFailure says why.
    QStringList failedKeys;
    // A failure was logged: at most one entry per call for the writes of the file, and one for the rest.
    bool errorLogged = false;
    // The first failure other than a write of Config.ini: shown as an error once a window is up.
    QString problem;
    // A Config.ini that no reader understands was kept under this name, and a fresh one written in its place.
    QString damagedKeptAs;
    // The last test of the configured database, when there was a file to test.
    std::optional<store::DataBaseTestResult> library;
};

// Reads Config.ini (writing the first-run file when it is missing), repairs invalid keys one at a time in a
// fixed order, creates the default database when the configured one is missing, and tests the database.
// Each key is repaired at most once per call, so a Config.ini that cannot be written still ends the loop.
ConfigReport GetConfigInfo(DatabaseSteps& steps, ConfigInfo& info);

// One key of a file in the program folder ("Config.ini"); a missing file is created. Refuses line breaks.
ini::IniResult WriteIni(const QString& section, const QString& key, const QString& value,
                        const QString& fileName = QStringLiteral("Config.ini"));
// The trimmed value of one key of a file in the program folder; "" when the key is missing.
ini::IniValueResult ReadIni(const QString& section, const QString& key,
                            const QString& fileName = QStringLiteral("Config.ini"));
// The same for a complete path.
ini::IniValueResult ReadIniFile(const QString& section, const QString& key, const QString& path);
// attribute 16 accepts folders too; otherwise only files count.
bool FileExists(const QString& path, int attribute = 0);

// A Config.ini path value as a file path: with chPath starting "1", a value starting with '\' (or without a
// leading separator) is relative to the program folder; a value starting with '/' is absolute; '\' is
// read as '/'.
QString ResolveConfigPath(const QString& value, const QString& chPath);
// "Chinese" when the system locale is Chinese (China), else "English".
QString DefaultLanguage();
// The text form of COB_UPDATE_DATE and its reading back.
QString FormatConfigDateTime(const QDateTime& when);
std::optional<QDateTime> ParseConfigDateTime(const QString& text);

} // namespace app
