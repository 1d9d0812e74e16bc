#pragma once

#include "platform/base/Result.h"

#include <cstdint>

namespace hotkey {

enum class HotKeyError {
    Invalid,     // a modifier choice outside 0..3 or a key that is not "A".."Z"
    NoModifier,  // a bare letter: grabbing it would take that letter from every other program
    Unavailable, // no X11 display (offscreen, Wayland): the hot key does nothing
    Refused,     // another program holds the same combination
};

// The settings dialog's choice: the modifier list's index (0 none, 1 Alt, 2 Ctrl, 3 Ctrl+Alt) and the
// character code of the letter ('A'..'Z'), or 0 for none.
struct HotKeyChoice
{
    int shiftIndex = 0;
    int key = 0;

    bool isNone() const { return key == 0; }
};

// The X11 form of a usable choice: modifier mask and the (lower-case) key symbol.
struct X11HotKey
{
    std::uint16_t modifiers = 0;
    std::uint32_t keysym = 0;
};

// Checks a choice that names a letter (isNone() choices register nothing and need no check).
base::Result<X11HotKey, HotKeyError> toX11HotKey(const HotKeyChoice& choice);

} // namespace hotkey
