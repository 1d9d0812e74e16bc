#include "launch/ProgramLaunch.h"

#include "app/FatalError.h"
#include "app/Frm_Config.h"
#include "app/ProgramStart.h"
#include "app/SearchTextRebuild.h"
#include "app/ShowMain.h"
#include "controls/LongJobDialog.h"
#include "exchange/engine/ExportWorkFile.h"
#include "launch/EndSignals.h"
#include "launch/FileSizeSignal.h"
#include "launch/MainWindowHost.h"
#include "mainwindow/shell/Frm_Main.h"
#include "store/Connection.h"
#include "store/JobRunner.h"

#include <QApplication>

namespace app {

namespace {

// How long a start waits for the program that holds its library: one that is ending gives the library up once it has
// closed it, and one still starting answers once its window is up. Past that, the person is told.
constexpr LibraryClaim::Waits ClaimWaits{std::chrono::seconds(5), std::chrono::seconds(15)};

void bringWindowForward(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

ProgramLaunch::ProgramLaunch()
    : m_library(store::MainConnection::library())
{
    m_start = std::make_unique<ProgramStart>(ProgramStart::Services{
        m_settings, m_databaseSteps, m_library,
        [this](const StartupPlan& plan) {
            auto window = std::make_unique<mainwindow::Frm_Main>(mainwindow::Frm_Main::Services{
                m_settings, &store::MainConnection::library(), plan.userName, plan.rootIcon});
            auto host = std::make_unique<MainWindowHost>(std::move(window));
            MainWindowHost* shown = host.get();
            shown->window().setSettingsDialog([this, shown](QWidget* owner) { showSettingsDialog(*shown, owner); });
            m_mainWindow = shown;
            return host;
        },
        [this](StartupMainWindow& window, const StartupPlan& plan) {
            m_mainWindowUp = true;
            if (plan.rebuildSearchTexts)
                startSearchTextRebuild(window.widget(), store::MainConnection::path());
        },
        [this](const QString& library) { return claimLibrary(library); },
        [this](const QString&) {
            if (m_claim)
                m_claim->libraryMade();
        },
        &exchange::ExportWorkFile::removeLeftovers});
    // The last window closed: the program ends, and a later start waits for the library instead of asking for a
    // window that is going.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, m_start.get(), [this] {
        if (m_claim)
            m_claim->stopListening();
    });
}

ProgramLaunch::~ProgramLaunch()
{
    if (m_claim)
        m_claim->stopListening();
    // The windows go before the library they read.
    m_start.reset();
    store::MainConnection::close();
    m_claim.reset();
}

ClaimResult ProgramLaunch::claimLibrary(const QString& library)
{
    m_claim.reset();
    LibraryClaim::Taken taken = LibraryClaim::take(
        library, [this] { return bringForward(); }, ClaimWaits);
    m_claim = std::move(taken.claim);
    return {taken.outcome, taken.detail};
}

void ProgramLaunch::bringForward()
{
    // A main window still being shown comes forward of itself.
    if (m_mainWindowUp)
        m_mainWindow->bringForward();
    else if (QWidget* shown = m_mainWindow ? nullptr : m_start->shownWindow())
        bringWindowForward(*shown); // the login, or the settings dialog of a library that cannot be used
    // A box or dialog the window waits on stays in front of it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        modal->raise();
        modal->activateWindow();
    }
}

std::optional<int> ProgramLaunch::start()
{
    return m_start->run();
}

void ProgramLaunch::endSession()
{
    // First: a box that would come up on the way out returns at once, unanswered.
    QCoreApplication::exit(0);
    // Then the long jobs stop, each leaving the library as it was: what the window writes on its way out would wait
    // for a job that writes, and that job, left running, would commit.
    controls::LongJobDialog::cancelAll();
    store::JobRunner::stopAll();
    if (m_mainWindow)
        m_mainWindow->window().endSession();
}

void ProgramLaunch::showSettingsDialog(MainWindowHost& host, QWidget* owner)
{
    Frm_Config dialog({m_settings, host, m_databaseSteps, &m_library}, owner);
    dialog.exec();
    // The dialog closes right behind its last message: a window manager that hands the keyboard back to the
    // closing dialog leaves it with no window at all.
    if (owner && owner->isVisible())
        activateMainWindow(owner);
}

int runProgram(RaveloApplication& application)
{
    // Before the start writes its first file.
    ignoreFileSizeSignal();
    ProgramLaunch launch;
    // Listening before the start opens anything, so that whatever it opened is closed again.
    EndSignals sessionEnd;
    QObject::connect(&sessionEnd, &EndSignals::ended, &application, [&launch] { launch.endSession(); });
    if (const std::optional<int> ended = launch.start())
        return *ended;
    // Ended during the start: the event loop would not know it any more.
    if (sessionEnd.received())
        return 0;
    return application.exec();
}

} // namespace app
