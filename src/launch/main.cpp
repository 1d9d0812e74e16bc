#include "app/FatalError.h"
#include "app/core/Helpers.h"
#include "app/core/Startup.h"
#include "controls/Pickers.h"
#include "launch/ProgramLaunch.h"

int main(int argc, char** argv)
{
    app::RaveloApplication application(argc, argv);
    app::RaveloApplication::setOrganizationName(app::AppTitle);
    app::RaveloApplication::setApplicationName(app::AppTitle);
    controls::setPickerProgramFolder(app::GetAppPath());
    return app::runProgram(application);
}
