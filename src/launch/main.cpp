#include "app/FatalError.h"
#include "app/core/Helpers.h"
#include "app/core/Startup.h"
#include "controls/Pickers.h"
#include "launch/ProgramLaunch.h"
#include "store/SqliteSetup.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    // Before anything opens a database.
    const bool sqliteSetUp = store::setUpSqlite(false);
    app::RaveloApplication application(argc, argv);
    if (!sqliteSetUp)
        qWarning("SQLite was in use before the program set it up: it counts its memory under one lock");
    app::RaveloApplication::setOrganizationName(app::AppTitle);
    app::RaveloApplication::setApplicationName(app::AppTitle);
    controls::setPickerProgramFolder(app::GetAppPath());
    return app::runProgram(application);
}
