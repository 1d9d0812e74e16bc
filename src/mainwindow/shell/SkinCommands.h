#pragma once

namespace app {
class ConfigInfo;
}

namespace mainwindow {

class Frm_Main;

// The ribbon's three skins and the classic mode, from the ribbon and the classic menu alike. Each choice is
// written to Config.ini at once and taken up at the next start; the run's own theme setting stays as read.
void bindSkinCommands(Frm_Main& window, app::ConfigInfo& settings);

} // namespace mainwindow
