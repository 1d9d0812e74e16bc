#pragma once

#include "app/core/DatabaseSteps.h"
#include "app/core/LibraryClaim.h"
#include "app/core/LibraryNotices.h"
#include "app/core/Settings.h"
#include "app/core/StartupStore.h"

#include <QString>
#include <QStringList>

namespace app {

class ConfigInfo;

inline const QString AppTitle = QStringLiteral("Ravelo");

// An error that ends the start: shown with its number and description, then the program exits non-zero.
struct StartupFailure
{
    qint32 number = 0;
    QString description;
};

enum class StartupError { RuntimeFiles };
using RuntimeFilesStatus = base::Result<void, StartupError>;

// The windows start-up touches before it knows what to show, and the runtime-file step; the program's
// are in the window layer, tests record the calls.
class StartupHooks
{
public:
    virtual ~StartupHooks() = default;
    // The splash, shown and painted once (the string table is filled by then).
    virtual void showSplash() = 0;
    // Load_Runtime_File: the default icons that are missing.
    virtual RuntimeFilesStatus writeRuntimeFiles() = 0;
    // Claims the library for this program before anything opens it, even to test it, or asks the program that has
    // it open for its window. Where nothing claims, every library is this program's.
    virtual ClaimResult claimLibrary(const QString& library)
    {
        Q_UNUSED(library);
        return ClaimOutcome::Ours;
    }
    // The claimed library, which was still to be made, is made: the claim moves onto its file.
    virtual void libraryMade(const QString& library) { Q_UNUSED(library); }
};

// What ExtractClassIcons did.
struct IconExtraction
{
    QStringList written;
    QStringList refused;   // names that are not bare file names, as stored
    bool upgraded = false; // tab_file lacked file_type and was brought up to date; no icons this start
    QString failure;       // the failure that stopped the step (logged), or empty
};

// Writes the icons kept in the database to `icoFolder`, replacing files of the same name. A stored name is
// used only when it is a bare file name; any other is skipped and logged. An older tab_file is brought up to
// date unless the library is open to be read only. Never fails towards the caller.
IconExtraction ExtractClassIcons(StartupStore& store, const QString& icoFolder, bool readOnly = false);

// What start-up decided to show first.
enum class StartupNext {
    MainWindow,     // Show_Main
    Login,          // frmLogin with the owner's name and stored password string
    SettingsDialog, // the database is unusable: why (unusableLibraryText, else Msg_DataBaseInvalid), then Frm_Config
                    // with the path selected
    Fatal,          // show `failure` and end with a non-zero code
    HandedOver,     // another program has the library open and brought its window forward: end quietly, with 0
    OpenElsewhere,  // another program has the library open and could not be asked, or the claim could not be
                    // taken or tested: libraryOpenElsewhereText, then end with a non-zero code
};

struct StartupPlan
{
    StartupNext next = StartupNext::Fatal;
    QString userName;       // UserName (temp_name), empty when the table has no row
    QString rootIcon;       // RootIcon (temp_txt)
    QString storedPassword; // for the login: the stored password string
    bool rebuildSearchTexts = false;
    QString libraryPath;                             // the configured database
    ClaimResult claim;                               // how it was claimed
    LibraryAccess access = LibraryAccess::ReadWrite; // anything else: opened read-only, with readOnlyLibraryNotice
    StartupFailure failure;
    ConfigReport config;
    IconExtraction icons;
};

// `Main` up to the first window: reads and repairs the settings (GetConfigInfo), claiming the library before its
// test (a library another program has open ends the start there), fills the string table with the LANGUAGE
// setting, shows the splash, writes the runtime files, and, with a usable database, opens
// it (read-only when it is of a newer version or may not be written), restores the stored icons and reads the
// owner row. A file that is not a usable library is logged and left as it is. Runs before the event loop; the caller
// shows what the plan names and closes the splash after that window is up.
StartupPlan RunStartup(ConfigInfo& config, DatabaseSteps& databaseSteps, StartupStore& store, StartupHooks& hooks);

} // namespace app
