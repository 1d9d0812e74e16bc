#pragma once

#include "app/core/ConfigInfo.h"
#include "app/core/LibraryClaim.h"
#include "app/core/StoreDatabaseSteps.h"
#include "app/core/StoreStartup.h"

#include <memory>
#include <optional>

class QWidget;

namespace app {

class MainWindowHost;
class ProgramStart;
class RaveloApplication;

// The program's one start path: the settings of the run, the program's library and the start-up sequence,
// whose main window is Frm_Main with the settings dialog handed to it. The library is claimed for the run before
// it is opened: a later start on it brings this program's window forward and ends. The library is closed when it
// ends, and then given up.
class ProgramLaunch final
{
public:
    ProgramLaunch();
    ~ProgramLaunch();
    ProgramLaunch(const ProgramLaunch&) = delete;
    ProgramLaunch& operator=(const ProgramLaunch&) = delete;

    // Runs the start before the event loop: an exit code when it ended the program, nothing when a window
    // is up.
    std::optional<int> start();

    // The session ends (a terminating signal): the main window closes as Quit closes it but asks nothing, since
    // nobody may be there to answer, and every event loop is left, a dialog's too. A long job that runs is stopped and
    // waited for first, leaving the library as it was. The library is closed and the private temporary folder removed
    // as the program ends.
    void endSession();

    ProgramStart& programStart() { return *m_start; }
    // Once Show_Main has run.
    MainWindowHost* mainWindow() const { return m_mainWindow; }
    ConfigInfo& settings() { return m_settings; }

private:
    void showSettingsDialog(MainWindowHost& host, QWidget* owner);
    ClaimResult claimLibrary(const QString& library);
    // For a later start on the library.
    void bringForward();

    ConfigInfo m_settings;
    StoreDatabaseSteps m_databaseSteps;
    StoreStartup m_library;
    std::unique_ptr<ProgramStart> m_start;
    MainWindowHost* m_mainWindow = nullptr;
    bool m_mainWindowUp = false; // Show_Main has shown it
    std::unique_ptr<LibraryClaim> m_claim;
};

// main(): the start, then the event loop; the exit code of whichever ends the program. SIGTERM and SIGHUP end
// it by endSession, with 0.
int runProgram(RaveloApplication& application);

} // namespace app
