#pragma once

class QWidget;

namespace app {

class ConfigInfo;

// Once a run, after a write of the settings failed: the box over `parent` that says Config.ini cannot be
// written and that changes last only until the program ends. True when it was shown.
bool tellUnwritableSettings(QWidget* parent, ConfigInfo& settings);

} // namespace app
