#include "app/HotKeyRegistration.h"

#include "platform/hotkey/GlobalHotKey.h"

namespace app {

HotKeyOutcome registerSettingsHotKey(hotkey::GlobalHotKey& hotKey, int shiftIndex, int key)
{
    const hotkey::HotKeyChoice choice{shiftIndex, key};
    const hotkey::HotKeyResult registered = hotKey.registerHotKey(choice);
    if (registered)
        return choice.isNone() ? HotKeyOutcome::Cleared : HotKeyOutcome::Registered;
    switch (registered.kind()) {
    case hotkey::HotKeyError::Refused: return HotKeyOutcome::Refused;
    case hotkey::HotKeyError::Unavailable: return HotKeyOutcome::Unavailable;
    case hotkey::HotKeyError::Invalid:
    case hotkey::HotKeyError::NoModifier: return HotKeyOutcome::Invalid;
    }
    return HotKeyOutcome::Invalid;
}

} // namespace app
