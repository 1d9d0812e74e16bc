// The document half of the main window: the editor frame with its attachment panel, the word-count panel,
// their commands, and what the editor and the attachment panel ask of the window.
#include "mainwindow/shell/Frm_Main.h"

#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Settings.h"
#include "controls/Prompter.h"
#include "documents/attachments/AttachmentEnvironment.h"
#include "documents/attachments/EditedCopies.h"
#include "documents/attachments/FraFile.h"
#include "documents/attachments/Frm_File_Admin.h"
#include "documents/editor/ContentEdit.h"
#include "documents/editor/EditorPane.h"
#include "documents/editor/StoreDocumentRepository.h"
#include "documents/editor/WordCountPanel.h"
#include "mainwindow/browse/BrowseController.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/PagingBar.h"
#include "mainwindow/core/Captions.h"
#include "mainwindow/core/NewDocumentClasses.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/DocumentExportCommand.h"
#include "mainwindow/shell/MainMenus.h"
#include "platform/base/Twips.h"
#include "store/Library.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace mainwindow {

namespace {

using base::twipsToPixels;

// The word-count panel's place in the window, in twips.
constexpr int CountLeft = 1080;
constexpr int CountTop = 3600;

} // namespace

void Frm_Main::createDocumentPanes()
{
    m_documents = std::make_unique<documents::StoreDocumentRepository>();
    m_editor = new documents::EditorPane(m_documents.get(), this, m_client);
    m_files = new documents::FraFile(*this, m_editor);
    m_editor->setAttachmentPanel(m_files);
    connect(m_files, &documents::FraFile::closeRequested, this, &Frm_Main::mnuFile_Click);
    // The frame shares the list's place and covers it while a document is open.
    m_editor->setAutoFillBackground(true);
    m_editor->hide();
    m_editor->raise();

    // The panel sizes itself to its captions in the current language; the window only places it.
    m_wordCount = new documents::WordCountPanel(m_client);
    m_wordCount->move(twipsToPixels(CountLeft), twipsToPixels(CountTop));
    m_editor->setWordCountPanel(m_wordCount);
    connect(m_editor, &documents::EditorPane::attachmentSplitterMoved, this, &Frm_Main::splitterNSMoved);
    connect(m_editor, &documents::EditorPane::attachmentSplitterReleased, this, &Frm_Main::splitterNSReleased);

    m_export = std::make_unique<DocumentExportCommand>(this, *documents::defaultAttachmentEnvironment().repository);
}

documents::OpenDocument& Frm_Main::openDocument()
{
    return m_editor->document();
}

void Frm_Main::bindDocumentCommands()
{
    using C = Command;
    CommandTable& t = m_commands;
    documents::EditorPane* e = m_editor;
    t.bind(C::New, [this] { newDocument(); });
    t.bind(C::Save, [e] { e->SaveCode(); });
    t.bind(C::SaveAs, [e] { e->Mnu_SaveAs(); });
    t.bind(C::Delete, [e] { e->Cmd_Del_Click(); });
    t.bind(C::PageSetup, [e] { e->mnuFilePageSetup(); });
    t.bind(C::PrintSetup, [e] { e->mnuFilePrintSetup(); });
    t.bind(C::Print, [e] { e->Mnu_Print(); });
    t.bind(C::EditClear, [e] { e->mnuIni_Click(); });
    t.bind(C::EditImport, [e] { e->mnuImport(); });
    t.bind(C::InsertPicture, [e] { e->mnu_InsertPicture(); });
    t.bind(C::Copy, [e] { e->mnuCopy(); });
    t.bind(C::Paste, [e] { e->mnuPaste(); });
    t.bind(C::Cut, [e] { e->mnuCut(); });
    t.bind(C::Undo, [e] { e->mnuUndo(); });
    t.bind(C::SelectAll, [e] { e->mnuSelectAll(); });
    t.bind(C::ClearClipboard, [e] { e->mnuClearClipboard(); });
    t.bind(C::GoTo, [e] { e->mnuGoto(); });
    t.bind(C::SearchReplace, [e] { e->mnuSearchReplace(); });
    t.bind(C::HRuler, [e] { e->Mnu_HRuler(); });
    t.bind(C::ViewNormal, [e] { e->mnuViewMode(0); });
    t.bind(C::ViewWriting, [e] { e->mnuViewMode(1); });
    t.bind(C::ViewWysiwyg, [e] { e->mnuViewMode(2); });
    t.bind(C::WordCount, [e] { e->Mnu_Count(); });
    t.bind(C::Bold, [e] { e->toggleBold(); });
    t.bind(C::Italic, [e] { e->toggleItalic(); });
    t.bind(C::Underline, [e] { e->toggleUnderline(); });

    const auto exportAs = [this](docexport::ExportFormat format) {
        return
            [this, format] { m_export->run(format, *m_editor->editor()->document(), m_editor->document().codeId()); };
    };
    t.bind(C::ExportHtm, exportAs(docexport::ExportFormat::Htm));
    t.bind(C::ExportMht, exportAs(docexport::ExportFormat::Mht));
    t.bind(C::ExportDoc, exportAs(docexport::ExportFormat::Doc));
    t.bind(C::ExportChm, exportAs(docexport::ExportFormat::Chm));
    // Listed with the other exports, but this program writes no executables: choosing it says so.
    t.bind(C::ExportExe, [this] {
        controls::msgBox(this, app::LS(Str::Msg_ExportExeUnavailable), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information, appTitle());
    });

    t.bind(C::ImportData, [this] { showImportDialog(); });
    t.bind(C::ExportData, [this] { showExportDialog(); });
    t.bind(C::AttachmentManager, [this] {
        documents::Frm_File_Admin dialog(this);
        dialog.exec();
    });
    // The window's copy of the add menu goes the add button's way: nothing is added before the first save.
    const auto addVia = [this](void (documents::FraFile::*add)()) {
        return [this, add] {
            if (attachmentsAllowed())
                (m_files->*add)();
            else
                m_files->CMD_File_Add_Click();
        };
    };
    t.bind(C::AttachInternal, addVia(&documents::FraFile::mnuFileAdd_Click));
    t.bind(C::AttachExternalFiles, addVia(&documents::FraFile::Mnu_Out_Files_Click));
    t.bind(C::AttachExternalDir, addVia(&documents::FraFile::Mnu_Out_Direct_Click));
    t.bind(C::AttachExternalWeb, addVia(&documents::FraFile::Mnu_Out_Web_Click));
}

void Frm_Main::newDocument()
{
    std::optional<SelectedNode> selected;
    if (QTreeWidgetItem* node = m_panes.tree->currentItem()) {
        selected = SelectedNode{node->data(0, Qt::UserRole).toString(), node->text(0), QString(), QString()};
        if (QTreeWidgetItem* parent = node->parent()) {
            selected->parentKey = parent->data(0, Qt::UserRole).toString();
            selected->parentText = parent->text(0);
        }
    }
    QStringList classNames;
    if (auto* combo = m_editor->findChild<QComboBox*>(QStringLiteral("Cob_Class"))) {
        for (int i = 0; i < combo->count(); ++i)
            classNames << combo->itemText(i);
    }
    const NewDocumentClasses classes = newDocumentClasses(selected, classNames);
    const QString className = classes.classIndex ? classNames.value(*classes.classIndex) : QString();
    if (!m_editor->Add_Code(className, classes.smallClassName))
        return;
    // A new document has no row yet: nothing may take it for the one opened before.
    openDocument().setCodeId(QString());
    m_browse->paging().setPageBox(QStringLiteral("1"));
    m_files->clear();
    showDocumentFrame();
    m_actEdit = true;
}

bool Frm_Main::openDocumentById(const QString& codeId)
{
    if (!m_editor->openDocument(codeId))
        return false;
    // Opened from the list, the keyboard follows the document into the frame that now covers the list.
    const QWidget* focused = QApplication::focusWidget();
    const bool fromTheList = !focused || focused == m_panes.list || m_panes.list->isAncestorOf(focused);
    showDocumentFrame();
    if (fromTheList)
        m_editor->editor()->setFocus(Qt::OtherFocusReason);
    m_files->ShowFileInfo();
    m_actEdit = true;
    return true;
}

void Frm_Main::documentRowSelected(const QString& codeId)
{
    m_editor->listRowSelected(codeId);
    if (codeId.isEmpty())
        m_states.set(Command::Delete, false);
    else
        m_states.rowSelected();
    commandStatesChanged();
}

bool Frm_Main::leaveOpenDocument()
{
    if (!askDropChanges())
        return false;
    m_setAct = false;
    slideDocumentFrameOut();
    return true;
}

void Frm_Main::showDocumentFrame()
{
    // The quick find goes with the list the frame covers: left open beneath it, a strip of it would show beside
    // a wide tree, and Tab would reach it.
    FindPanel& find = m_browse->find();
    const bool keysInFind = find.isVisible() && find.isAncestorOf(focusWidget());
    m_editor->show();
    m_editor->raise();
    m_editor->setEnabled(true);
    // Covered, the list takes no keys: Tab would reach it, and its keys would choose or open a row nobody sees.
    m_panes.list->hide();
    m_wordCount->raise();
    m_toolbar->raise();
    if (keysInFind)
        m_editor->editor()->setFocus(Qt::OtherFocusReason);
    find.close();
}

void Frm_Main::slideDocumentFrameOut()
{
    // Keys in the frame go to the list it uncovers, not to whatever follows the frame in the Tab order. A list
    // taking the keys makes its first row current; Delete would then offer a row nobody chose.
    m_panes.list->show();
    if (m_editor->isAncestorOf(focusWidget())) {
        const bool hadCurrent = m_panes.list->currentItem() != nullptr;
        m_panes.list->setFocus(Qt::OtherFocusReason);
        if (!hadCurrent)
            m_panes.list->setCurrentItem(nullptr);
    }
    m_editor->hide();
    documents::OpenDocument& document = m_editor->document();
    document.returnToList();
    document.setCodeId(QString());
    m_editor->setDocumentOpen(false);
    m_actEdit = false;
    for (const char* label : {"Lbl_row", "Lbl_col", "Lbl_sum"}) {
        if (auto* shown = m_panes.pageInfo->findChild<QLabel*>(QString::fromLatin1(label)))
            shown->clear();
    }
    m_states.documentClosed();
    m_states.set(Command::Delete, selectedListRow().has_value());
    commandStatesChanged();
}

void Frm_Main::splitterNSMoved(int y)
{
    const int at = base::pixelsToTwips(y);
    if (!nsDragInRange(at, clientHeightTwips()))
        return;
    m_geometry.setTop(Ctl::Pic_SizeNS, at);
    applyGeometry();
}

void Frm_Main::splitterNSReleased(int y)
{
    nsDragRelease(m_geometry, clientHeightTwips(), base::pixelsToTwips(y));
    applyGeometry();
}

void Frm_Main::settleAttachmentCopies()
{
    const documents::AttachmentEnvironment environment = documents::defaultAttachmentEnvironment();
    documents::AttachmentService service(*environment.repository, environment.places);
    documents::settleCopiesAtExit(this, service);
}

void Frm_Main::refillDocumentList()
{
    m_browse->ShowCodeInfoToList();
}

void Frm_Main::applyNodeCaptions(const QList<documents::NodeCaption>& captions)
{
    for (const documents::NodeCaption& caption : captions) {
        for (QTreeWidgetItemIterator it(m_panes.tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == caption.nodeKey)
                (*it)->setText(0, caption.text);
        }
    }
}

// ---- documents::EditorHost ----

void Frm_Main::documentSaved(const QString&, const QList<documents::NodeCaption>& captions)
{
    m_setAct = true;
    refillDocumentList();
    m_setAct = false;
    applyNodeCaptions(captions);
    // A first save adopts the attachments added meanwhile.
    m_files->ShowFileInfo();
}

void Frm_Main::documentDeleted(const QString&, int listRow, const QList<documents::NodeCaption>& captions)
{
    if (BrowseController* browse = m_browse->controller())
        browse->documentDeleted(listRow);
    // No row is chosen after a delete; the focus mark stays where the list put it.
    m_panes.list->clearSelection();
    applyNodeCaptions(captions);
    slideDocumentFrameOut();
}

void Frm_Main::editorClosed()
{
    slideDocumentFrameOut();
}

void Frm_Main::documentCommandsChanged(const documents::DocumentCommandStates& states)
{
    using C = Command;
    if (states.save && states.remove)
        m_states.documentOpened();
    else if (states.save)
        m_states.newDocument();
    else
        m_states.documentClosed();
    m_states.set(C::SaveAs, states.saveAs);
    m_states.set(C::Print, states.print);
    for (C c : {C::ExportMenu, C::ExportHtm, C::ExportMht, C::ExportDoc, C::ExportChm, C::ExportExe})
        m_states.set(c, states.exportDocument);
    commandStatesChanged();
}

void Frm_Main::caretMoved(int line, int column)
{
    if (auto* row = m_panes.pageInfo->findChild<QLabel*>(QStringLiteral("Lbl_row")))
        row->setText(QString::number(line));
    if (auto* col = m_panes.pageInfo->findChild<QLabel*>(QStringLiteral("Lbl_col")))
        col->setText(QString::number(column));
}

void Frm_Main::lineCountChanged(int lines)
{
    if (auto* sum = m_panes.pageInfo->findChild<QLabel*>(QStringLiteral("Lbl_sum")))
        sum->setText(QString::number(lines));
}

int Frm_Main::listRowCount() const
{
    return m_panes.list->topLevelItemCount();
}

std::optional<documents::ListRow> Frm_Main::selectedListRow() const
{
    // The row the user chose, not the one the focus mark merely stands on.
    QTreeWidgetItem* item = m_panes.list->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return documents::ListRow{item->text(0), item->text(1), m_panes.list->indexOfTopLevelItem(item) + 1};
}

int Frm_Main::listRowOf(const QString& codeId) const
{
    for (int i = 0; i < m_panes.list->topLevelItemCount(); ++i) {
        if (m_panes.list->topLevelItem(i)->text(0) == codeId)
            return i + 1;
    }
    return 0;
}

void Frm_Main::viewModeChanged(int mode)
{
    for (int i = 0; i < 3; ++i)
        m_menus->setChecked(QStringLiteral("mnuViewMode_") + QString::number(i), i == mode);
}

void Frm_Main::horizontalRulerChanged(bool visible)
{
    m_menus->setChecked(QStringLiteral("Mnu_HRuler"), visible);
}

// ---- documents::AttachmentHost ----

QString Frm_Main::attachmentCodeId() const
{
    return m_editor->document().codeId();
}

bool Frm_Main::attachmentsAllowed() const
{
    return !m_editor->document().storedMark().isEmpty();
}

} // namespace mainwindow
