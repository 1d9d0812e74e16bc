#include "platform/hotkey/HotKeyChoice.h"

#include <QStringLiteral>

namespace hotkey {

namespace {
// The core protocol's modifier bits (X.h: Mod1Mask is Alt on every common layout).
constexpr std::uint16_t ControlMask = 1 << 2;
constexpr std::uint16_t Mod1Mask = 1 << 3;
} // namespace

base::Result<X11HotKey, HotKeyError> toX11HotKey(const HotKeyChoice& choice)
{
    using R = base::Result<X11HotKey, HotKeyError>;
    if (choice.shiftIndex < 0 || choice.shiftIndex > 3)
        return R::fail(HotKeyError::Invalid, QStringLiteral("modifier choice %1 is not 0 to 3").arg(choice.shiftIndex));
    if (choice.key < 'A' || choice.key > 'Z')
        return R::fail(HotKeyError::Invalid, QStringLiteral("key code %1 is not a letter A to Z").arg(choice.key));
    if (choice.shiftIndex == 0)
        return R::fail(HotKeyError::NoModifier, QStringLiteral("a letter without Alt or Ctrl is not grabbed"));

    X11HotKey x11;
    if (choice.shiftIndex & 1)
        x11.modifiers |= Mod1Mask;
    if (choice.shiftIndex & 2)
        x11.modifiers |= ControlMask;
    // Latin letters' key symbols are their lower-case character codes.
    x11.keysym = std::uint32_t(choice.key - 'A' + 'a');
    return x11;
}

} // namespace hotkey
