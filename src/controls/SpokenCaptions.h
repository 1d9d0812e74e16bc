#pragma once

namespace controls {

// Registers, for every button, combo box and menu item of Qt's made from then on, the interfaces that speak captions
// as the program's own controls do (CaptionButtonAccessible, ComboBoxAccessible, MenuItemAccessible). The main
// window calls it for the whole program; a window that may show before it, or on its own, calls it too.
void installSpokenCaptions();

} // namespace controls
