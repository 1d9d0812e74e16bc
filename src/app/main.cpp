/*
 * Starts the program. It creates the application and its data folders, reads this run's settings
 * through the database steps, and loads the language they name. It then opens the main database
 * and builds the main window from the settings, the library (or null) and the user's temp_name and
 * temp_txt. Form_Load runs before the window is shown maximised and the event loop takes over.
 */
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Settings.h"
#include "app/core/StoreDatabaseSteps.h"
#include "controls/Pickers.h"
#include "mainwindow/shell/Frm_Main.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "store/Lookups.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ravelo"));
    QApplication::setApplicationName(QStringLiteral("Ravelo"));

    app::EnsureDataFolders();
    controls::setPickerProgramFolder(app::GetAppPath());
    app::StoreDatabaseSteps databaseSteps;
    // The settings of this run; the windows are handed this object.
    app::ConfigInfo config;
    app::GetConfigInfo(databaseSteps, config);
    app::TraceStep(QStringLiteral("GetConfigInfo"));
    // The language is loaded before any window exists, so every caption is built in it.
    app::LoadLanguage(config.get(app::config::CurLanguage));

    // Enough of the start to show the main window by hand.
    const bool open = store::MainConnection::open(config.get(app::config::DataBaseName)).ok();
    // If the database did not open, or the user record cannot be read, an empty UserInfo is used,
    // and the window receives a null library.
    const store::UserInfo user = open ? store::ReadUserInfo().valueOr(store::UserInfo{}) : store::UserInfo{};
    mainwindow::Frm_Main window(
        {config, open ? &store::MainConnection::library() : nullptr, user.temp_name, user.temp_txt});
    window.Form_Load();
    window.showMaximized();
    return application.exec();
}
