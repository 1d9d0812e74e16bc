#include "app/ProgramStart.h"

#include "app/DefaultIcons.h"
#include "app/FatalError.h"
#include "app/Frm_About.h"
#include "app/Frm_Config.h"
#include "app/HotKeyRegistration.h"
#include "app/KilledWork.h"
#include "app/SettingsNoticeBox.h"
#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "app/frmLogin.h"
#include "controls/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <exception>

namespace app {

ProgramStart::ProgramStart(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ProgramStart::~ProgramStart()
{
    closeSplash();
    delete m_login;
    delete m_settings;
}

std::optional<int> ProgramStart::run()
{
    try {
        m_plan = RunStartup(m_services.settings, m_services.databaseSteps, m_services.store, *this);
        removeLeftovers();
        switch (m_plan.next) {
        case StartupNext::MainWindow: showMainWindow(); break;
        case StartupNext::Login: showLogin(); break;
        case StartupNext::SettingsDialog: showSettingsDialog(); break;
        case StartupNext::Fatal:
        case StartupNext::HandedOver:
        case StartupNext::OpenElsewhere: break;
        }
    } catch (const std::exception& error) {
        m_plan.next = StartupNext::Fatal;
        m_plan.failure = {Err_Internal, QString::fromLocal8Bit(error.what())};
    }
    if (m_plan.next == StartupNext::HandedOver)
        return 0;
    if (m_plan.next == StartupNext::OpenElsewhere) {
        controls::msgBox(nullptr, libraryOpenElsewhereText(m_plan.libraryPath, m_plan.claim), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information, AppTitle);
        return RaveloApplication::FatalExitCode;
    }
    if (m_plan.next != StartupNext::Fatal) {
        reportSettingsProblem();
        reportReadOnlyLibrary();
        return std::nullopt;
    }
    // The splash stays on top of everything: it goes before the box.
    closeSplash();
    showFatalError(m_plan.failure);
    return RaveloApplication::FatalExitCode;
}

QWidget* ProgramStart::shownWindow() const
{
    if (m_mainWindow)
        return m_mainWindow->widget();
    return m_login ? static_cast<QWidget*>(m_login) : static_cast<QWidget*>(m_settings);
}

void ProgramStart::reportSettingsProblem()
{
    const ConfigReport& report = m_plan.config;
    if (!report.damagedKeptAs.isEmpty())
        controls::msgBox(shownWindow(),
                         LS(Str::Msg_ConfigDamaged)
                             .arg(QDir::toNativeSeparators(m_services.settings.iniPath()),
                                  QDir::toNativeSeparators(report.damagedKeptAs)),
                         controls::MsgButtons::Ok, controls::MsgIcon::Information, AppTitle);
    // Repairs the file would not take hold for this run: the user learns once that changes will not be kept.
    tellUnwritableSettings(shownWindow(), m_services.settings);
    // The run goes on with the defaults in memory and the file as it was.
    if (!report.problem.isEmpty())
        controls::msgBox(shownWindow(), fatalErrorText({Err_FileAccess, report.problem}), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information, AppTitle);
}

void ProgramStart::removeLeftovers()
{
    // Nobody is asked: what stays is named in the log and tried again at the next start.
    if (const QStringList stuck = removeKilledWork(m_services.settings, m_services.removeExportLeftovers); !stuck.isEmpty())
        WriteErrorLog(QStringLiteral("Main"),
                      QStringLiteral("Cannot remove what an earlier run left unfinished: ") +
                          stuck.join(QStringLiteral(", ")),
                      Err_FileAccess);
}

void ProgramStart::reportReadOnlyLibrary()
{
    if (m_plan.access == LibraryAccess::ReadWrite || !m_plan.config.library)
        return;
    controls::msgBox(shownWindow(), readOnlyLibraryNotice(m_plan.libraryPath, m_plan.access, *m_plan.config.library),
                     controls::MsgButtons::Ok, controls::MsgIcon::Information, AppTitle);
}

void ProgramStart::showSplash()
{
    m_splash = new Frm_About;
    m_splash->showSplash();
    QCoreApplication::processEvents();
}

RuntimeFilesStatus ProgramStart::writeRuntimeFiles()
{
    const auto written = WriteDefaultIcons(GetIconFolder());
    if (written)
        return {};
    // Without a folder for them the tree goes without its pictures; the library is still there to read.
    if (written.kind() == DefaultIconError::FolderFailed) {
        WriteErrorLog(QStringLiteral("Main\\Load_Runtime_File"), written.errorText(), Err_FileAccess);
        return {};
    }
    return RuntimeFilesStatus::fail(StartupError::RuntimeFiles, written.errorText());
}

ClaimResult ProgramStart::claimLibrary(const QString& library)
{
    return m_services.claimLibrary ? m_services.claimLibrary(library) : ClaimResult();
}

void ProgramStart::libraryMade(const QString& library)
{
    if (m_services.libraryMade)
        m_services.libraryMade(library);
}

void ProgramStart::closeSplash()
{
    if (m_splash)
        m_splash->close();
}

void ProgramStart::showMainWindow()
{
    m_mainWindow = m_services.makeMainWindow(m_plan);
    Show_Main(*m_mainWindow);
    registerHotKey();
    closeSplash();
    activateMainWindow(m_mainWindow->widget());
    if (m_services.mainWindowShown)
        m_services.mainWindowShown(*m_mainWindow, m_plan);
}

// The hot key the settings name brings the window back from the start on, not only once Apply has registered it. A
// combination another program holds goes to the error log; a box at every start would stand in the way.
void ProgramStart::registerHotKey()
{
    const int shiftIndex = m_services.settings.get(config::HotKeyShift);
    const int key = m_services.settings.get(config::HotKeyKey);
    if (m_mainWindow->registerHotKey(shiftIndex, key) == HotKeyOutcome::Refused)
        WriteErrorLog(QStringLiteral("Main\\Show_Main"),
                      QStringLiteral("The hot key is held by another program: ") + hotKeyText(shiftIndex, key),
                      Err_FileAccess);
}

void ProgramStart::showLogin()
{
    m_login = new frmLogin(m_plan.userName, m_plan.storedPassword);
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    // The main window is up before the login closes; Cancel or the close box end the program.
    connect(m_login, &frmLogin::passwordAccepted, this, &ProgramStart::showMainWindow);
    connect(
        m_login, &QDialog::rejected, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    m_login->show();
    closeSplash();
}

void ProgramStart::showSettingsDialog()
{
    m_settings = new Frm_Config({m_services.settings, m_noMainWindow, m_services.databaseSteps, /*store*/ nullptr});
    m_settings->setAttribute(Qt::WA_DeleteOnClose);
    m_settings->show();
    closeSplash();
    // A file that is there is named, with what is wrong with it; the path is right.
    const QString text = m_plan.config.library ? unusableLibraryText(m_plan.libraryPath, *m_plan.config.library)
                                               : LS(Str::Msg_DataBaseInvalid);
    controls::msgBox(m_settings, text, controls::MsgButtons::Ok, controls::MsgIcon::Question, AppTitle);
    if (m_settings)
        m_settings->selectDataBasePath();
}

} // namespace app
