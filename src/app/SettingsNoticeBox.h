#pragma once

#include <QString>

class QWidget;

namespace app {

class ConfigInfo;

// Once a run, after a write of the settings failed: the box over `parent` that says Config.ini cannot be
// written and that changes last only until the program ends. True when it was shown.
bool tellUnwritableSettings(QWidget* parent, ConfigInfo& settings);
// After a save the person asked for (Apply) did not reach Config.ini: the same box, with the reason of that save,
// however often it was said before.
void tellSettingsNotSaved(QWidget* parent, ConfigInfo& settings);
// The text of that box, for a box that says more; it counts as said. Empty when the last save was not refused.
QString settingsNotSavedText(ConfigInfo& settings);

} // namespace app
