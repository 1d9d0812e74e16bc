#pragma once

#include "app/core/ConfigHost.h"
#include "app/core/Helpers.h"

class QWidget;

namespace app {

// What Show_Main needs of the main window, which implements it (or a stand-in while there is none).
class StartupMainWindow
{
public:
    virtual ~StartupMainWindow() = default;
    virtual QWidget* widget() = 0;
    // The window's load step: captions, menus or ribbon, the category tree; it shows itself once.
    virtual void Form_Load() = 0;
    // Fills the editor's font-name and font-size lists.
    virtual void LoadFonts(const FontLists& fonts) = 0;
    // The first page of the document list for the selected node.
    virtual void ShowCodeInfoToList() = 0;
    // The program's global hot key, as the settings dialog registers it (ConfigHost::registerHotKey).
    virtual HotKeyOutcome registerHotKey(int shiftIndex, int key) = 0;
};

// Brings up the main window at start: maximised over a restored size of 8000 x 7000 twips, then loaded, which
// shows it once; the font lists and the first list page are filled in the shown window.
void Show_Main(StartupMainWindow& window);

// Gives the shown main window the keyboard, once nothing of the start stands over it.
void activateMainWindow(QWidget* main);

} // namespace app
