#pragma once

#include "app/core/ConfigHost.h"

#include <QString>

namespace hotkey {
class GlobalHotKey;
}

namespace app {

// The settings' hot key on the program's one global key: the key registered before is dropped first.
HotKeyOutcome registerSettingsHotKey(hotkey::GlobalHotKey& hotKey, int shiftIndex, int key);
// The settings' combination as the keyboard names it, "Ctrl+Alt+K"; "None" without a key.
QString hotKeyText(int shiftIndex, int key);

} // namespace app
