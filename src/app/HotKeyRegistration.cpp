/*
 * Turns the settings' hot-key choice, a modifier index plus a key code, into a registration on a
 * GlobalHotKey and maps the result onto HotKeyOutcome. It also renders the same pair as text for
 * messages.
 */
#include "app/HotKeyRegistration.h"

#include "platform/hotkey/GlobalHotKey.h"

namespace app {

HotKeyOutcome registerSettingsHotKey(hotkey::GlobalHotKey& hotKey, int shiftIndex, int key)
{
    const hotkey::HotKeyChoice choice{shiftIndex, key};
    const hotkey::HotKeyResult registered = hotKey.registerHotKey(choice);
    // A successful registration of the empty choice counts as clearing the key, not as registering
    // one.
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

QString hotKeyText(int shiftIndex, int key)
{
    if (key == 0)
        return QStringLiteral("None");
    static const char* const modifiers[] = {"", "Alt+", "Ctrl+", "Ctrl+Alt+"};
    // An index outside 0 to 3 gets no prefix: (3, 'K') gives "Ctrl+Alt+K", while (7, 'K') gives
    // "K".
    const QString modifier =
        shiftIndex >= 0 && shiftIndex <= 3 ? QString::fromLatin1(modifiers[shiftIndex]) : QString();
    return modifier + QChar(key);
}

} // namespace app
