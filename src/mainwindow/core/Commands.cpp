/*
 * Describes each main-window command in one place: its name, whether it changes the library, and
 * the fixed layouts of the classic menus, tray menu, attachment add menu, command keys and toolbar
 * buttons. The layouts are built by small helpers into MenuItemDef trees and kept in
 * function-local statics. Each is built on first use, and the same object is returned after. Menus
 * name their commands only by enum value and leave handlers and enabled states to the command
 * table.
 */
#include "mainwindow/core/Commands.h"

#include <array>

namespace mainwindow {

namespace {

// Read by the enum's integer value, so the names must stay in the enum's order and count; a
// command inserted in the enum needs its name at the same place, or commandName reports a
// neighbour's name.
constexpr std::array<const char*, CommandCount> Names = {
    "New",
    "Save",
    "SaveAs",
    "ExportMenu",
    "ExportHtm",
    "ExportMht",
    "ExportDoc",
    "ExportChm",
    "ExportExe",
    "Delete",
    "PageSetup",
    "PrintSetup",
    "Print",
    "QuickFind",
    "Exit",
    "NodeRoot",
    "NodeBigAdd",
    "NodeBigMod",
    "NodeBigDel",
    "NodeSmallAdd",
    "NodeSmallMod",
    "NodeSmallDel",
    "NodeModify",
    "IconManager",
    "AttachmentManager",
    "EditClear",
    "EditImport",
    "InsertPicture",
    "Copy",
    "Paste",
    "Cut",
    "Undo",
    "SelectAll",
    "ClearClipboard",
    "GoTo",
    "SearchReplace",
    "CommandToolbar",
    "LeftPane",
    "AttachmentFrame",
    "HRuler",
    "VRuler",
    "ViewNormal",
    "ViewWriting",
    "ViewWysiwyg",
    "ImportData",
    "ExportData",
    "CleanData",
    "CompactData",
    "CopyScreen",
    "MouseDraw",
    "WordCount",
    "OnTopOption",
    "Transparency",
    "LineWrap",
    "ReadOnly",
    "Settings",
    "SettingsKeepTop",
    "OnTop",
    "Update",
    "MenuChinese",
    "MenuEnglish",
    "RibbonChinese",
    "RibbonEnglish",
    "StyleBlack",
    "StyleBlue",
    "StyleSilver",
    "Classic",
    "Help",
    "WebSite",
    "Welcome",
    "About",
    "TrayShow",
    "AttachInternal",
    "AttachExternal",
    "AttachExternalCurr",
    "AttachExternalFiles",
    "AttachExternalDir",
    "AttachExternalWeb",
    "Bold",
    "Italic",
    "Underline",
};

// An empty shortcut means no key. Every other field keeps MenuItemDef's defaults, so the item is
// visible, enabled and not checkable.
MenuItemDef item(const char* name, Command command, const char* shortcut = "")
{
    MenuItemDef def;
    def.objectName = QString::fromLatin1(name);
    def.command = command;
    def.shortcut = QString::fromLatin1(shortcut);
    return def;
}

MenuItemDef check(const char* name, Command command, bool checked)
{
    // Built on item with no shortcut, so a checkable item never carries a key.
    MenuItemDef def = item(name, command);
    def.checkable = true;
    def.checked = checked;
    return def;
}

MenuItemDef separator()
{
    // A default item has an empty object name, which isSeparator reads as a separator.
    return MenuItemDef{};
}

MenuItemDef submenu(const char* name, QList<MenuItemDef> items)
{
    // command stays Command{}, the first enumerator New, so callers must test isSubmenu rather
    // than the command.
    MenuItemDef def;
    def.objectName = QString::fromLatin1(name);
    def.submenu = std::move(items);
    return def;
}

QList<MenuDef> buildMainMenus()
{
    using C = Command;
    // Kept in the menu but hidden and disabled, so Mnu_S_Tool_1 still sits between items 0 and 2
    // of its group.
    MenuItemDef transparency = check("Mnu_S_Tool_1", C::Transparency, false);
    transparency.visible = false;
    transparency.enabled = false;
    // The language items take their captions from the language menu's own step, not from Load_Lang.
    MenuItemDef chinese = check("mnLanguage_1", C::MenuChinese, false);
    chinese.captionField = QStringLiteral("-");
    chinese.tag = QStringLiteral("GB2312");
    MenuItemDef english = check("mnLanguage_2", C::MenuEnglish, false);
    english.captionField = QStringLiteral("-");
    english.tag = QStringLiteral("ENGLISH");

    // The order of this list is the order of the menu bar. separator() entries split groups inside
    // a menu, and the export and print-setup submenus nest their own items.
    return {
        {QStringLiteral("Mnu_file"),
         {item("Mnu_New", C::New, "Ctrl+N"), item("Mnu_Save", C::Save, "Ctrl+S"),
          item("Mnu_SaveAs", C::SaveAs, "Ctrl+W"), separator(),
          submenu("Mnu_Export", {item("Mnu_Export_Htm", C::ExportHtm), item("Mnu_Export_Mht", C::ExportMht),
                                 item("Mnu_Export_Doc", C::ExportDoc), item("Mnu_Export_Chm", C::ExportChm),
                                 item("Mnu_Export_Exe", C::ExportExe)}),
          separator(), item("Mnu_Delete", C::Delete), separator(),
          submenu("Mnu_print_setup",
                  {item("mnuFilePageSetup", C::PageSetup), item("mnuFilePrintSetup", C::PrintSetup)}),
          item("Mnu_Print", C::Print, "Ctrl+P"), separator(), item("Mnu_S_Find", C::QuickFind, "Ctrl+F"), separator(),
          item("Mnu_Exit", C::Exit, "Ctrl+Q")}},
        {QStringLiteral("Mnu_Node"),
         {item("Mnu_Node_root", C::NodeRoot), separator(), item("Mnu_Node_BigAdd", C::NodeBigAdd),
          item("Mnu_Node_BigMod", C::NodeBigMod), item("Mnu_Node_BigDel", C::NodeBigDel), separator(),
          item("Mnu_Node_SmallAdd", C::NodeSmallAdd), item("Mnu_Node_SmallMod", C::NodeSmallMod),
          item("Mnu_Node_SmallDel", C::NodeSmallDel), separator(), item("Mnu_Node_Modify", C::NodeModify), separator(),
          item("RenIcon", C::IconManager)}},
        {QStringLiteral("mnuAddOnFile"), {item("Mnu_attach", C::AttachmentManager, "F6")}},
        {QStringLiteral("mnuEdit"),
         {item("mnuIni", C::EditClear), item("mnuImport", C::EditImport), item("mnu_InsertPicture", C::InsertPicture),
          separator(), item("mnuCopy", C::Copy), item("mnuPaste", C::Paste), item("mnuCut", C::Cut),
          item("mnuUndo", C::Undo), item("mnuSelectAll", C::SelectAll), separator(),
          item("mnuClearClipboard", C::ClearClipboard), separator(), item("mnuGoto", C::GoTo, "Ctrl+G"),
          item("mnuSearchReplace", C::SearchReplace, "Ctrl+H")}},
        {QStringLiteral("Mnu_View"),
         {check("mnuCommTool", C::CommandToolbar, true), check("mnuLeftTool", C::LeftPane, true),
          check("mnuFile", C::AttachmentFrame, true), separator(), check("Mnu_HRuler", C::HRuler, true),
          check("Mnu_VRuler", C::VRuler, true), separator(), check("mnuViewMode_0", C::ViewNormal, false),
          check("mnuViewMode_1", C::ViewWriting, false), check("mnuViewMode_2", C::ViewWysiwyg, false)}},
        {QStringLiteral("Mnu_Tool"),
         {item("Mnu_D_AddIn", C::ImportData), item("Mnu_D_AddOut", C::ExportData), separator(),
          item("mnu_clean_data", C::CleanData), item("mnuComp", C::CompactData, "Ctrl+Y"), separator(),
          item("Mnu_CopyScreen", C::CopyScreen, "F9"), item("Mnu_MouseDraw", C::MouseDraw, "F12"), separator(),
          item("Mnu_Count", C::WordCount)}},
        {QStringLiteral("Mnu_DataBase"),
         {check("Mnu_S_Tool_0", C::OnTopOption, false), transparency, check("Mnu_S_Tool_2", C::LineWrap, true),
          check("Mnu_S_Tool_3", C::ReadOnly, false), separator(), item("Mnu_S_Config", C::Settings, "Ctrl+R"),
          check("Mnu_OnTop", C::OnTop, true), separator(), item("Mnu_D_Update", C::Update)}},
        {QStringLiteral("Mnu_Langue"),
         {separator(), chinese, english, separator(), item("style_black", C::StyleBlack),
          item("style_blue", C::StyleBlue), item("style_Silver", C::StyleSilver)}},
        {QStringLiteral("Mnu_Help"),
         {item("m_help", C::Help, "F1"), item("Mnu_idea", C::WebSite), separator(), item("Mnu_H_Spland", C::Welcome),
          item("Mnu_H_About", C::About)}},
    };
}

} // namespace

QString commandName(Command command)
{
    const int index = int(command);
    // An out-of-range value, such as an integer cast to Command, gives "?" instead of reading past
    // the table.
    if (index < 0 || index >= CommandCount)
        return QStringLiteral("?");
    return QString::fromLatin1(Names[std::size_t(index)]);
}

// Only the listed commands return true; New, SaveAs, the exports, ExportData and every view and
// edit command fall through to false.
bool changesTheLibrary(Command command)
{
    switch (command) {
    case Command::Save:
    case Command::Delete:
    case Command::NodeRoot:
    case Command::NodeBigAdd:
    case Command::NodeBigMod:
    case Command::NodeBigDel:
    case Command::NodeSmallAdd:
    case Command::NodeSmallMod:
    case Command::NodeSmallDel:
    case Command::NodeModify:
    case Command::IconManager:
    case Command::ImportData:
    case Command::CleanData:
    case Command::CompactData:
    case Command::AttachInternal:
    case Command::AttachExternal:
    case Command::AttachExternalCurr:
    case Command::AttachExternalFiles:
    case Command::AttachExternalDir:
    case Command::AttachExternalWeb: return true;
    default: return false;
    }
}

const QList<MenuDef>& mainMenus()
{
    // Built on the first call; later calls return the same list.
    static const QList<MenuDef> menus = buildMainMenus();
    return menus;
}

// The tray reuses QuickFind and Exit, so they run through the same command-table entries as the
// file menu's items.
const MenuDef& trayMenu()
{
    static const MenuDef menu{QStringLiteral("mnuTray"),
                              {item("mnuTrayFind", Command::QuickFind), separator(),
                               item("mnuTrayShow", Command::TrayShow), item("mnuTrayClose", Command::Exit)}};
    return menu;
}

// Each of the six entries carries one of the Attach commands, and changesTheLibrary counts every
// one of them.
const MenuDef& attachmentAddMenu()
{
    static const MenuDef menu{
        QStringLiteral("mnu_FileAdd"),
        {item("mnuFileAdd", Command::AttachInternal), item("mnuFile_Path", Command::AttachExternal),
         item("mnuFile_Path_Curr", Command::AttachExternalCurr), item("Mnu_Out_Files", Command::AttachExternalFiles),
         item("Mnu_Out_Direct", Command::AttachExternalDir), item("Mnu_Out_Web", Command::AttachExternalWeb)}};
    return menu;
}

// No menu item carries these three commands, and CommandStates::isOn reads Save's flag for them,
// so they are on only while a document is in the editor.
const QList<CommandKey>& commandKeys()
{
    // The keys every rich-text editor honours; the editor's tool rows carry the same commands.
    static const QList<CommandKey> keys = {
        {QStringLiteral("Ctrl+B"), Command::Bold},
        {QStringLiteral("Ctrl+I"), Command::Italic},
        {QStringLiteral("Ctrl+U"), Command::Underline},
    };
    return keys;
}

// The keys must match the toolbar's button keys. Pictures 2 to 9 follow the button order, and the
// last two sit further along the image list.
const QList<ToolbarButtonDef>& toolbarButtons()
{
    // Pictures of the main window's image list: the ribbon's quick-access pictures where one exists, a question
    // mark for help, the gear for settings and the globe for the web site.
    static const QList<ToolbarButtonDef> buttons = {
        {QStringLiteral("AddCode"), 2}, {QStringLiteral("SaveCode"), 3}, {QStringLiteral("SaveAs"), 4},
        {QStringLiteral("PriCode"), 5}, {QStringLiteral("DelCode"), 6},  {QStringLiteral("Find"), 7},
        {QStringLiteral("RenFile"), 8}, {QStringLiteral("RenHelp"), 9},  {QStringLiteral("RenConf"), 34},
        {QStringLiteral("oska"), 37},
    };
    return buttons;
}

} // namespace mainwindow
