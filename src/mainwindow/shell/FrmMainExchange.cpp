// The library import and export dialogs, opened from the data menu.
#include "mainwindow/shell/Frm_Main.h"

#include "app/SearchTextRebuild.h"
#include "app/core/ConfigInfo.h"
#include "app/core/Helpers.h"
#include "app/core/Settings.h"
#include "documents/editor/EditorPane.h"
#include "exchange/dialogs/Frm_DataBaseAddIn.h"
#include "exchange/dialogs/Frm_DataExport.h"
#include "mainwindow/core/Captions.h"

namespace mainwindow {

namespace {

exchange::ExchangeContext contextOf(const app::ConfigInfo& settings, const QString& databasePath,
                                    const QString& userName, const QString& rootIcon)
{
    exchange::ExchangeContext context;
    context.dataBaseName = databasePath;
    context.exportName = settings.get(app::config::ExportName);
    context.userName = userName;
    context.rootIcon = rootIcon;
    context.iconFolder = app::GetIconFolder();
    context.appTitle = appTitle();
    return context;
}

void bringUp(QDialog* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

void Frm_Main::showImportDialog()
{
    if (m_importDialog) {
        bringUp(m_importDialog);
        return;
    }
    if (!m_importState)
        m_importState = std::make_unique<exchange::ImportDialogState>();
    auto* dialog = new exchange::Frm_DataBaseAddIn(
        contextOf(m_services.settings, databasePath(), m_services.userName, m_services.rootIcon), *m_importState, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The merge ends in a refill that slides the editor out: unsaved edits are asked about before anything is
    // merged, so that the user can still save them; given up, they go with the editor at once.
    dialog->setMergeCheck([this] { return !openDocument().modifiedMark() || leaveOpenDocument(); });
    // The merged categories show at once; the copied documents get their search texts behind the window.
    connect(dialog, &exchange::Frm_DataBaseAddIn::imported, this, [this] {
        // Edits made while the merge ran stay in the editor over the new listing, as after a save.
        m_setAct = openDocument().modifiedMark();
        fillCategoryTree();
        m_setAct = false;
        m_editor->refillClasses();
        ShowCommand();
        app::startSearchTextRebuild(this, databasePath());
    });
    m_importDialog = dialog;
    bringUp(dialog);
}

void Frm_Main::showExportDialog()
{
    if (m_exportDialog) {
        bringUp(m_exportDialog);
        return;
    }
    auto* dialog = new exchange::Frm_DataExport(
        contextOf(m_services.settings, databasePath(), m_services.userName, m_services.rootIcon), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_exportDialog = dialog;
    bringUp(dialog);
}

} // namespace mainwindow
