#pragma once

#include "documents/attachments/AttachmentHost.h"
#include "documents/editor/core/EditorHost.h"
#include "documents/editor/core/OpenDocument.h"
#include "documents/export/ExportTarget.h"
#include "mainwindow/core/CommandStates.h"
#include "mainwindow/core/CommandTable.h"
#include "mainwindow/core/MainLayout.h"
#include "mainwindow/shell/ConfigUpdateSettings.h"
#include "mainwindow/shell/PaneStandIns.h"
#include "platform/ini/IniResult.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QTimer;

namespace app {
class ConfigInfo;
}
namespace store {
class Library;
}
namespace exchange {
struct ImportDialogState;
}
namespace documents {
class EditorPane;
class FraFile;
class StoreDocumentRepository;
class WordCountPanel;
} // namespace documents

namespace mainwindow {

class BrowsePanes;
class CommandKeys;
class CommandToolbar;
class DocumentExportCommand;
class LibraryReplacement;
class MainMenus;
class RibbonPort;
class ShellCommands;
class SplitterHandle;
class TrayIcon;
struct ReopenedLibrary;

// The program's working window: the category tree, the document list and the document frame, the paging bar,
// and above them the ribbon or the classic menus with the floating command toolbar. It places its panes by
// the layout arithmetic, runs every command of every surface through one command table, and keeps the window
// options. Panes of other parts of the program come in through their own interfaces.
class Frm_Main final : public QMainWindow, private documents::EditorHost, private documents::AttachmentHost
{
    Q_OBJECT

public:
    // What the start-up hands over: the settings of the run, the open library and the owner read at start.
    struct Services
    {
        app::ConfigInfo& settings;
        store::Library* library = nullptr;
        QString userName; // UserName: the first part of the caption and the tree's root
        QString rootIcon; // RootIcon
    };

    explicit Frm_Main(Services services, QWidget* parent = nullptr);
    ~Frm_Main() override;

    // Replaces the ribbon (tests hand in a double); before Form_Load.
    void setRibbon(std::unique_ptr<RibbonPort> ribbon);
    // The settings dialog of the start-up's part of the program, shown modally; until it is set, the settings
    // commands are disabled.
    void setSettingsDialog(std::function<void(QWidget* owner)> show);

    // The load sequence: mode, captions, command states, language menu, tray icon, the panels from the
    // settings, shown once, then the category tree, the search history and the colours.
    void Form_Load();
    // Every caption, tooltip and column header from the string table; the ribbon rebuilt.
    void Load_Lang();
    void Ini_Menu_Control();
    // The command states by the tree's selected node.
    void ShowCommand();
    // Shows the command states and bindings on every surface; for whoever changed them.
    void commandStatesChanged();
    // Ribbon or classic mode from the ribbon flag.
    void Use_New_Theme();
    // The skin and classic commands' half: sets the flag, applies the mode and lays the window out again.
    void setRibbonMode(bool ribbon);
    // The layout pass.
    void Form_Resize();
    void Move_WE(int left);
    // The language switch of the ribbon's buttons (0 Chinese, 1 English) and of the menu items (1, 2).
    void SetLanguage(int index);
    void mnLanguage_Click(int index);
    void SetTreeBackColour(const QColor& colour);
    // The upgrade (update): asks, opens the download page and ends the program through the close checks.
    void updateProgram();
    // The session ends (logout, a terminating signal): what Quit does before the window goes, without a question,
    // since nobody may be there to answer, and any later close let through. Unsaved changes are given up; copies
    // of attachments that hold edits are left undecided.
    void endSession();
    // The document list's background picture from data/img/; trims `pic` in place.
    void setListPic(QString& pic);

    bool ribbonMode() const { return m_ribbonMode; }
    // The window state to come back to from the tray: normal or maximised.
    Qt::WindowState lastState() const { return m_lastState; }
    // The hot key, the tray's icon and a later start: back from minimised in its last state, on top, on the desktop
    // the person is on, with the keyboard.
    void bringForward();

    // The document list's way into the open document (the list and the tree call these).
    // Opens the document of a list row in the editor; asks nothing, since the editor covers the list while a
    // document is open. False when it cannot be read (nothing changed then).
    bool openDocumentById(const QString& codeId);
    // A list row chosen by a click or the keys: that document is the one the delete command takes. Empty: no row
    // is chosen, and delete is off.
    void documentRowSelected(const QString& codeId);
    // Before the list is filled for another category: asks about unsaved changes; false keeps everything.
    // True: the changes are given up, no document is open and the editor has slid out.
    bool leaveOpenDocument();
    // The editor slides out of sight and takes its document with it: no open id, no stored mark, no changes,
    // the document commands off (delete stays for a row still selected in the list), the caret labels empty.
    // The list shows again.
    void slideDocumentFrameOut();
    // True while a save refills the list: the refill leaves the editor where it is.
    bool isSaveRefreshing() const { return m_setAct; }
    // ActEdit: a document has been opened or started since the last category listing.
    bool actEdit() const { return m_actEdit; }
    void setActEdit(bool actEdit) { m_actEdit = actEdit; }

    CommandTable& commands() { return m_commands; }
    CommandStates& commandStates() { return m_states; }
    documents::OpenDocument& openDocument();
    documents::EditorPane& editorPane() { return *m_editor; }
    documents::FraFile& attachmentPanel() { return *m_files; }
    documents::WordCountPanel& wordCountPanel() { return *m_wordCount; }
    DocumentExportCommand& documentExport() { return *m_export; }
    MainMenus& menus() { return *m_menus; }
    RibbonPort& ribbon() { return *m_ribbon; }
    CommandToolbar& commandToolbar() { return *m_toolbar; }
    TrayIcon& trayIcon() { return *m_tray; }
    const MainGeometry& geometryTwips() const { return m_geometry; }
    const PaneStandIns& panes() const { return m_panes; }
    QWidget* client() const { return m_client; }
    ShellCommands& shellCommands() { return *m_shell; }

    // The category tree, the document list, the paging bar and the quick-find panel.
    BrowsePanes& browse() { return *m_browse; }
    // What browsing does to the open document.
    // Before an edited document is left: `Msg_UnsavedContinue`; Yes drops the changes, No keeps everything.
    bool mayLeaveEditedDocument();
    // The same question without dropping anything yet: true when nothing is unsaved or the user said Yes.
    // No is the default answer, so Enter keeps the edits.
    bool askDropChanges();
    // A tree node opened: no document open, nothing to refresh.
    void leaveDocument();
    // After every refill of the list: the frame slid out with its document, unless a save refills under it.
    void listRefilled();
    // "New" of the tree's popup menu: the new-document command, the frame's delete button off.
    void newDocumentFromPopup();
    // The document frame slides in over the list.
    void showDocumentFrame();

    // The options of the View and Option menus (their handlers are in FrmMainOptions.cpp).
    void mnuCommTool_Click();
    void Lbl_HideToolCommand_Click();
    void toolbarDropped(int leftTwips, int topTwips);
    void mnuLeftTool_Click();
    void mnuFile_Click();
    void Mnu_VRuler_Click();
    void Mnu_OnTop_Click();
    void Mnu_S_Tool_Click(int index);
    // After a settings write of the window or its commands. A value Config.ini did not take holds for the run;
    // once the window is up, the person is told so, once a run.
    void settingsWritten(const ini::IniResult& written, const char* key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindCommands();
    void connectSurfaces();
    void connectRibbon();
    void showCheckMark(Command command, bool checked);
    void applyGeometry();
    QWidget* placedWidget(Ctl control) const;
    int clientWidthTwips() const;
    int clientHeightTwips() const;
    void applyLanguage(const QString& tag);
    void restoreFromTray();
    void fillCategoryTree();
    void fitTreeWidth();
    // The tree pane's "×": named, for the eye and for a screen reader, by what a press does now.
    void nameLeftPaneButton();
    // The library handed over, else the program's.
    store::Library* library() const;
    // Another library was opened in place of the one whose file was replaced: the window shows it. Edits not saved
    // stay in the editor, as a new document of it.
    void libraryReopened(const ReopenedLibrary& reopened);
    QString databasePath() const;
    void restoreSearchHistory();
    void splitterWEMoved(QPoint position);
    void splitterWEReleased(QPoint position);
    // The splitter between editor and attachment frame; `y` in pixels from the document frame's top.
    void splitterNSMoved(int y);
    void splitterNSReleased(int y);
    // Before the program ends: copies of attachments opened meanwhile that hold edits are offered for storing.
    void settleAttachmentCopies();
    void setTopmost(bool topmost);
    // The close checks every way out passes: the unsaved-changes question, then the exit question unless
    // `askExit` is false. Nothing is written before both are answered.
    bool confirmClose(bool askExit);
    // What follows them: the search history written, the other windows closed, the tray icon removed; copies of
    // attachments with edits are offered for storing first unless `asking` is false.
    void unload(bool asking = true);

    // The document frame, the attachment panel and the word-count panel (FrmMainDocument.cpp).
    void createDocumentPanes();
    void bindDocumentCommands();
    void newDocument();
    void refillDocumentList();
    void applyNodeCaptions(const QList<documents::NodeCaption>& captions);

    // The library import and export dialogs (FrmMainExchange.cpp), modeless, one of each.
    void showImportDialog();
    void showExportDialog();

    // documents::EditorHost
    void documentSaved(const QString& codeId, const QList<documents::NodeCaption>& captions) override;
    void documentDeleted(const QString& codeId, int listRow, const QList<documents::NodeCaption>& captions) override;
    void editorClosed() override;
    void documentCommandsChanged(const documents::DocumentCommandStates& states) override;
    void caretMoved(int line, int column) override;
    void lineCountChanged(int lines) override;
    int listRowCount() const override;
    std::optional<documents::ListRow> selectedListRow() const override;
    int listRowOf(const QString& codeId) const override;
    void viewModeChanged(int mode) override;
    void horizontalRulerChanged(bool visible) override;

    // documents::AttachmentHost
    QString attachmentCodeId() const override;
    bool attachmentsAllowed() const override;

    Services m_services;
    // Lives as long as the window: the check it starts may still be running when the timer's slot returns.
    std::unique_ptr<ConfigUpdateSettings> m_updateSettings;
    CommandStates m_states;
    CommandTable m_commands{m_states};
    MainGeometry m_geometry;
    QWidget* m_client;
    PaneStandIns m_panes;
    std::unique_ptr<RibbonPort> m_ribbon;
    MainMenus* m_menus;
    CommandKeys* m_keys;
    CommandToolbar* m_toolbar;
    TrayIcon* m_tray;
    ShellCommands* m_shell;
    BrowsePanes* m_browse;
    SplitterHandle* m_splitterWE;
    std::unique_ptr<documents::StoreDocumentRepository> m_documents;
    documents::EditorPane* m_editor = nullptr; // Fra_Code_Content
    documents::FraFile* m_files = nullptr;
    documents::WordCountPanel* m_wordCount = nullptr; // Pic_Count
    std::unique_ptr<DocumentExportCommand> m_export;
    std::unique_ptr<LibraryReplacement> m_replacement;
    std::unique_ptr<exchange::ImportDialogState> m_importState; // OwnSchema, kept for the run
    QPointer<QDialog> m_importDialog;
    QPointer<QDialog> m_exportDialog;
    QWidget* m_line0;
    QWidget* m_line1;
    QTimer* m_timerUp;
    std::function<void(QWidget*)> m_settingsDialog;

    bool m_ribbonMode = true; // NewTheme
    Qt::WindowState m_lastState = Qt::WindowNoState;
    int m_leftPaneWidth = 0;        // what mnuLeftTool remembers
    bool m_treeWidthChosen = false; // by the splitter or mnuLeftTool; until then the tree fits its names
    bool m_loaded = false;
    bool m_closing = false; // the close checks have passed: let the close through
    bool m_setAct = false;  // SetAct: a save is refilling the list
    bool m_actEdit = false; // ActEdit
};

} // namespace mainwindow
