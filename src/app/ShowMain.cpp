#include "app/ShowMain.h"

#include "app/FormUnits.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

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

void activateMainWindow(QWidget* main)
{
    main->raise();
    main->activateWindow();
    // The window system reports no change of focus to a window that already has it: the widgets are told here.
    if (QGuiApplication::focusWindow() == main->windowHandle() && QApplication::activeWindow() != main)
        QApplication::setActiveWindow(main);
}

} // namespace app
