#pragma once

#include "platform/ini/IniResult.h"

#include <QString>

namespace app {

// What the person is told when Config.ini did not take a write, in the interface's language: which file, why
// (read-only, a full disk, or the system's reason), and that changes to the settings last only until the program
// ends.
QString unwritableSettingsText(const QString& iniPath, const ini::IniFailure& failure);

} // namespace app
