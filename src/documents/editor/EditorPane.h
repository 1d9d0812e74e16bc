#pragma once

#include "app/core/StrNames.h"
#include "documents/editor/WordCountPanel.h"
#include "documents/editor/core/DocumentCommands.h"
#include "documents/editor/core/DocumentTexts.h"
#include "documents/editor/core/EditorHost.h"
#include "documents/editor/core/OpenDocument.h"
#include "documents/editor/frm_Find.h"

#include <QGroupBox>
#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace controls {
class OskaButton;
class asRuler;
class epCmDlg;
} // namespace controls

namespace documents {

class ContentEdit;

// The document frame `Fra_Code_Content`: title, keywords, categories, the editor `Txt_Content` with its rulers
// and toolbars, and room for the attachment frame. It holds the open document and carries out the editor
// commands; the document commands (open, new, save, delete, back to the list) are DocumentCommands', which
// reads and fills the pane through DocumentForm. The main window places the pane, runs the commands from its
// menus, ribbon and toolbar, and answers through EditorHost.
class EditorPane final : public QGroupBox, private DocumentForm
{
    Q_OBJECT

public:
    // The store the documents come from and the window that holds the pane; either can also be set later.
    explicit EditorPane(DocumentRepository* repository = nullptr, EditorHost* host = nullptr,
                        QWidget* parent = nullptr);
    ~EditorPane() override;

    void setHost(EditorHost* host);
    void setRepository(DocumentRepository* repository) { m_commands->setRepository(repository); }

    OpenDocument& document() { return *m_document; }
    ContentEdit* editor() const { return m_editor; }

    // The attachment frame goes below the editor, with the splitter `Pic_SizeNS` between them. The editor, its
    // rulers, the attachment frame, the splitter and the two hidden buttons are placed by whoever holds the
    // pane, from the window's layout; the pane places its title and tool rows.
    void setAttachmentPanel(QWidget* panel);
    // `mnuFile`: the attachment frame shown or hidden; the editor takes the room.
    void setAttachmentPanelVisible(bool visible);
    bool isAttachmentPanelVisible() const { return m_attachmentVisible; }
    // The word-count panel of the main window, which `Mnu_Count` fills.
    void setWordCountPanel(WordCountPanel* panel) { m_wordCount = panel; }

    void Load_Lang();
    // The pane's caption: a text of the table and what follows it (the document's number). It is kept, so
    // that `showCaption` puts it up again in the current language after the captions by name were applied.
    void updateCaption(Str::Id text, const QString& suffix = QString()) override;
    void showCaption();
    // `LoadFonts`: the font-name and font-size boxes.
    void loadFonts();
    // The class combos read from the store again after the tree changed. The chosen small class is followed by
    // its id: renamed or moved, it shows under its new name and big class; merged into another of its name, a
    // stored document shows where it is filed now. With no small class chosen, the big class is kept by id.
    void refillClasses();
    // Another library was opened in place of the one shown: the class combos are that library's. With `keepEdits`
    // the document in the editor stays, edits and all, as a new document, filed under the same names where the
    // library has them.
    void libraryReopened(bool keepEdits);

    // `DocumentLocked`: read-only body and the lock sign. Only the read-only command changes it.
    void setLocked(bool locked);
    bool isLocked() const;
    // The library may only be read: the document's body, title and keywords can be read, selected and copied,
    // and every command that would change them says, in the library's own words, that nothing can change.
    void setLibraryReadOnly(bool readOnly);
    // `Mnu_VRuler`.
    void setVerticalRulerVisible(bool visible);
    int viewMode() const { return m_viewMode; }
    bool isHorizontalRulerVisible() const { return m_hRulerVisible; }
    DocumentCommandStates commandStates() const { return m_commands->states(); }

    // The window's own list and tree events that touch the open-document state.
    // A click on a list row: that row becomes the stored mark, no document is open for the commands.
    void listRowSelected(const QString& codeId);
    // The command states by node kind switch DocumentOpen.
    void setDocumentOpen(bool open);
    // The frame was slid out of sight (ShowFra): no stored mark.
    void frameHidden();

    DocumentCommands& commands() { return *m_commands; }

    frm_Find* findForm() const { return m_find; }

public Q_SLOTS:
    // Opening a list row; false (nothing changed) when the document cannot be read.
    bool openDocument(const QString& codeId);
    // The new-document command, with the big and small class of the selected tree node ("" for none). False when
    // the user keeps the unsaved document.
    bool Add_Code(const QString& className = QString(), const QString& smallClassName = QString());
    // "SaveCode": refused while read-only, else the save.
    void SaveCode();
    void Cmd_Update_Click();
    void Cmd_Del_Click();
    void Lbl_Hide_Click();
    void mnuIni_Click();

    void Show_Editor_Status();
    void show_x_y();

    // The editor toolbar's style buttons and its colour button (red).
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void setRedColour();
    void StrikeThru();
    void AlignLeft();
    void AlignCenter();
    void AlignRight();
    void FormatUpperA();
    void Bullet();
    void Insert_NO();
    void IncreaseIndent();
    void DecreaseIndent();

    void mnuImport();
    void mnu_InsertPicture();
    void mnuCopy();
    void mnuPaste();
    void mnuCut();
    void mnuUndo();
    void mnuSelectAll();
    void mnuClearClipboard();
    void mnuGoto();
    void mnuSearchReplace();
    void Mnu_Print();
    void Mnu_SaveAs();
    void mnuFilePageSetup();
    void mnuFilePrintSetup();
    void mnuViewMode(int mode);
    void Mnu_HRuler();
    void Mnu_Count();

    void Select_Font();
    void Select_Color();
    void Select_Img();
    void Select_Undo();

Q_SIGNALS:
    // The splitter `Pic_SizeNS` dragged with the left button and let go; `y` is the pointer's distance from
    // the pane's top in pixels.
    void attachmentSplitterMoved(int y);
    void attachmentSplitterReleased(int y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's parts, in the order it runs them.
    void nameObjects();
    void nameFields();
    void setUpRulersAndFonts();
    void setUpHiddenParts();
    void buildToolbars();
    void orderTabStops();
    void nameControls();
    QAction* addButton(QToolBar* bar, const QString& key, bool checkable = false);
    void placeControls();
    void Cob_Class_Click();
    // The small classes of the big class of that id, after the placeholder, which is chosen.
    void fillSmallClasses(qint64 classId);
    // The combos as a document is filed: its big class, then its small class or the placeholder. A big class
    // not listed leaves both as they were.
    void selectFiling(const QString& className, const QString& smallClassName);
    bool selectText(QComboBox* combo, const QString& text);
    void connectFields();
    void connectEditor();

    // DocumentForm
    DocumentFields fields() const override;
    void focusField(DocumentField field) override;
    QTextCursor caret() const override;
    void setCaret(const QTextCursor& caret) override;
    void showStored(const StoredDocument& stored) override;
    void showNew(const QString& className, const QString& smallClassName) override;
    void setDeleteEnabled(bool enabled) override;
    // The editor's status after the document changed under it: caret, toolbar states, line count.
    void showEditorState();
    void showLineCount();
    // A large body opened is laid out under a progress box; cancelled, it is not opened after all.
    void layOutOpenedBody(const QString& codeId);
    bool refuseUnlessOpen();
    // Every command that would change the document asks first; the library's own words say why not.
    bool refuseIfLibraryReadOnly();
    bool refuseIfLocked();
    // A command that changes the body (its format included) is refused for either reason, and the buttons and
    // font boxes show the selection as it still is.
    bool refuseBodyChange();
    // The body, the fields and the lock sign as the document's lock and the library's access leave them.
    void showReadOnly();
    void showLockSign();
    template <typename Fn> void onSelection(Fn apply);
    void insertPicture(const QString& filter, const QString& location);
    void setAlignmentButtons(int pressed);
    void setPressed(const QString& key, bool pressed);

    EditorHost* m_host = nullptr;
    ContentEdit* m_editor;
    OpenDocument* m_document;
    std::unique_ptr<DocumentPrompts> m_prompts;
    DocumentCommands* m_commands;
    QLabel* m_labels[5];
    QLineEdit* m_title;
    QLineEdit* m_keys;
    QComboBox* m_class;
    QComboBox* m_smallClass;
    controls::asRuler* m_hRuler;
    controls::asRuler* m_vRuler;
    QWidget* m_picFont;
    QComboBox* m_fontName;
    QComboBox* m_fontSize;
    QToolBar* m_toolbarEditor;
    QToolBar* m_tbrFormat;
    QToolBar* m_tbrEdit;
    QToolButton* m_colourButton = nullptr;
    QWidget* m_splitter;
    controls::OskaButton* m_cmdUpdate;
    controls::OskaButton* m_cmdDel;
    QLabel* m_lock;
    QLabel* m_hide;
    controls::epCmDlg* m_cmDlg;
    QPointer<QWidget> m_attachment;
    QPointer<WordCountPanel> m_wordCount;
    QPointer<frm_Find> m_find;

    bool m_attachmentVisible = true;
    // A large body opened and not yet laid out.
    bool m_layoutPending = false;
    // The paste just made was refused or cancelled, and the document marked as it was before it.
    bool m_pasteTakenBack = false;
    bool m_markedBeforePaste = false;
    // What the body's change under way is, which a refusal names: a paste unless Import File or the numbered lines.
    BodyChange m_bodyChange = BodyChange::Paste;
    bool m_draggingSplitter = false;
    int m_viewMode = 1;
    bool m_hRulerVisible = true;
    bool m_vRulerVisible = true;
    Str::Id m_captionText = Str::Cap_Frm_Main_Fra_Code_Content;
    QString m_captionSuffix;
};

} // namespace documents
