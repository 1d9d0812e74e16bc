/*
 * Declares the window shown at start-up before the main window exists, which serves both as the
 * StartupMainWindow and as the ConfigHost the settings dialog drives. The colour, list-picture,
 * code-list and category-tree calls are empty inline overrides, so they do nothing here. The
 * page-size caption, hot-key registration and owner change are declared without inline bodies.
 */
#pragma once

#include "app/ShowMain.h"
#include "app/core/ConfigHost.h"

#include <QMainWindow>

class QLabel;

namespace hotkey {
class GlobalHotKey;
}

namespace app {

class ConfigInfo;
class DatabaseSteps;
class StartupStore;

// What start-up shows until the main window exists: a plain window under the main window's name with the
// owner's name and the settings command.
class StandInMainWindow final : public QMainWindow, public StartupMainWindow, public ConfigHost
{
    Q_OBJECT

public:
    StandInMainWindow(ConfigInfo& settings, DatabaseSteps& tester, StartupStore& store, const QString& userName);
    ~StandInMainWindow() override;

    QWidget* widget() override { return this; }
    void Form_Load() override;
    void LoadFonts(const FontLists& fonts) override;
    void ShowCodeInfoToList() override {}

    void setEditorBackColour(const QColor&) override {}
    void SetTreeBackColour(const QColor&) override {}
    void setListPic(const QString&) override {}
    void setPageSizeCaption(const QString& caption) override;
    HotKeyOutcome registerHotKey(int shiftIndex, int key) override;
    void refillCategoryTree() override {}
    void ownerChanged(const QString& userName, const QString& rootIcon) override;

    void Mnu_S_Config_Click();

private:
    // Held by reference, so the settings, tester and store must outlive the window.
    ConfigInfo& m_settings;
    DatabaseSteps& m_tester;
    StartupStore& m_store;
    QString m_userName;
    QLabel* m_owner;
    QLabel* m_pageSize;
    hotkey::GlobalHotKey* m_hotKey;
};

} // namespace app
