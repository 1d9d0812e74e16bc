#include "DatabaseSteps.h"
#include "Helpers.h"
#include "Pickers.h"
#include "Settings.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace {

// Until the store is wired in: creates nothing and takes the configured database as valid.
class StandInDatabaseSteps final : public app::DatabaseSteps
{
public:
    bool NewDataBase(const QString&) override { return true; }
    bool AddDefaultUser(const QString&) override { return true; }
    int TestDataBase(const QString&) override { return OwnKind; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ravelo"));
    QApplication::setApplicationName(QStringLiteral("Ravelo"));

    app::EnsureDataFolders();
    controls::setPickerProgramFolder(app::GetAppPath());
    StandInDatabaseSteps databaseSteps;
    app::GetConfigInfo(databaseSteps);
    app::TraceStep(QStringLiteral("GetConfigInfo"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Frm_Main"));
    window.setWindowTitle(QStringLiteral("Ravelo"));
    window.setCentralWidget(new QLabel(QStringLiteral("Ravelo"), &window));
    window.resize(800, 600);
    window.show();
    return application.exec();
}
