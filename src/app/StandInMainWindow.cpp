/*
 * A minimal main window that serves both as the start's main window and as the ConfigHost of
 * Frm_Config. It shows the owner name and the page-size caption, offers a settings command on the
 * menu bar, and brings itself forward on the global hot key. Form_Load fills its captions and
 * shows it. The settings command opens Frm_Config modally with this window as host.
 */
#include "app/StandInMainWindow.h"

#include "app/Frm_Config.h"
#include "app/HotKeyRegistration.h"
#include "app/core/ConfigForm.h"
#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Startup.h"
#include "platform/hotkey/GlobalHotKey.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace app {

StandInMainWindow::StandInMainWindow(ConfigInfo& settings, DatabaseSteps& tester, StartupStore& store,
                                     const QString& userName)
    : m_settings(settings)
    , m_tester(tester)
    , m_store(store)
    , m_userName(userName)
    , m_hotKey(new hotkey::GlobalHotKey(this))
{
    // Fixed object names let Form_Load find the settings command again through findChild.
    setObjectName(QStringLiteral("Frm_Main"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_owner = new QLabel(central);
    m_owner->setObjectName(QStringLiteral("Lbl_Owner"));
    m_pageSize = new QLabel(central);
    m_pageSize->setObjectName(QStringLiteral("Lbl_EveryPage"));
    layout->addWidget(m_owner);
    layout->addWidget(m_pageSize);
    layout->addStretch(1);
    setCentralWidget(central);

    auto* settingsCommand = new QAction(this);
    settingsCommand->setObjectName(QStringLiteral("Mnu_S_Config"));
    settingsCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(settingsCommand, &QAction::triggered, this, &StandInMainWindow::Mnu_S_Config_Click);
    menuBar()->addAction(settingsCommand);
    // The hot key restores a minimised window before raising it and giving it the keyboard.
    connect(m_hotKey, &hotkey::GlobalHotKey::activated, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });
}

StandInMainWindow::~StandInMainWindow() = default;

void StandInMainWindow::Form_Load()
{
    setWindowTitle(m_userName + QStringLiteral(" -= ") + AppTitle + QStringLiteral("  ") + LS(Str::Cap_Frm_Main) +
                   QStringLiteral(" =-"));
    m_owner->setText(m_userName);
    // At load the caption follows the saved MaxRecord; later changes arrive through
    // setPageSizeCaption.
    setPageSizeCaption(pageSizeCaption(m_settings.get(config::MaxRecord)));
    if (QAction* settingsCommand = findChild<QAction*>(QStringLiteral("Mnu_S_Config")))
        settingsCommand->setText(LS(Str::Cap_Frm_Config));
    show();
}

// This window has no font lists to fill.
void StandInMainWindow::LoadFonts(const FontLists&) {}

void StandInMainWindow::setPageSizeCaption(const QString& caption)
{
    m_pageSize->setText(caption);
}

HotKeyOutcome StandInMainWindow::registerHotKey(int shiftIndex, int key)
{
    return registerSettingsHotKey(*m_hotKey, shiftIndex, key);
}

// Only the label changes; the window title set in Form_Load keeps the earlier name.
void StandInMainWindow::ownerChanged(const QString& userName, const QString&)
{
    m_userName = userName;
    m_owner->setText(userName);
}

void StandInMainWindow::Mnu_S_Config_Click()
{
    // The dialog lives on the stack and exec blocks until it closes. Passing the store gives it an
    // owner row, so its password frame is enabled.
    Frm_Config dialog({m_settings, *this, m_tester, &m_store}, this);
    dialog.exec();
}

} // namespace app
