#pragma once

class QWindow;

namespace hotkey {

// Brings a shown top-level window to the virtual desktop the person is on and activates it there, asking as the
// desktop's own pager or task bar asks: a window manager moves and focuses a window for such a request, where it
// may ignore a program that asks for itself. Without X11 or a window manager it only asks for the activation.
void bringToCurrentDesktop(QWindow& window);

} // namespace hotkey
