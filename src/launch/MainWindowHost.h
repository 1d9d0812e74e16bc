#pragma once

#include "app/ShowMain.h"
#include "app/core/ConfigHost.h"

#include <memory>

namespace hotkey {
class GlobalHotKey;
}
namespace mainwindow {
class Frm_Main;
}

namespace app {

// Frm_Main as start-up drives it (Show_Main) and as the settings dialog changes it (Apply). It owns the
// window and the program's global hot key, which brings the window forward.
class MainWindowHost final : public StartupMainWindow, public ConfigHost
{
public:
    explicit MainWindowHost(std::unique_ptr<mainwindow::Frm_Main> window);
    ~MainWindowHost() override;

    mainwindow::Frm_Main& window() { return *m_window; }
    // Raised, activated and shown in the state it had before it was minimised: for the hot key, and for a later
    // start on the library.
    void bringForward();

    QWidget* widget() override;
    void Form_Load() override;
    void LoadFonts(const FontLists& fonts) override;
    void ShowCodeInfoToList() override;

    void setEditorBackColour(const QColor& colour) override;
    void SetTreeBackColour(const QColor& colour) override;
    void setListPic(const QString& fileName) override;
    void setPageSizeCaption(const QString& caption) override;
    HotKeyOutcome registerHotKey(int shiftIndex, int key) override;
    void refillCategoryTree() override;
    void ownerChanged(const QString& userName, const QString& rootIcon) override;

private:
    std::unique_ptr<mainwindow::Frm_Main> m_window;
    hotkey::GlobalHotKey* m_hotKey;
};

} // namespace app
