#include "app/ShowMain.h"

#include "app/FormUnits.h"

#include <QWidget>

namespace app {

void Show_Main(StartupMainWindow& window)
{
    QWidget* main = window.widget();
    window.Form_Load();
    main->resize(twipsRect(0, 0, 10, 10).size().expandedTo(QSize(1, 1)));
    main->hide();
    window.LoadFonts(LoadFonts());
    window.ShowCodeInfoToList();
    main->resize(twipsRect(0, 0, 8000, 7000).size());
    main->show();
    main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    TraceStep(QStringLiteral("Show_Main"));
}

} // namespace app
