/*
 * A QGroupBox that edits one stored document: a rich-text body with title and keyword fields,
 * class and subclass combos, two rulers, three icon toolbars and a font row, all placed by hand in
 * placeControls. The constructor builds the children, names them, then wires their signals; the
 * language's texts and the control names must both exist before Load_Lang runs. Opening, saving,
 * deleting and returning to the list go through DocumentCommands, which calls back into the pane
 * for its fields, caret and focus. Each body change first passes the refusal checks (open, library
 * read-only, locked), then edits a copy of the editor's cursor and sets the modified mark.
 * Show_Editor_Status mirrors the selection into the buttons and font boxes, while show_x_y and
 * showLineCount report the caret and line count to the host.
 */
#include "documents/editor/EditorPane.h"

#include "documents/editor/Captions.h"
#include "documents/editor/ContentEdit.h"
#include "documents/editor/EditorMessages.h"
#include "documents/editor/ToolRowKeys.h"
#include "documents/editor/ToolbarIcons.h"
#include "documents/editor/WordCountPanel.h"
#include "documents/editor/core/BodyFiles.h"
#include "documents/editor/core/BodyPrinting.h"
#include "documents/editor/core/BodySize.h"
#include "documents/editor/core/LargeBody.h"
#include "documents/editor/core/PictureFileFilter.h"
#include "documents/editor/core/SelectionStatus.h"
#include "documents/editor/core/TextFormatting.h"
#include "documents/editor/core/ViewMode.h"
#include "documents/editor/core/WordCount.h"
#include "documents/editor/frm_Find.h"
#include "documents/editor/frm_GoTo.h"

#include "app/core/CaretPosition.h"
#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Settings.h"
#include "controls/ApplicationPrinter.h"
#include "controls/BusyPointer.h"
#include "controls/DialogProvider.h"
#include "controls/FileFilter.h"
#include "controls/LabelButton.h"
#include "controls/LongJobDialog.h"
#include "controls/LongJobProgress.h"
#include "controls/OskaButton.h"
#include "controls/Prompter.h"
#include "controls/asRuler.h"
#include "controls/epCmDlg.h"
#include "platform/base/AccessKeys.h"
#include "platform/base/Twips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace documents {

namespace {

using base::pixelsToTwips;
using base::twipsToPixels;

// The places of the title and tool rows, in twips: the horizontal ruler's top ends the hide strip.
constexpr int RulerTop = 1245;
// Width of the left strip that holds the "  >" label; placeControls starts both rows 3 pixels to
// the right of twipsToPixels of this width.
constexpr int HideStripWidth = 225;
constexpr int RowHeight = 22; // pixels, the title row
// Height in pixels of the tool row; the font boxes are centred vertically within it.
constexpr int ToolRowHeight = 26;

using controls::BusyPointer;

// Fills a combo without running the handlers that react to the user's choice.
class QuietCombo
{
public:
    // blockSignals returns the earlier blocked state, which is kept so the destructor restores it
    // rather than unblocking; two nested QuietCombo objects on one combo therefore unwind
    // correctly in reverse order.
    explicit QuietCombo(QComboBox* combo)
        : m_combo(combo)
        , m_was(combo->blockSignals(true))
    {
    }
    ~QuietCombo() { m_combo->blockSignals(m_was); }

private:
    QComboBox* m_combo;
    bool m_was;
};

// Four significant digits in 'g' form drop trailing zeros: 12.0 gives "12" and 10.5 gives "10.5",
// so a size read from the selection can match the entries of the size box.
QString pointsText(double points)
{
    return QString::number(points, 'g', 4);
}

} // namespace

// The initializers use earlier members: m_document is built on m_editor's document, and m_commands
// takes m_document, this pane and m_prompts. By the language's rules this holds only while those
// members are declared in that order in the class.
EditorPane::EditorPane(DocumentRepository* repository, EditorHost* host, QWidget* parent)
    : QGroupBox(parent)
    , m_host(host)
    , m_editor(new ContentEdit(this))
    , m_document(new OpenDocument(*m_editor->document(), this))
    , m_prompts(std::make_unique<MessageBoxPrompts>(this))
    , m_commands(new DocumentCommands(*m_document, *this, *m_prompts, repository, host, this))
    , m_title(new QLineEdit(this))
    , m_keys(new QLineEdit(this))
    , m_class(new QComboBox(this))
    , m_smallClass(new QComboBox(this))
    , m_hRuler(new controls::asRuler(this))
    , m_vRuler(new controls::asRuler(this))
    , m_picFont(new QWidget(this))
    , m_fontName(new QComboBox(m_picFont))
    , m_fontSize(new QComboBox(m_picFont))
    , m_toolbarEditor(new QToolBar(this))
    , m_tbrFormat(new QToolBar(this))
    , m_tbrEdit(new QToolBar(this))
    , m_splitter(new QWidget(this))
    , m_cmdUpdate(new controls::OskaButton(this))
    , m_cmdDel(new controls::OskaButton(this))
    , m_lock(new QLabel(this))
    , m_hide(new QLabel(QStringLiteral("  >"), this))
    , m_cmDlg(new controls::epCmDlg(this))
{
    // Order matters: nameFields reads the combos' object names set by nameObjects, orderTabStops
    // walks the buttons that buildToolbars made, and Load_Lang looks controls up by those names.
    nameObjects();
    nameFields();
    setUpRulersAndFonts();
    setUpHiddenParts();
    buildToolbars();
    orderTabStops();
    connectFields();
    connectEditor();
    // A language switch re-runs Load_Lang, which renames the controls and lays the pane out again
    // for the new text widths.
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this, &EditorPane::Load_Lang);

    showCaption();
    loadFonts();
    Load_Lang();
    // Run once at the start so Copy, Cut, Paste and Undo start enabled or disabled to match the
    // empty body and the current clipboard.
    Show_Editor_Status();
}

void EditorPane::nameObjects()
{
    // The program's texts and settings know the controls by these names.
    setObjectName(QStringLiteral("Fra_Code_Content"));
    m_title->setObjectName(QStringLiteral("Txt_Title"));
    m_keys->setObjectName(QStringLiteral("Txt_Keys"));
    m_class->setObjectName(QStringLiteral("Cob_Class"));
    m_smallClass->setObjectName(QStringLiteral("Cob_SmallClass"));
    m_hRuler->setObjectName(QStringLiteral("HRuler"));
    m_vRuler->setObjectName(QStringLiteral("VRuler"));
    m_picFont->setObjectName(QStringLiteral("picFont"));
    m_fontName->setObjectName(QStringLiteral("cboFontName"));
    m_fontSize->setObjectName(QStringLiteral("cboFontSize"));
    m_toolbarEditor->setObjectName(QStringLiteral("Toolbar_Editor"));
    m_tbrFormat->setObjectName(QStringLiteral("tbrFormat"));
    m_tbrEdit->setObjectName(QStringLiteral("tbrEdit"));
    m_splitter->setObjectName(QStringLiteral("Pic_SizeNS"));
    m_cmdUpdate->setObjectName(QStringLiteral("Cmd_Update"));
    m_cmdDel->setObjectName(QStringLiteral("Cmd_Del"));
    m_lock->setObjectName(QStringLiteral("Image_lock"));
    m_hide->setObjectName(QStringLiteral("Lbl_Hide"));
    m_cmDlg->setObjectName(QStringLiteral("CmDg"));
}

void EditorPane::nameFields()
{
    // Five caption labels: index 3 is the body caption placed at the start of the tool row, and
    // the other four caption the title-row fields.
    for (int i = 0; i < 5; ++i) {
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(QStringLiteral("Lbl_Caption_%1").arg(i));
    }
    // On Linux a combo box is named by the label whose buddy it is, and by nothing else. The font row shows no
    // captions: its labels stay hidden and only name the boxes.
    m_labels[0]->setBuddy(m_title);
    m_labels[1]->setBuddy(m_class);
    m_labels[2]->setBuddy(m_smallClass);
    m_labels[4]->setBuddy(m_keys);
    // Each hidden label is named from its combo's object name plus "_Name", for example
    // "cboFontName_Name"; nameControls finds it by that name, so nameObjects must already have
    // run.
    for (QComboBox* combo : {m_fontName, m_fontSize}) {
        auto* name = new QLabel(m_picFont);
        name->setObjectName(combo->objectName() + QStringLiteral("_Name"));
        name->setBuddy(combo);
        name->hide();
    }
    // QLineEdit cuts any text beyond these lengths, whether typed or set by showStored: a stored
    // title of 60 characters shows its first 50.
    m_title->setMaxLength(50);
    m_keys->setMaxLength(100);
}

void EditorPane::setUpRulersAndFonts()
{
    m_vRuler->setOrientation(1);
    // The rulers are only 13 and 12 pixels thick: their figures need a small face to fit.
    QFont rulerFont = font();
    rulerFont.setPixelSize(9);
    m_hRuler->setFont(rulerFont);
    rulerFont.setPixelSize(8);
    m_vRuler->setFont(rulerFont);
    // Editable boxes take a typed font name or size, and NoInsert keeps what is typed out of the
    // lists.
    for (QComboBox* box : {m_fontName, m_fontSize}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    // Minimum widths in characters; the font row's size hint, and so the width placeControls
    // reserves for it, follows from them.
    m_fontName->setMinimumContentsLength(14);
    m_fontSize->setMinimumContentsLength(3);
    auto* fontRow = new QHBoxLayout(m_picFont);
    fontRow->setContentsMargins(0, 0, 0, 0);
    fontRow->setSpacing(2);
    fontRow->addWidget(m_fontName);
    fontRow->addWidget(m_fontSize);
}

void EditorPane::setUpHiddenParts()
{
    // Saving and deleting live in two buttons the window never shows; the commands click them.
    m_cmdUpdate->hide();
    m_cmdDel->hide();
    m_cmDlg->hide();
    connect(m_cmdUpdate, &controls::OskaButton::Click, this, &EditorPane::Cmd_Update_Click);
    connect(m_cmdDel, &controls::OskaButton::Click, this, &EditorPane::Cmd_Del_Click);

    // A 16 by 16 pixmap, the same size placeControls gives the lock label.
    m_lock->setPixmap(editorIcon(QStringLiteral("Lock")).pixmap(16, 16));
    m_lock->hide();
    m_hide->setCursor(Qt::PointingHandCursor);
    m_hide->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Mouse releases on the label go through eventFilter; markAsButton is handed the same action,
    // Lbl_Hide_Click.
    m_hide->installEventFilter(this);
    controls::markAsButton(m_hide, [this] { Lbl_Hide_Click(); });
    m_splitter->setCursor(Qt::SizeVerCursor);
    // Presses, moves and releases on the splitter reach eventFilter, which turns them into the
    // attachment splitter signals.
    m_splitter->installEventFilter(this);
}

void EditorPane::connectFields()
{
    // activated fires only on the user's choice, never on the programmatic changes made under
    // QuietCombo, so refilling the combos does not mark the document. Choosing a class refills its
    // subclasses and sets the placeholder.
    connect(m_class, &QComboBox::activated, this, [this] {
        Cob_Class_Click();
        m_document->setModifiedMark(true);
    });
    connect(m_smallClass, &QComboBox::activated, this, [this] { m_document->setModifiedMark(true); });
    // Title and keywords are saved with the document: editing them is a change like any other.
    connect(m_title, &QLineEdit::textEdited, this, [this] { m_document->setModifiedMark(true); });
    connect(m_keys, &QLineEdit::textEdited, this, [this] { m_document->setModifiedMark(true); });
    // A refused change returns before anything is applied; the refusal path calls
    // Show_Editor_Status, which sets the box back to the selection's font.
    connect(m_fontName, &QComboBox::activated, this, [this] {
        if (refuseBodyChange())
            return;
        onSelection([this](QTextCursor& cursor) { formatting::setFontName(cursor, m_fontName->currentText()); });
        m_document->setModifiedMark(true);
    });
    connect(m_fontSize, &QComboBox::activated, this, [this] {
        if (refuseBodyChange())
            return;
        // Only a text that parses as a number, such as "10.5", is applied to the selection.
        bool ok = false;
        const double points = m_fontSize->currentText().toDouble(&ok);
        if (ok)
            onSelection([points](QTextCursor& cursor) { formatting::setFontSize(cursor, points); });
        m_document->setModifiedMark(true);
    });
}

void EditorPane::connectEditor()
{
    // The body's own change signal marks the document: a key that changes nothing (a shortcut, a modifier, an
    // arrow) must not bring back the unsaved question after a save.
    connect(m_editor, &ContentEdit::keyReleased, this, [this] {
        show_x_y();
        Show_Editor_Status();
    });
    // The mouse position in pixels is converted to twips for the rulers' markers, horizontal from
    // x and vertical from y.
    connect(m_editor, &ContentEdit::mouseMoved, this, [this](QPoint at) {
        m_hRuler->MouseMoved(float(pixelsToTwips(at.x())));
        m_vRuler->MouseMoved(float(pixelsToTwips(at.y())));
        show_x_y();
        Show_Editor_Status();
    });
    // The line count is refreshed each time the body takes the focus; showLineCount skips it while
    // a long layout is pending.
    connect(m_editor, &ContentEdit::focusEntered, this, &EditorPane::showLineCount);
    // The message receives its four numbers in this order: old width, old height, new width, new
    // height.
    connect(m_editor, &ContentEdit::pictureReduced, this, [this](QSize from, QSize to, bool forRoom) {
        informUser(this, app::LS(forRoom ? Str::Msg_PictureReducedForRoom : Str::Msg_PictureReduced)
                             .arg(from.width())
                             .arg(from.height())
                             .arg(to.width())
                             .arg(to.height()));
    });
    // Only TooLarge shows the size the picture states; any other reason picks the no-room message
    // for NoRoom and the unreadable message otherwise.
    connect(m_editor, &ContentEdit::pictureRefused, this, [this](IntakeError why, QSize stated) {
        if (why == IntakeError::TooLarge) {
            informUser(this, app::LS(Str::Msg_PictureTooLarge).arg(stated.width()).arg(stated.height()));
            return;
        }
        informUser(this, app::LS(why == IntakeError::NoRoom ? Str::Msg_PictureNoRoom : Str::Msg_PictureUnreadable));
    });
    connect(m_editor, &ContentEdit::picturesLeftOut, this,
            [this](PicturesLeftOut leftOut) { informUser(this, picturesLeftOutText(leftOut)); });
    // One message at most: the library's read-only notice comes first, and the lock warning shows
    // only when the library allows changes.
    connect(m_editor, &ContentEdit::pasteRefused, this, [this] {
        if (!refuseIfLibraryReadOnly())
            refuseIfLocked();
    });
    connect(m_editor, &ContentEdit::textRefused, this, [this](BodyRefusal refusal) {
        // The flag tells mnuPaste that nothing went in, so it leaves the modified mark alone; the
        // message text depends on m_bodyChange, which names a paste, an import or numbered lines.
        m_pasteTakenBack = true;
        informUser(this, bodyRefusedText(refusal, m_bodyChange));
    });
    // A cancelled paste leaves the document marked as it was before.
    connect(m_editor, &ContentEdit::longPasteStarted, this,
            [this] { m_markedBeforePaste = m_document->modifiedMark(); });
    // The mark saved when the long paste began is put back, and mnuPaste sees the paste as taken
    // back.
    connect(m_editor, &ContentEdit::longPasteCancelled, this, [this] {
        m_pasteTakenBack = true;
        m_document->setModifiedMark(m_markedBeforePaste);
    });
    connect(m_editor, &QTextEdit::selectionChanged, this, &EditorPane::Show_Editor_Status);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] {
        show_x_y();
        Show_Editor_Status();
    });
}

// The find window is parented to the top-level window rather than this pane, so it would otherwise
// stay after the pane goes; the test skips a window that no longer exists.
EditorPane::~EditorPane()
{
    // The find window works on our editor; it must not outlive it.
    if (m_find)
        delete m_find.data();
}

void EditorPane::buildToolbars()
{
    // Fixed, icon-only bars with 16 pixel icons, matching the size addButton's icons are drawn at.
    for (QToolBar* bar : {m_toolbarEditor, m_tbrFormat, m_tbrEdit}) {
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    // The editor toolbar: each button's text, and so its tooltip, is its name (nameControls).
    connect(addButton(m_toolbarEditor, QStringLiteral("New")), &QAction::triggered, this, &EditorPane::mnuIni_Click);
    connect(addButton(m_toolbarEditor, QStringLiteral("Open")), &QAction::triggered, this, &EditorPane::mnuImport);
    m_toolbarEditor->addSeparator();
    connect(addButton(m_toolbarEditor, QStringLiteral("Copy")), &QAction::triggered, this, &EditorPane::mnuCopy);
    connect(addButton(m_toolbarEditor, QStringLiteral("Paste")), &QAction::triggered, this, &EditorPane::mnuPaste);
    connect(addButton(m_toolbarEditor, QStringLiteral("Cut")), &QAction::triggered, this, &EditorPane::mnuCut);
    m_toolbarEditor->addSeparator();
    connect(addButton(m_toolbarEditor, QStringLiteral("Undo")), &QAction::triggered, this, &EditorPane::mnuUndo);
    m_toolbarEditor->addSeparator();
    connect(addButton(m_toolbarEditor, QStringLiteral("Find")), &QAction::triggered, this,
            &EditorPane::mnuSearchReplace);
    // Find and Replace open the same search window, which mnuSearchReplace always sets to its
    // replace layout.
    connect(addButton(m_toolbarEditor, QStringLiteral("Replace")), &QAction::triggered, this,
            &EditorPane::mnuSearchReplace);
    m_toolbarEditor->addSeparator();
    connect(addButton(m_toolbarEditor, QStringLiteral("Font")), &QAction::triggered, this, &EditorPane::Select_Font);

    // The colour button: its main part colours red, its menu opens the colour dialog.
    QAction* colour = addButton(m_toolbarEditor, QStringLiteral("Color"));
    connect(colour, &QAction::triggered, this, &EditorPane::setRedColour);
    auto* colourMenu = new QMenu(this);
    QAction* other = colourMenu->addAction(QString());
    other->setObjectName(QStringLiteral("M_COLOR"));
    connect(other, &QAction::triggered, this, &EditorPane::Select_Color);
    colour->setMenu(colourMenu);
    // widgetForAction can give null, or a widget that is not a tool button; then the split popup
    // mode is not set.
    m_colourButton = qobject_cast<QToolButton*>(m_toolbarEditor->widgetForAction(colour));
    if (m_colourButton)
        m_colourButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolbarEditor->addSeparator();

    // Checkable actions show a pressed state, which setPressed sets from the selection or from
    // what a toggle returns.
    connect(addButton(m_toolbarEditor, QStringLiteral("Bold"), true), &QAction::triggered, this,
            &EditorPane::toggleBold);
    connect(addButton(m_toolbarEditor, QStringLiteral("Itial"), true), &QAction::triggered, this,
            &EditorPane::toggleItalic);
    connect(addButton(m_toolbarEditor, QStringLiteral("uline"), true), &QAction::triggered, this,
            &EditorPane::toggleUnderline);
    m_toolbarEditor->addSeparator();

    connect(addButton(m_tbrFormat, QStringLiteral("StrikeThru"), true), &QAction::triggered, this,
            &EditorPane::StrikeThru);
    // The Abc button is wired to FormatUpperA.
    connect(addButton(m_tbrFormat, QStringLiteral("Abc")), &QAction::triggered, this, &EditorPane::FormatUpperA);
    m_tbrFormat->addSeparator();
    connect(addButton(m_tbrFormat, QStringLiteral("Left"), true), &QAction::triggered, this, &EditorPane::AlignLeft);
    connect(addButton(m_tbrFormat, QStringLiteral("Center"), true), &QAction::triggered, this,
            &EditorPane::AlignCenter);
    connect(addButton(m_tbrFormat, QStringLiteral("Right"), true), &QAction::triggered, this, &EditorPane::AlignRight);
    m_tbrFormat->addSeparator();
    connect(addButton(m_tbrFormat, QStringLiteral("Bullet"), true), &QAction::triggered, this, &EditorPane::Bullet);
    // Inserting numbered lines is a one-off action, so this button is not checkable, unlike
    // Bullet.
    connect(addButton(m_tbrFormat, QStringLiteral("NumberBullet")), &QAction::triggered, this, &EditorPane::Insert_NO);
    m_tbrFormat->addSeparator();

    connect(addButton(m_tbrEdit, QStringLiteral("Outdent")), &QAction::triggered, this, &EditorPane::DecreaseIndent);
    connect(addButton(m_tbrEdit, QStringLiteral("Indent")), &QAction::triggered, this, &EditorPane::IncreaseIndent);
}

void EditorPane::orderTabStops()
{
    // Reading order: the fields of the title row, the body beside them, then the tool rows and the font boxes,
    // which Ctrl+Tab reaches from the body with the selection kept.
    QList<QWidget*> stops = {m_title, m_class, m_smallClass, m_keys, m_editor};
    const QList<QToolBar*> rows = {m_toolbarEditor, m_tbrFormat, m_tbrEdit};
    for (QToolBar* row : rows) {
        for (QToolButton* button : ToolRowKeys::buttonsOf(row, true)) {
            // The toolkit orders only widgets that take the keyboard; each row then keeps one stop of its own.
            button->setFocusPolicy(Qt::TabFocus);
            stops << button;
        }
    }
    stops << m_fontName << m_fontSize;
    // Each widget is chained to the one before: for example title to class, class to small class,
    // and so on to the font size box.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    for (QToolBar* row : rows)
        new ToolRowKeys(row);
}

// The text starts empty; nameControls fills it from the language strings, and with an icon-only
// style it shows as the tooltip.
QAction* EditorPane::addButton(QToolBar* bar, const QString& key, bool checkable)
{
    QAction* action = bar->addAction(editorIcon(key), QString());
    action->setObjectName(key);
    action->setCheckable(checkable);
    return action;
}

void EditorPane::Load_Lang()
{
    // Captions are applied first, since the label widths placeControls uses at the end follow from
    // the new texts.
    applyCaptions(this, QStringLiteral("Frm_Main"));
    nameControls();
    showCaption();
    showLockSign();
    placeControls();
}

void EditorPane::nameControls()
{
    // Each control has a name of its own in the current language; without one it would carry the frame's
    // caption. The tool buttons show pictures only, so their texts are those names, and their tooltips too.
    auto& strings = app::LanguageStrings::instance();
    // The key is "Str_EditorTool_" plus the object name, for example "Str_EditorTool_Bold"; when
    // text() has no entry for it the control keeps its earlier name.
    const auto nameOf = [&strings](const QObject* control) {
        return strings.text(QString(QStringLiteral("Str_EditorTool_") + control->objectName()));
    };
    for (QToolBar* bar : {m_toolbarEditor, m_tbrFormat, m_tbrEdit}) {
        if (const std::optional<QString> name = nameOf(bar))
            bar->setAccessibleName(*name);
        for (QAction* action : bar->actions()) {
            if (const std::optional<QString> name = nameOf(action))
                action->setText(*name);
        }
    }
    for (QComboBox* combo : {m_fontName, m_fontSize}) {
        if (const std::optional<QString> name = nameOf(combo)) {
            combo->setAccessibleName(*name);
            // The keyboard sits in the box's text field, which a screen reader names on its own.
            combo->lineEdit()->setAccessibleName(*name);
            // The label is dereferenced without a check; it exists because nameFields created it
            // under this name.
            m_picFont->findChild<QLabel*>(combo->objectName() + QStringLiteral("_Name"))->setText(*name);
        }
    }
    // The menu captions carry an access key marker, which is stripped before the text is used as a
    // spoken name.
    const auto spoken = [](Str::Id id) { return base::withoutAccessKey(app::LS(id)); };
    m_hRuler->setAccessibleName(spoken(Str::Cap_Frm_Main_Mnu_HRuler));
    m_vRuler->setAccessibleName(spoken(Str::Cap_Frm_Main_Mnu_VRuler));
    m_lock->setAccessibleName(spoken(Str::Cap_Frm_Main_Mnu_S_Tool_3));
    m_splitter->setAccessibleName(app::LS(Str::Str_AttachmentSplitter));
    // The colour menu's one entry, made in buildToolbars, takes its text from the main window's
    // menu caption.
    if (auto* other = findChild<QAction*>(QStringLiteral("M_COLOR")))
        other->setText(app::LS(Str::Cap_Frm_Main_M_COLOR));
}

void EditorPane::loadFonts()
{
    const app::FontLists lists = app::LoadFonts();
    // Blocking signals keeps currentIndexChanged and the like from firing while the lists are
    // cleared and refilled.
    QuietCombo quietName(m_fontName);
    QuietCombo quietSize(m_fontSize);
    m_fontName->clear();
    m_fontName->addItems(lists.names);
    m_fontSize->clear();
    m_fontSize->addItems(lists.sizes);
}

// Rebuilds the class list from the repository and keeps the current filing: with subclass 7 whose
// big class is 3, class 3 is chosen, its subclasses refilled and entry 7 selected again.
void EditorPane::refillClasses()
{
    DocumentRepository* repository = m_commands->repository();
    if (!repository)
        return;
    const auto classes = repository->classes();
    // On a failed read the error log keeps the repository's text with number 1, and both combos
    // stay as they were.
    if (!classes.ok()) {
        app::WriteErrorLog(QStringLiteral("Frm_Main\\Cob_Class"), classes.errorText(), 1);
        return;
    }
    // The placeholder and an empty combo carry no data, and an invalid QVariant converts to 0,
    // which stands for no choice.
    qint64 classId = m_class->currentData().toLongLong();
    const qint64 smallClassId = m_smallClass->currentData().toLongLong();
    std::optional<StoredDocument> filed;
    if (smallClassId != 0) {
        const auto home = repository->bigClassOf(smallClassId);
        if (home.ok() && home->has_value()) {
            // The subclass's big class wins over the class box's current choice.
            classId = **home;
        } else if (home.ok() && !m_document->codeId().isEmpty()) {
            // Merged into a small class of its name elsewhere: the store files the document there now.
            if (auto stored = repository->load(m_document->codeId()); stored.ok())
                filed = *stored;
        }
    }
    {
        QuietCombo quiet(m_class);
        m_class->clear();
        for (const ClassEntry& entry : *classes)
            m_class->addItem(entry.name, entry.id);
        // findData gives -1 when the class is gone, so no class is selected and the branch below
        // empties the subclasses.
        m_class->setCurrentIndex(m_class->findData(classId));
    }
    if (filed) {
        selectFiling(filed->className, filed->smallClassName);
        return;
    }
    if (m_class->currentIndex() < 0) {
        QuietCombo quiet(m_smallClass);
        m_smallClass->clear();
        return;
    }
    fillSmallClasses(classId);
    // at > 0 skips index 0, the placeholder, and -1 for a subclass no longer in the list; the
    // placeholder set by fillSmallClasses then stays.
    if (const int at = m_smallClass->findData(smallClassId); smallClassId != 0 && at > 0) {
        QuietCombo quiet(m_smallClass);
        m_smallClass->setCurrentIndex(at);
    }
}

void EditorPane::libraryReopened(bool keepEdits)
{
    // The names are read before the combos are cleared; they are selected again by text, since ids
    // differ between libraries.
    const DocumentFields filed = fields();
    if (keepEdits)
        m_commands->keepAsNew();
    // Emptied first: the ids of the other library's classes mean other classes in this one.
    for (QComboBox* combo : {m_class, m_smallClass}) {
        QuietCombo quiet(combo);
        combo->clear();
    }
    refillClasses();
    if (keepEdits)
        selectFiling(filed.className, filed.smallClassName);
}

void EditorPane::Cob_Class_Click()
{
    fillSmallClasses(m_class->currentData().toLongLong());
}

// Always leaves the placeholder at index 0 selected. Class 0 or no repository lists nothing else;
// a failed read is logged and also leaves only the placeholder.
void EditorPane::fillSmallClasses(qint64 classId)
{
    QuietCombo quiet(m_smallClass);
    m_smallClass->clear();
    m_smallClass->addItem(app::LS(Str::Str_NoSubclass));
    DocumentRepository* repository = m_commands->repository();
    if (repository && classId != 0) {
        const auto entries = repository->smallClasses(classId);
        if (entries.ok()) {
            for (const ClassEntry& entry : *entries)
                m_smallClass->addItem(entry.name, entry.id);
        } else {
            app::WriteErrorLog(QStringLiteral("Frm_Main\\Cob_Class_Click"), entries.errorText(), 1);
        }
    }
    m_smallClass->setCurrentIndex(0);
}

// An unknown class name changes nothing at all; an unknown subclass name leaves the placeholder
// that fillSmallClasses set.
void EditorPane::selectFiling(const QString& className, const QString& smallClassName)
{
    if (!selectText(m_class, className))
        return;
    fillSmallClasses(m_class->currentData().toLongLong());
    if (!smallClassName.isEmpty())
        selectText(m_smallClass, smallClassName);
}

bool EditorPane::selectText(QComboBox* combo, const QString& text)
{
    // Exact and case-sensitive: "Notes" does not match an entry "notes".
    const int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0)
        return false;
    QuietCombo quiet(combo);
    combo->setCurrentIndex(at);
    return true;
}

DocumentFields EditorPane::fields() const
{
    DocumentFields fields;
    fields.title = m_title->text();
    fields.keys = m_keys->text();
    fields.className = m_class->currentText();
    // Entry 0 is the placeholder: no small class chosen.
    fields.smallClassName = m_smallClass->currentIndex() > 0 ? m_smallClass->currentText() : QString();
    return fields;
}

void EditorPane::focusField(DocumentField field)
{
    switch (field) {
    case DocumentField::Body: m_editor->setFocus(); break;
    case DocumentField::Title: m_title->setFocus(); break;
    case DocumentField::Keys: m_keys->setFocus(); break;
    case DocumentField::SmallClass: m_smallClass->setFocus(); break;
    }
}

QTextCursor EditorPane::caret() const
{
    return m_editor->textCursor();
}

void EditorPane::setCaret(const QTextCursor& caret)
{
    m_editor->setTextCursor(caret);
}

void EditorPane::showStored(const StoredDocument& stored)
{
    m_title->setText(stored.title);
    m_keys->setText(stored.keys);
    // Names the combos lack leave them as they are, as selectFiling does.
    selectFiling(stored.className, stored.smallClassName);
    // Qt would lay all of the body out to put the caret at its start; without a page it does not, and given its
    // page back, it lays the body out a part at a time.
    QTextDocument& body = *m_editor->document();
    const QSizeF page = body.pageSize();
    body.setPageSize(QSizeF(0, 0));
    m_editor->setTextCursor(QTextCursor(&body));
    body.setPageSize(page);
}

void EditorPane::showNew(const QString& className, const QString& smallClassName)
{
    m_title->clear();
    m_keys->clear();
    // A name the combo lacks keeps its choice.
    if (className.isEmpty()) {
        // With an empty class list currentData is invalid, so fillSmallClasses receives 0 and
        // lists the placeholder only.
        if (m_class->count() > 0) {
            QuietCombo quiet(m_class);
            m_class->setCurrentIndex(0);
        }
        fillSmallClasses(m_class->currentData().toLongLong());
    } else if (selectText(m_class, className)) {
        fillSmallClasses(m_class->currentData().toLongLong());
    }
    if (!smallClassName.isEmpty())
        selectText(m_smallClass, smallClassName);
}

void EditorPane::setDeleteEnabled(bool enabled)
{
    m_cmdDel->setEnabled(enabled);
}

void EditorPane::setHost(EditorHost* host)
{
    m_host = host;
    m_commands->setHost(host);
}

void EditorPane::updateCaption(Str::Id text, const QString& suffix)
{
    // The id is kept rather than its text so showCaption can translate it again after a language
    // switch; the suffix is appended untranslated.
    m_captionText = text;
    m_captionSuffix = suffix;
    showCaption();
}

void EditorPane::showCaption()
{
    setTitle(app::LS(m_captionText) + m_captionSuffix);
}

void EditorPane::showLineCount()
{
    // The count needs the complete layout; layOutOpenedBody calls this again once the layout has
    // finished.
    if (m_layoutPending)
        return;
    if (m_host)
        m_host->lineCountChanged(displayLineCount(*m_editor->document()));
}

// The refusal checks return true when the command must stop, and each has already told the user
// why.
bool EditorPane::refuseUnlessOpen()
{
    if (m_document->isOpen())
        return false;
    informUser(this, app::LS(Str::Msg_OpenDocumentFirst));
    return true;
}

bool EditorPane::refuseIfLibraryReadOnly()
{
    if (!m_document->isLibraryReadOnly())
        return false;
    informUser(this, app::LS(Str::Msg_LibraryReadOnly));
    // A button pressed on the way, a font chosen in a box: they show again what the selection has.
    Show_Editor_Status();
    return true;
}

bool EditorPane::refuseIfLocked()
{
    if (!m_document->isLocked())
        return false;
    controls::msgBox(this, app::LS(Str::Msg_DocumentReadOnly), controls::MsgButtons::Ok, controls::MsgIcon::Warning);
    return true;
}

// The library check comes first, so only its message shows when both hold; the lock path redraws
// the status here, as refuseIfLocked does not.
bool EditorPane::refuseBodyChange()
{
    if (refuseIfLibraryReadOnly())
        return true;
    if (!refuseIfLocked())
        return false;
    Show_Editor_Status();
    return true;
}

// The function works on a copy of the editor's cursor, and the copy is set back afterwards so the
// caret and selection show what the function left.
template <typename Fn> void EditorPane::onSelection(Fn apply)
{
    QTextCursor cursor = m_editor->textCursor();
    apply(cursor);
    m_editor->setTextCursor(cursor);
}

// ---- state from the window ----

void EditorPane::setLocked(bool locked)
{
    // Two levels apply: a locked document makes only the body read-only, while a read-only library
    // also blocks the title, keywords and both combos.
    m_document->setLocked(locked);
    showReadOnly();
}

void EditorPane::setLibraryReadOnly(bool readOnly)
{
    m_document->setLibraryReadOnly(readOnly);
    showReadOnly();
}

void EditorPane::showReadOnly()
{
    const bool library = m_document->isLibraryReadOnly();
    const bool body = library || m_document->isLocked();
    // Read-only follows either flag: locked alone gives a read-only body with editable fields;
    // read-only library gives everything read-only.
    m_editor->setReadOnly(body);
    // Read-only still lets the user select and copy.
    m_editor->setTextInteractionFlags(body ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                           : Qt::TextEditorInteraction);
    m_title->setReadOnly(library);
    m_keys->setReadOnly(library);
    m_class->setEnabled(!library);
    m_smallClass->setEnabled(!library);
    showLockSign();
    placeControls();
}

void EditorPane::showLockSign()
{
    const bool library = m_document->isLibraryReadOnly();
    // The tooltip shows the library's message whenever the library is read-only, even if the
    // document is locked too.
    m_lock->setVisible(library || m_document->isLocked());
    m_lock->setToolTip(app::LS(library ? Str::Msg_LibraryReadOnly : Str::Tip_Frm_Main_Image_lock));
}

bool EditorPane::isLocked() const
{
    return m_document->isLocked();
}

void EditorPane::setVerticalRulerVisible(bool visible)
{
    // The flag is kept because placeControls sets the ruler's visibility from it on each layout.
    m_vRulerVisible = visible;
    m_vRuler->setVisible(visible);
}

void EditorPane::listRowSelected(const QString& codeId)
{
    m_commands->listRowSelected(codeId);
}

void EditorPane::setDocumentOpen(bool open)
{
    m_commands->setDocumentOpen(open);
}

void EditorPane::frameHidden()
{
    m_document->frameHidden();
}

void EditorPane::setAttachmentPanel(QWidget* panel)
{
    m_attachment = panel;
    if (panel) {
        // The panel is reparented into this pane; the splitter is raised so it stays above the
        // panel and keeps taking clicks.
        panel->setParent(this);
        panel->setVisible(m_attachmentVisible);
        m_splitter->raise();
    }
    placeControls();
}

void EditorPane::setAttachmentPanelVisible(bool visible)
{
    m_attachmentVisible = visible;
    if (m_attachment)
        m_attachment->setVisible(visible);
    // The splitter shows only when a panel exists and is meant to be visible.
    m_splitter->setVisible(visible && m_attachment);
    placeControls();
}

// ---- layout ----

void EditorPane::resizeEvent(QResizeEvent* event)
{
    // The children have fixed geometries, so each resize places them again.
    QGroupBox::resizeEvent(event);
    placeControls();
}

void EditorPane::placeControls()
{
    const int w = width();
    const int left = twipsToPixels(HideStripWidth) + 3;
    // Row 1 starts below the group box's title, one font line plus 4 pixels; row 2 sits 24 pixels
    // under it.
    const int row1 = fontMetrics().height() + 4;
    const int row2 = row1 + RowHeight + 2;

    // The title row: each label as wide as its text, the boxes share the rest.
    const int gap = 4;
    int fixed = 0;
    for (int i : {0, 1, 2, 4})
        fixed += m_labels[i]->sizeHint().width() + gap;
    const int lockWidth = m_lock->isHidden() ? 0 : 20;
    // What is left after the labels, the gaps and the lock icon goes to the four boxes, never
    // below 0.
    const int boxes = std::max(0, w - left - fixed - lockWidth - 3 * gap - 6);
    const int titleWidth = boxes * 3 / 10;
    const int classWidth = boxes * 2 / 10;
    // The keys box takes the remainder of the integer divisions: with 505 pixels, title 151, each
    // class box 101 and keys 152.
    const int keysWidth = boxes - titleWidth - 2 * classWidth;
    int x = left;
    auto place = [&](QWidget* widget, int width) {
        widget->setGeometry(x, row1, width, RowHeight);
        x += width + gap;
    };
    place(m_labels[0], m_labels[0]->sizeHint().width());
    place(m_title, titleWidth);
    place(m_labels[1], m_labels[1]->sizeHint().width());
    place(m_class, classWidth);
    place(m_labels[2], m_labels[2]->sizeHint().width());
    place(m_smallClass, classWidth);
    place(m_labels[4], m_labels[4]->sizeHint().width());
    place(m_keys, keysWidth);
    // The lock icon sits at the right edge, in the 20 pixels reserved above when it shows.
    m_lock->setGeometry(w - 20, row1 + 3, 16, 16);

    // The tool row: body caption, the three toolbars, then the font boxes.
    x = left;
    m_labels[3]->setGeometry(x, row2, m_labels[3]->sizeHint().width(), ToolRowHeight);
    x += m_labels[3]->sizeHint().width() + gap;
    const int fontWidth = m_picFont->sizeHint().width();
    for (QToolBar* bar : {m_toolbarEditor, m_tbrFormat, m_tbrEdit}) {
        // Room is measured from the current x, so earlier bars take their width first and later
        // ones get what is left.
        const int room = std::max(0, w - x - fontWidth - gap - 6);
        // However narrow, a row keeps room for its button that unfolds what does not fit: every command stays
        // within reach, of the keyboard too.
        const int width = std::max(std::min(bar->sizeHint().width(), room), bar->minimumSizeHint().width());
        bar->setGeometry(x, row2, width, ToolRowHeight);
        x += width + gap;
    }
    m_picFont->setGeometry(x, row2 + (ToolRowHeight - m_picFont->sizeHint().height()) / 2,
                           std::min(fontWidth, std::max(0, w - x - 4)), m_picFont->sizeHint().height());

    // The hide strip runs from the title row down to the horizontal ruler's top.
    m_hide->setGeometry(0, row1, twipsToPixels(HideStripWidth), twipsToPixels(RulerTop) - row1);

    m_hRuler->setVisible(m_hRulerVisible);
    m_vRuler->setVisible(m_vRulerVisible);
    // Visibility is set again from the stored flags each time the pane is laid out.
    const bool attachment = m_attachment && m_attachmentVisible;
    m_splitter->setVisible(attachment);
    if (attachment)
        m_splitter->raise();
}

bool EditorPane::eventFilter(QObject* watched, QEvent* event)
{
    // A release of any mouse button on the strip returns to the list, and the event stops here.
    if (watched == m_hide && event->type() == QEvent::MouseButtonRelease) {
        Lbl_Hide_Click();
        return true;
    }
    if (watched == m_splitter) {
        const auto paneY = [this](QEvent* e) {
            return m_splitter->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint()).y();
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Only a left press starts a drag, but presses of any button are taken here and raise
            // the splitter.
            m_draggingSplitter = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            m_splitter->raise();
            return true;
        case QEvent::MouseMove:
            if (!m_draggingSplitter)
                return false;
            // The position is sent in pane coordinates, so the receiver can place the panel
            // against the whole pane.
            Q_EMIT attachmentSplitterMoved(paneY(event));
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_draggingSplitter)
                return false;
            m_draggingSplitter = false;
            Q_EMIT attachmentSplitterReleased(paneY(event));
            m_splitter->raise();
            return true;
        default: break;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// ---- the open document ----

bool EditorPane::openDocument(const QString& codeId)
{
    // LongTextCharacters decides the path: a longer body gets a deferred layout with progress, a
    // shorter one shows its state at once.
    if (!m_commands->open(codeId))
        return false;
    if (m_editor->document()->characterCount() > LongTextCharacters) {
        // Laid out under a progress box once the window has shown the frame at its width; the line count, which
        // needs all of the layout, waits till then.
        m_layoutPending = true;
        // A zero timer runs after the event loop has shown the frame at its width; the id is kept
        // so a later switch of document can be detected.
        QTimer::singleShot(0, this, [this, codeId] { layOutOpenedBody(codeId); });
        show_x_y();
        Show_Editor_Status();
        return true;
    }
    showEditorState();
    return true;
}

void EditorPane::layOutOpenedBody(const QString& codeId)
{
    m_layoutPending = false;
    // If another document is open by then, or none, the deferred layout is dropped.
    if (!m_document->isOpen() || m_document->codeId() != codeId)
        return;
    bool done = false;
    {
        controls::LongJobDialog box(app::LS(Str::Msg_Processing), app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel), this);
        box.show();
        controls::LongJobProgress progress(box);
        const BusyPointer busy;
        // layOutInParts reports false when the user cancels; the scope closes the dialog and busy
        // pointer before any return to the list.
        done = layOutInParts(*m_editor->document(), progress);
        box.finish();
    }
    // Cancelled, the document is not opened after all.
    if (!done) {
        m_commands->returnToList();
        return;
    }
    showLineCount();
}

// On success the body takes the focus and the caret, status and line count are shown for the new
// document.
bool EditorPane::Add_Code(const QString& className, const QString& smallClassName)
{
    if (!m_commands->startNew(className, smallClassName))
        return false;
    m_editor->setFocus();
    showEditorState();
    return true;
}

void EditorPane::showEditorState()
{
    show_x_y();
    Show_Editor_Status();
    showLineCount();
}

void EditorPane::SaveCode()
{
    m_commands->save();
}

void EditorPane::Cmd_Update_Click()
{
    m_commands->update();
}

void EditorPane::Cmd_Del_Click()
{
    m_commands->remove();
}

void EditorPane::Lbl_Hide_Click()
{
    m_commands->returnToList();
}

// The whole body is selected and removed through one cursor; the command stops on any refusal
// first.
void EditorPane::mnuIni_Click()
{
    if (refuseUnlessOpen() || refuseIfLibraryReadOnly() || refuseIfLocked())
        return;
    QTextCursor all(m_editor->document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    m_document->setModifiedMark(true);
}

// ---- status ----

void EditorPane::setPressed(const QString& key, bool pressed)
{
    // Actions are found by the object names given in buildToolbars; an unknown key does nothing.
    if (QAction* action = findChild<QAction*>(key))
        action->setChecked(pressed);
}

// Exactly one of the three is pressed for Left, Center or Right; any other value leaves all three
// unpressed.
void EditorPane::setAlignmentButtons(int pressed)
{
    setPressed(QStringLiteral("Left"), pressed == int(Alignment::Left));
    setPressed(QStringLiteral("Center"), pressed == int(Alignment::Center));
    setPressed(QStringLiteral("Right"), pressed == int(Alignment::Right));
}

void EditorPane::Show_Editor_Status()
{
    // A mixed selection has no alignment, font name or size, and those controls keep what they
    // showed.
    const SelectionStatus status = selectionStatus(m_editor->textCursor());
    auto enable = [this](const QString& key, bool enabled) {
        if (QAction* action = findChild<QAction*>(key))
            action->setEnabled(enabled);
    };
    enable(QStringLiteral("Copy"), status.hasSelection);
    enable(QStringLiteral("Cut"), status.hasSelection);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // Paste is enabled only when the clipboard holds text or an image.
    enable(QStringLiteral("Paste"), clipboard && (clipboard->hasText() || clipboard->hasImage()));
    enable(QStringLiteral("Undo"), m_editor->document()->isUndoAvailable());
    setPressed(QStringLiteral("Bold"), status.bold);
    setPressed(QStringLiteral("Itial"), status.italic);
    setPressed(QStringLiteral("uline"), status.underline);
    if (status.alignment)
        setAlignmentButtons(int(*status.alignment));
    setPressed(QStringLiteral("StrikeThru"), status.strikeOut);
    setPressed(QStringLiteral("Bullet"), status.bullet);
    // Showing the selection's font changes nothing in the document. The box's entry is chosen too where it has
    // one: a box whose text differs from its chosen entry takes that text as a choice when the keyboard leaves it.
    const auto show = [](QComboBox* box, const QString& text) {
        QuietCombo quiet(box);
        // MatchFixedString is case-insensitive, so "arial" selects the "Arial" entry;
        // setCurrentText then shows the selection's own spelling.
        if (const int at = box->findText(text, Qt::MatchFixedString); at >= 0)
            box->setCurrentIndex(at);
        box->setCurrentText(text);
    };
    if (status.fontName)
        show(m_fontName, *status.fontName);
    if (status.fontSize)
        show(m_fontSize, pointsText(*status.fontSize));
}

void EditorPane::show_x_y()
{
    // The caret's line and column go to the host only; without one nothing is shown.
    const app::CaretPosition caret = app::GetCaretLineColumn(m_editor->textCursor());
    if (m_host)
        m_host->caretMoved(caret.line, caret.column);
}

// ---- formatting toolbars ----

void EditorPane::toggleBold()
{
    // Each toggle returns the state it set, which the button then shows without a full status
    // refresh.
    if (refuseBodyChange())
        return;
    bool pressed = false;
    onSelection([&](QTextCursor& cursor) { pressed = formatting::toggleBold(cursor); });
    setPressed(QStringLiteral("Bold"), pressed);
    m_document->setModifiedMark(true);
}

void EditorPane::toggleItalic()
{
    if (refuseBodyChange())
        return;
    bool pressed = false;
    onSelection([&](QTextCursor& cursor) { pressed = formatting::toggleItalic(cursor); });
    setPressed(QStringLiteral("Itial"), pressed);
    m_document->setModifiedMark(true);
}

void EditorPane::toggleUnderline()
{
    if (refuseBodyChange())
        return;
    bool pressed = false;
    onSelection([&](QTextCursor& cursor) { pressed = formatting::toggleUnderline(cursor); });
    setPressed(QStringLiteral("uline"), pressed);
    m_document->setModifiedMark(true);
}

// The main part of the colour button always applies pure red, 255, 0, 0; other colours come from
// the menu's dialog.
void EditorPane::setRedColour()
{
    if (refuseBodyChange())
        return;
    onSelection([](QTextCursor& cursor) { formatting::setColor(cursor, QColor(255, 0, 0)); });
    m_document->setModifiedMark(true);
}

void EditorPane::StrikeThru()
{
    // The button takes the new strike-out state that the toggle returns.
    if (refuseBodyChange())
        return;
    bool pressed = false;
    onSelection([&](QTextCursor& cursor) { pressed = formatting::toggleStrikeOut(cursor); });
    setPressed(QStringLiteral("StrikeThru"), pressed);
}

// Alignment applies to the selection's paragraphs; the buttons are set directly and the keyboard
// goes back to the body.
void EditorPane::AlignLeft()
{
    if (refuseBodyChange())
        return;
    onSelection([](QTextCursor& cursor) { formatting::setAlignment(cursor, Alignment::Left); });
    setAlignmentButtons(int(Alignment::Left));
    m_editor->setFocus();
}

void EditorPane::AlignCenter()
{
    if (refuseBodyChange())
        return;
    onSelection([](QTextCursor& cursor) { formatting::setAlignment(cursor, Alignment::Center); });
    setAlignmentButtons(int(Alignment::Center));
    m_editor->setFocus();
}

void EditorPane::AlignRight()
{
    if (refuseBodyChange())
        return;
    onSelection([](QTextCursor& cursor) { formatting::setAlignment(cursor, Alignment::Right); });
    setAlignmentButtons(int(Alignment::Right));
    m_editor->setFocus();
}

void EditorPane::FormatUpperA()
{
    // The button is there, and does nothing.
}

void EditorPane::Bullet()
{
    if (refuseBodyChange())
        return;
    bool pressed = false;
    onSelection([&](QTextCursor& cursor) { pressed = formatting::toggleBullet(cursor); });
    setPressed(QStringLiteral("Bullet"), pressed);
}

void EditorPane::Insert_NO()
{
    if (refuseBodyChange())
        return;
    // Both numbers are always asked; a cancelled box gives no value, fails the number check and
    // shows the input message.
    const std::optional<QString> first = controls::inputBox(this, app::LS(Str::Msg_InputStartNumber), QString());
    const std::optional<QString> last = controls::inputBox(this, app::LS(Str::Msg_InputEndNumber), QString());
    bool firstOk = false;
    bool lastOk = false;
    // Text is trimmed before parsing, so " 12 " reads as 12; from 12 to 15 makes four numbered
    // lines.
    const qint64 from = first ? first->trimmed().toLongLong(&firstOk) : 0;
    const qint64 to = last ? last->trimmed().toLongLong(&lastOk) : 0;
    if (!firstOk || !lastOk) {
        informUser(this, app::LS(Str::Msg_InputNumber));
        return;
    }
    // A start above the end inserts nothing and says nothing.
    if (from > to)
        return;
    // Counted before they are made: an end number of a few more digits would make more text than memory holds.
    const QTextCursor caret = m_editor->textCursor();
    const QFont letters = caret.charFormat().font().resolve(m_editor->document()->defaultFont());
    if (const std::optional<BodyRefusal> refusal =
            refusalOf(bytesAfterInsert(caret, formatting::numberedLinesBytes(from, to)), letters)) {
        informUser(this, bodyRefusedText(*refusal, BodyChange::NumberedLines));
        return;
    }
    // In as a paste of them goes: held to the body's other limits, a part at a time when long, one undo step.
    m_bodyChange = BodyChange::NumberedLines;
    m_editor->insertPlainText(formatting::numberedLines(from, to));
    m_bodyChange = BodyChange::Paste;
}

void EditorPane::IncreaseIndent()
{
    if (refuseBodyChange())
        return;
    // One indent step to the right; DecreaseIndent below passes the same step negated.
    onSelection([](QTextCursor& cursor) { formatting::changeIndent(cursor, formatting::IndentStepTwips); });
}

void EditorPane::DecreaseIndent()
{
    if (refuseBodyChange())
        return;
    onSelection([](QTextCursor& cursor) { formatting::changeIndent(cursor, -formatting::IndentStepTwips); });
}

// ---- editor menu commands ----

void EditorPane::mnuImport()
{
    // Importing replaces the body, so it needs an open document in a writable library.
    if (refuseUnlessOpen() || refuseIfLibraryReadOnly())
        return;
    controls::FileDialogRequest request;
    request.mode = controls::FileDialogMode::OpenExisting;
    request.title = app::LS(Str::Dlg_SelectFile);
    request.folder = app::GetAppPath();
    request.filter = controls::toQtFileFilter(app::LS(Str::Dlg_FilterImport));
    const std::optional<QStringList> chosen = controls::dialogProvider().chooseFiles(this, request);
    // A cancelled dialog, an empty list or an empty first path ends the command quietly.
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return;
    // The busy pointer lasts only while the file is read.
    const auto read = [&] {
        const BusyPointer busy;
        return readImportFile(chosen->first());
    }();
    if (!read) {
        // The log keeps the reader's own error text, while the user is told in words chosen by the
        // kind of failure.
        reportFailure(this, QStringLiteral("Frm_Main\\mnuImport_Click"), read.errorText(), app::Err_FileAccess,
                      importFailedText(read.kind()));
        return;
    }
    if (read->tooLarge) {
        informUser(this, importFileTooLargeText(read->fileBytes));
        return;
    }
    // Nothing to import still sets the modified mark; a replacement that was refused or cancelled
    // returns before it.
    if (read->kind != Imported::Nothing) {
        m_bodyChange = BodyChange::Import;
        const bool replaced = m_editor->replaceWithFile(*read);
        m_bodyChange = BodyChange::Paste;
        if (!replaced)
            return;
    }
    m_document->setModifiedMark(true);
    // Shown after the body has been replaced, naming the encoding the reader guessed.
    if (read->encodingGuessed)
        informUser(this, encodingGuessedText(read->encoding));
}

void EditorPane::insertPicture(const QString& filter, const QString& location)
{
    if (refuseIfLibraryReadOnly())
        return;
    controls::FileDialogRequest request;
    request.mode = controls::FileDialogMode::OpenExisting;
    request.title = QStringLiteral("Select Picture...");
    request.folder = app::GetAppPath();
    request.filter = controls::toQtFileFilter(filter);
    const std::optional<QStringList> chosen = controls::dialogProvider().chooseFiles(this, request);
    // A cancelled dialog is logged under the common dialog's cancel number, as the program's other
    // pickers log it.
    if (!chosen || chosen->isEmpty()) {
        app::WriteErrorLog(location, QStringLiteral("Cancel was selected."), controls::epCmDlg::CancelErrorNumber);
        return;
    }
    const IntakeResult taken = [&] {
        BusyPointer busy;
        return m_editor->pictureIntake().fromFile(chosen->first());
    }();
    // Inserted as it is, leaving the clipboard to what the person copied.
    if (!taken)
        app::WriteErrorLog(location, taken.errorText(), 481);
    m_editor->setFocus();
    m_editor->insertPicture(taken);
}

void EditorPane::mnu_InsertPicture()
{
    if (refuseUnlessOpen())
        return;
    // The two picture commands differ only in the place name written to the error log.
    insertPicture(pictureFileFilter(), QStringLiteral("frm_main\\mnu_InsertPicture_Click"));
}

void EditorPane::Select_Img()
{
    insertPicture(pictureFileFilter(), QStringLiteral("Frm_Main\\Select_img"));
}

void EditorPane::mnuCopy()
{
    if (refuseUnlessOpen())
        return;
    m_editor->copy();
    m_document->setModifiedMark(true);
}

void EditorPane::mnuPaste()
{
    if (refuseUnlessOpen() || refuseIfLibraryReadOnly() || refuseIfLocked())
        return;
    m_editor->setFocus();
    // textRefused and longPasteCancelled set this flag if they run during insertContent; a paste
    // that was taken back leaves the mark alone.
    m_pasteTakenBack = false;
    m_editor->insertContent(QGuiApplication::clipboard()->mimeData());
    if (!m_pasteTakenBack)
        m_document->setModifiedMark(true);
}

void EditorPane::mnuCut()
{
    if (refuseUnlessOpen() || refuseIfLibraryReadOnly() || refuseIfLocked())
        return;
    m_editor->cut();
    m_document->setModifiedMark(true);
}

void EditorPane::mnuUndo()
{
    if (refuseUnlessOpen())
        return;
    Select_Undo();
}

void EditorPane::Select_Undo()
{
    // The undo goes through the editor's own history step.
    m_editor->takeStep(HistoryStep::Undo);
}

void EditorPane::mnuSelectAll()
{
    if (refuseUnlessOpen())
        return;
    m_editor->selectAll();
}

void EditorPane::mnuClearClipboard()
{
    // Clearing the clipboard disables Paste at once through the status refresh.
    QGuiApplication::clipboard()->clear();
    Show_Editor_Status();
}

void EditorPane::mnuGoto()
{
    if (refuseUnlessOpen())
        return;
    // A modal dialog on the stack, parented to the top-level window, working on the editor.
    frm_GoTo dialog(m_editor, window());
    dialog.exec();
}

void EditorPane::mnuSearchReplace()
{
    if (refuseUnlessOpen())
        return;
    // The find window is made once and reused; replacements in it ask refuseBodyChange, so
    // read-only and lock hold there too.
    if (!m_find) {
        m_find = new frm_Find(m_editor, window());
        m_find->setChangeRefusal([this] { return refuseBodyChange(); });
    }
    m_find->setReplaceLayout();
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void EditorPane::Mnu_Print()
{
    if (!m_document->isOpen())
        return;
    QPrinter& printer = controls::applicationPrinter();
    // A false return from the print setup means the user cancelled, and nothing prints.
    if (!controls::dialogProvider().printSetup(this, printer))
        return;
    bool finished = false;
    {
        // A long print (large pictures, many pages) shows the progress box, and Cancel stops it between pages.
        controls::LongJobDialog dialog(app::LS(Str::Msg_Processing), app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel), this);
        controls::LongJobProgress progress(dialog);
        BusyPointer busy;
        finished = printBody(*m_editor->document(), m_editor->textCursor(), printer, progress);
        dialog.finish();
    }
    if (!finished) {
        // Qt's printers cannot take back the pages drawn before; a file is not left holding part of the body.
        if (!printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        return;
    }
    // A print that completes can still leave the printer in its error state, which is reported and
    // logged.
    if (printer.printerState() == QPrinter::Error)
        reportFailure(this, QStringLiteral("Frm_Main\\Mnu_Print_Click"), app::LS(Str::Msg_PrinterError),
                      app::Err_FileAccess);
}

void EditorPane::Mnu_SaveAs()
{
    const std::optional<QStringList> chosen = controls::dialogProvider().chooseFiles(this, saveAsRequest());
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return;
    // The body is written to the chosen file; a failure shows its text in an information box
    // titled with the file access error number.
    const auto saved = saveBodyAs(*m_editor->document(), chosen->first());
    if (!saved)
        controls::msgBox(this, saved.errorText(), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         QString::number(app::Err_FileAccess));
}

void EditorPane::mnuFilePageSetup()
{
    // Both setup commands go through the hidden common dialog control.
    m_cmDlg->ShowPageSetup();
}

void EditorPane::mnuFilePrintSetup()
{
    m_cmDlg->ShowPrinter();
}

void EditorPane::mnuViewMode(int mode)
{
    std::optional<int> printerWidth;
    if (mode == View_Wysiwyg) {
        const QPrinter& printer = controls::applicationPrinter();
        // Without a printer of the system the toolkit still offers a PDF writer; it counts only once chosen.
        const bool usable = !printer.outputFileName().isEmpty() || !QPrinterInfo::availablePrinters().isEmpty();
        if (printer.isValid() && usable) {
            // The printed line: the page's printable width, at the screen's 96 pixels to the inch.
            const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Inch);
            // Inches times 96, rounded: a printable width of 6.5 inches gives 624 pixels, and 7.27
            // gives 698.
            printerWidth = int(paint.width() * 96.0 + 0.5);
        }
    }
    // Without a wrap for this mode the editor keeps its wrapping, yet the mode is still stored,
    // written and reported.
    if (const std::optional<Wrap> wrap = wrapForViewMode(mode, printerWidth)) {
        switch (wrap->kind) {
        case WrapKind::None: m_editor->setLineWrapMode(QTextEdit::NoWrap); break;
        case WrapKind::AtWindow: m_editor->setLineWrapMode(QTextEdit::WidgetWidth); break;
        case WrapKind::AtWidth:
            m_editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
            m_editor->setLineWrapColumnOrWidth(wrap->widthPixels);
            break;
        }
    }
    m_viewMode = mode;
    // Kept under section ViewMode, key ViewMode, as the mode's number; a failed write is only
    // logged.
    if (!app::WriteIni(QStringLiteral("ViewMode"), QStringLiteral("ViewMode"), QString::number(mode)).ok())
        app::WriteErrorLog(QStringLiteral("Frm_Main\\mnuViewMode_Click"), QStringLiteral("Config.ini was not written."),
                           app::Err_FileAccess);
    if (m_host)
        m_host->viewModeChanged(mode);
}

void EditorPane::Mnu_HRuler()
{
    m_hRulerVisible = !m_hRulerVisible;
    m_hRuler->setVisible(m_hRulerVisible);
    // Kept as "True" or "False" under section Page, key H_RULER; a failed write is logged and the
    // ruler still toggles.
    if (!app::WriteIni(QStringLiteral("Page"), QStringLiteral("H_RULER"),
                       m_hRulerVisible ? QStringLiteral("True") : QStringLiteral("False"))
             .ok())
        app::WriteErrorLog(QStringLiteral("Frm_Main\\Mnu_HRuler_Click"), QStringLiteral("Config.ini was not written."),
                           app::Err_FileAccess);
    if (m_host)
        m_host->horizontalRulerChanged(m_hRulerVisible);
}

void EditorPane::Mnu_Count()
{
    // Counting needs an open document and a word count panel already given to the pane.
    if (!m_document->isOpen() || !m_wordCount)
        return;
    m_wordCount->showCounts(countWords(wordCountText(*m_editor->document()), displayLineCount(*m_editor->document())));
}

// ---- font and colour dialogs ----

void EditorPane::Select_Font()
{
    // Only a selection can take a font; with none the command ends before the dialog.
    if (refuseBodyChange())
        return;
    QTextCursor cursor = m_editor->textCursor();
    if (!cursor.hasSelection())
        return;
    // Read before the font is applied, since afterwards the selection would no longer be mixed.
    const bool mixed = formatting::hasMixedFormat(cursor);
    const std::optional<controls::FontChoice> chosen =
        controls::dialogProvider().chooseFont(this, formatting::selectionFont(cursor), QString());
    if (!chosen)
        return;
    formatting::applyFont(cursor, chosen->font);
    m_editor->setTextCursor(cursor);
    if (mixed)
        m_document->setModifiedMark(true);
    // The status is redrawn because the new font may change bold, italic, underline and the font
    // boxes.
    Show_Editor_Status();
}

void EditorPane::Select_Color()
{
    if (refuseBodyChange())
        return;
    QTextCursor cursor = m_editor->textCursor();
    if (!cursor.hasSelection())
        return;
    // An empty QColor is the dialog's starting colour; a cancel gives no value and changes
    // nothing.
    const std::optional<QColor> chosen = controls::dialogProvider().chooseColor(this, {});
    if (!chosen)
        return;
    formatting::setColor(cursor, *chosen);
    m_editor->setTextCursor(cursor);
}

} // namespace documents
