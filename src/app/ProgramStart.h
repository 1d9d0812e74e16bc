#pragma once

#include "app/Frm_About.h"
#include "app/Frm_Config.h"
#include "app/ShowMain.h"
#include "app/core/ConfigHost.h"
#include "app/core/Startup.h"
#include "app/frmLogin.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// Runs the start and brings up its first window: the main window, the login, or (with an unusable database)
// the message and the settings dialog. A library opened read-only is said so once that window is up. The splash closes
// only once the next window is shown, since the program ends when its last window closes.
class ProgramStart final : public QObject, private StartupHooks
{
    Q_OBJECT

public:
    using MainWindowMaker = std::function<std::unique_ptr<StartupMainWindow>(const StartupPlan& plan)>;

    struct Services
    {
        ConfigInfo& settings;
        DatabaseSteps& databaseSteps;
        StartupStore& store;
        MainWindowMaker makeMainWindow;
        // After the main window is up: the long jobs that were left for it (the search-text rebuild).
        std::function<void(StartupMainWindow& window, const StartupPlan& plan)> mainWindowShown;
        // StartupHooks::claimLibrary and libraryMade; without them every library is this program's.
        std::function<ClaimResult(const QString& library)> claimLibrary = {};
        std::function<void(const QString& library)> libraryMade = {};
        // Removes what a killed export left in a folder (the export engine's); the value lists what could not be.
        std::function<QStringList(const QString& folder)> removeExportLeftovers = {};
    };

    explicit ProgramStart(Services services, QObject* parent = nullptr);
    ~ProgramStart() override;

    // Runs the start before the event loop. An exit code when the start has ended the program; nothing when
    // a window is up and the event loop is to run. A library that another program has open ends it: with 0 once
    // that program's window came forward, else with a message and a non-zero code.
    std::optional<int> run();

    // The window the start has shown, for its messages: the main window, the login or the settings dialog.
    QWidget* shownWindow() const;

    const StartupPlan& plan() const { return m_plan; }
    Frm_About* splash() const { return m_splash; }
    frmLogin* login() const { return m_login; }
    Frm_Config* settingsDialog() const { return m_settings; }
    StartupMainWindow* mainWindow() const { return m_mainWindow.get(); }

private:
    void showSplash() override;
    RuntimeFilesStatus writeRuntimeFiles() override;
    ClaimResult claimLibrary(const QString& library) override;
    void libraryMade(const QString& library) override;
    void closeSplash();
    void showMainWindow();
    void registerHotKey();
    void showLogin();
    void showSettingsDialog();
    void reportSettingsProblem();
    void reportReadOnlyLibrary();
    // What an earlier run killed on the way left behind.
    void removeLeftovers();

    Services m_services;
    StartupPlan m_plan;
    QPointer<Frm_About> m_splash;
    QPointer<frmLogin> m_login;
    QPointer<Frm_Config> m_settings;
    std::unique_ptr<StartupMainWindow> m_mainWindow;
    NoConfigHost m_noMainWindow; // the settings dialog of the start has no main window to change
};

} // namespace app
