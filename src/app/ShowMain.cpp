#include "app/ShowMain.h"

#include "app/FormUnits.h"

#include <QWidget>

namespace app {

void Show_Main(StartupMainWindow& window)
{
    QWidget* main = window.widget();
    // Sized and maximised before its load shows it: the window system takes the window in once, in the state it
    // keeps. Hidden and shown again while a window manager is still taking it in, a window may be withdrawn
    // for good, and a maximise asked for at that moment may be passed over.
    main->resize(twipsRect(0, 0, 8000, 7000).size());
    main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    window.Form_Load();
    window.LoadFonts(LoadFonts());
    window.ShowCodeInfoToList();
    TraceStep(QStringLiteral("Show_Main"));
}

void activateMainWindow(QWidget* main)
{
    main->raise();
    main->activateWindow();
}

} // namespace app
