#include "app/core/Helpers.h"
#include "app/core/Settings.h"
#include "app/core/StoreDatabaseSteps.h"
#include "controls/Pickers.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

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

    QMainWindow window;
    window.setObjectName(QStringLiteral("Frm_Main"));
    window.setWindowTitle(QStringLiteral("Ravelo"));
    window.setCentralWidget(new QLabel(QStringLiteral("Ravelo"), &window));
    window.resize(800, 600);
    window.show();
    return application.exec();
}
