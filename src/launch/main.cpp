#include "app/FatalError.h"
#include "app/core/DataHome.h"
#include "app/core/Helpers.h"
#include "app/core/Startup.h"
#include "controls/Pickers.h"
#include "launch/ProgramLaunch.h"
#include "store/sqlite/SqliteSetup.h"

#include <QtGlobal>

#include <cstdio>

int main(int argc, char** argv)
{
    // Before anything opens a database.
    const bool sqliteSetUp = store::setUpSqlite(false);
    app::RaveloApplication application(argc, argv);
    if (!sqliteSetUp)
        qWarning("SQLite was in use before the program set it up: it counts its memory under one lock");
    app::RaveloApplication::setOrganizationName(app::AppTitle);
    app::RaveloApplication::setApplicationName(app::AppTitle);
    // Before anything reads the data folder: a library an earlier build kept beside the program moves out.
    if (const QString notice = app::settleDataHome(app::RaveloApplication::applicationDirPath()); !notice.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(notice));
    controls::setPickerProgramFolder(app::GetAppPath());
    return app::runProgram(application);
}
