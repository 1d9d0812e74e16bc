// The panels and window options of the main window: the command toolbar, the left pane, the attachment frame,
// the vertical ruler, always on top, transparency, line wrap and the read-only lock.
#include "mainwindow/shell/Frm_Main.h"

#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "documents/editor/ContentEdit.h"
#include "documents/editor/EditorPane.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"
#include "mainwindow/shell/RibbonPort.h"
#include "mainwindow/shell/SplitterHandle.h"

#include <QGroupBox>
#include <QTextEdit>

namespace mainwindow {

namespace {

// Used by the transparency option: 180 on a 0 to 255 scale, which sets the window's opacity to
// about 0.71.
constexpr double TransparentOpacity = 180.0 / 255.0;

} // namespace

void Frm_Main::mnuCommTool_Click()
{
    // In ribbon mode the command folds the ribbon instead, and the toolbar, its check mark and the
    // geometry are left as they are.
    if (m_ribbonMode) {
        // The ribbon folds to its title and tabs and back; its CustomClick runs the layout.
        m_ribbon->TopCustom();
        return;
    }
    // The menu's check mark holds the state. It is read before the toggle, so the toolbar's
    // visibility, the mark and the geometry all take its negation.
    const bool shownBefore = m_menus->isChecked(QStringLiteral("mnuCommTool"));
    toggleCommandToolbar(m_geometry);
    m_toolbar->setVisible(!shownBefore);
    m_menus->setChecked(QStringLiteral("mnuCommTool"), !shownBefore);
    // This runs the full layout pass rather than only applyGeometry, so the rest of the window is
    // placed again around the toolbar.
    Form_Resize();
}

void Frm_Main::Lbl_HideToolCommand_Click()
{
    // It collapses only when the width is exactly the expanded width. Any other width, the
    // collapsed one included, expands.
    const bool collapse = m_geometry[Ctl::Fra_ToolCommand].width == layout::ToolbarExpandedWidth;
    m_geometry.setWidth(Ctl::Fra_ToolCommand, collapse ? layout::ToolbarCollapsedWidth : layout::ToolbarExpandedWidth);
    m_toolbar->setCollapsed(collapse);
    applyGeometry();
}

void Frm_Main::toolbarDropped(int leftTwips, int topTwips)
{
    // Both coordinates are written as soon as the toolbar is dropped. A write that fails is warned
    // about, and the user is told only while the window is visible.
    dropCommandToolbar(m_geometry, leftTwips, topTwips);
    settingsWritten(m_services.settings.set(app::config::TcLeft, m_geometry.tcLeft), "TC_LEFT");
    settingsWritten(m_services.settings.set(app::config::TcTop, m_geometry.tcTop), "TC_TOP");
    Form_Resize();
}

void Frm_Main::mnuLeftTool_Click()
{
    const bool shownBefore = m_menus->isChecked(QStringLiteral("mnuLeftTool"));
    // Once this is set, fitTreeWidth no longer sizes the tree to its names.
    m_treeWidthChosen = true;
    toggleLeftPane(m_geometry, clientWidthTwips(), shownBefore, m_leftPaneWidth);
    if (shownBefore)
        m_splitterWE->raise();
    else
        m_splitterWE->lower();
    m_panes.pageInfo->lower();
    if (QWidget* tree = placedWidget(Ctl::Trv_Code_Class))
        tree->setVisible(!shownBefore);
    m_menus->setChecked(QStringLiteral("mnuLeftTool"), !shownBefore);
    // This runs after the check mark changes, because the tooltip is read from that mark.
    nameLeftPaneButton();
    applyGeometry();
}

void Frm_Main::nameLeftPaneButton()
{
    QWidget* close = placedWidget(Ctl::CMD_Close_Class);
    if (!close)
        return;
    const bool shown = m_menus->isChecked(QStringLiteral("mnuLeftTool"));
    const QString does = app::LS(shown ? Str::Str_HideLeftPane : Str::Str_ShowLeftPane);
    close->setToolTip(does);
    close->setAccessibleName(does);
}

void Frm_Main::mnuFile_Click()
{
    const bool shownBefore = m_menus->isChecked(QStringLiteral("mnuFile"));
    toggleAttachmentFrame(m_geometry, shownBefore);
    m_editor->setAttachmentPanelVisible(!shownBefore);
    m_menus->setChecked(QStringLiteral("mnuFile"), !shownBefore);
    // Form_Load calls this when the M_FILE setting is off, so the attachment frame starts hidden.
    settingsWritten(m_services.settings.set(app::config::MFile, !shownBefore), "M_FILE");
    applyGeometry();
}

void Frm_Main::Mnu_VRuler_Click()
{
    const bool shownBefore = m_menus->isChecked(QStringLiteral("Mnu_VRuler"));
    m_editor->setVerticalRulerVisible(!shownBefore);
    m_menus->setChecked(QStringLiteral("Mnu_VRuler"), !shownBefore);
    settingsWritten(m_services.settings.set(app::config::VRulerSetting, !shownBefore), "V_RULER");
}

void Frm_Main::Mnu_OnTop_Click()
{
    const bool checked = m_menus->isChecked(QStringLiteral("Mnu_OnTop"));
    // setTopmost returns at once when the stay-on-top flag already has the wanted value.
    setTopmost(!checked);
    m_menus->setChecked(QStringLiteral("Mnu_OnTop"), !checked);
}

void Frm_Main::Mnu_S_Tool_Click(int index)
{
    const QString item = QStringLiteral("Mnu_S_Tool_") + QString::number(index);
    const bool checked = m_menus->isChecked(item);
    switch (index) {
    case 0:
        // Its own check mark: Mnu_OnTop keeps its mark although both change the same window state.
        setTopmost(!checked);
        break;
    // If the option is checked, transparency is being turned off, so the opacity goes back to 1.0.
    case 1: setWindowOpacity(checked ? 1.0 : TransparentOpacity); break;
    case 2:
        // If the option is checked, wrap is being turned off. Form_Load calls this twice so that
        // wrap ends on.
        m_editor->editor()->setLineWrapMode(checked ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        settingsWritten(m_services.settings.set(app::config::MAuto, !checked), "M_AUTO");
        break;
    // This toggles from the editor's own lock state, not from the check mark.
    case 3: m_editor->setLocked(!m_editor->isLocked()); break;
    // An unknown index returns before any check mark changes.
    default: return;
    }
    m_menus->setChecked(item, !checked);
}

} // namespace mainwindow
