#include "app/FatalError.h"
#include "app/ProgramStart.h"
#include "app/SearchTextRebuild.h"
#include "app/StandInMainWindow.h"
#include "app/core/ConfigInfo.h"
#include "app/core/Helpers.h"
#include "app/core/StoreDatabaseSteps.h"
#include "app/core/StoreStartup.h"
#include "controls/Pickers.h"
#include "store/Connection.h"
#include "store/Library.h"

int main(int argc, char** argv)
{
    app::RaveloApplication application(argc, argv);
    app::RaveloApplication::setOrganizationName(app::AppTitle);
    app::RaveloApplication::setApplicationName(app::AppTitle);
    controls::setPickerProgramFolder(app::GetAppPath());

    // The settings of this run and the program's library; the windows are handed both.
    app::ConfigInfo config;
    app::StoreDatabaseSteps databaseSteps;
    app::StoreStartup library(store::MainConnection::library());
    app::ProgramStart start({config, databaseSteps, library,
                             [&](const app::StartupPlan& plan) {
                                 return std::make_unique<app::StandInMainWindow>(config, databaseSteps, library,
                                                                                 plan.userName);
                             },
                             [](app::StartupMainWindow& window, const app::StartupPlan& plan) {
                                 if (plan.rebuildSearchTexts)
                                     app::startSearchTextRebuild(window.widget(), store::MainConnection::path());
                             }});
    if (const std::optional<int> ended = start.run()) {
        store::MainConnection::close();
        return *ended;
    }
    const int code = application.exec();
    store::MainConnection::close();
    return code;
}
