#pragma once

#include <QList>
#include <QString>

namespace mainwindow {

// Every action the main window offers on its surfaces (menus, toolbar, ribbon, quick-access bar, tray, keys).
// Surfaces reach them through the dispatch tables; the command table binds each to its handler.
enum class Command : int {
    New,
    Save,
    SaveAs,
    ExportMenu, // the submenu holding the exports: it has a state, not a handler
    ExportHtm,
    ExportMht,
    ExportDoc,
    ExportChm,
    ExportExe,
    Delete,
    PageSetup,
    PrintSetup,
    Print,
    QuickFind,
    Exit,
    NodeRoot,
    NodeBigAdd,
    NodeBigMod,
    NodeBigDel,
    NodeSmallAdd,
    NodeSmallMod,
    NodeSmallDel,
    NodeModify,
    IconManager,
    AttachmentManager,
    EditClear,
    EditImport,
    InsertPicture,
    Copy,
    Paste,
    Cut,
    Undo,
    SelectAll,
    ClearClipboard,
    GoTo,
    SearchReplace,
    CommandToolbar,
    LeftPane,
    AttachmentFrame,
    HRuler,
    VRuler,
    ViewNormal,
    ViewWriting,
    ViewWysiwyg,
    ImportData,
    ExportData,
    CleanData,
    CompactData,
    CopyScreen,
    MouseDraw,
    WordCount,
    OnTopOption,  // item 0 of Mnu_S_Tool
    Transparency, // item 1
    LineWrap,     // item 2
    ReadOnly,     // item 3
    Settings,
    SettingsKeepTop, // the toolbar's settings key: leaves the topmost state alone
    OnTop,
    Update,
    MenuChinese, // the language items of the classic menu
    MenuEnglish,
    RibbonChinese, // the ribbon's language buttons
    RibbonEnglish,
    StyleBlack,
    StyleBlue,
    StyleSilver,
    Classic,
    Help,
    WebSite,
    Welcome,
    About,
    TrayShow,
    AttachInternal,
    AttachExternal,
    AttachExternalCurr,
    AttachExternalFiles,
    AttachExternalDir,
    AttachExternalWeb,
    Bold, // the editor's formatting of the body's selection
    Italic,
    Underline,
};
inline constexpr int CommandCount = int(Command::Underline) + 1;

// "New", "LineWrap": for messages and test output.
QString commandName(Command command);

// Whether the command changes the library (a save, a deletion, the categories, icons, attachments, an import,
// the maintenance jobs): none of them may run on a library open to be read only.
bool changesTheLibrary(Command command);

// One entry of a classic menu. A separator has an empty object name.
struct MenuItemDef
{
    QString objectName; // also the string-table key: Cap_Frm_Main_ + objectName
    Command command{};  // none for a submenu or separator
    QString shortcut;   // QKeySequence text: "Ctrl+N", "F1"
    bool checkable = false;
    bool checked = false; // when the menu is built
    bool visible = true;
    bool enabled = true;        // when the menu is built, before any state routine ran
    QList<MenuItemDef> submenu; // items of a submenu heading
    QString captionField;       // when not Cap_Frm_Main_ + objectName; "-" keeps the text it was built with
    QString tag;                // the item's Tag: the language of a language item

    bool isSeparator() const { return objectName.isEmpty(); }
    bool isSubmenu() const { return !submenu.isEmpty(); }
};

struct MenuDef
{
    QString objectName; // "Mnu_file"
    QList<MenuItemDef> items;
};

// The nine top menus of the classic mode, in their order.
const QList<MenuDef>& mainMenus();
// The popup of the notification-area icon.
const MenuDef& trayMenu();
// The popup of the attachment frame's add button.
const MenuDef& attachmentAddMenu();

// Keys that run a command of their own, without a menu item that carries them (QKeySequence text).
struct CommandKey
{
    QString key;
    Command command{};
};
const QList<CommandKey>& commandKeys();

// The buttons of the floating command toolbar Tlb_Command, in order: key and the picture number in the main
// window's image list.
struct ToolbarButtonDef
{
    QString key;
    int picture = 0;
};
const QList<ToolbarButtonDef>& toolbarButtons();

} // namespace mainwindow
