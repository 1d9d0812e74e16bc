/*
 * Maps the keys reported by ribbon buttons, quick-access buttons and the floating command toolbar
 * to Command values, using one static table per surface, and maps commands back to keys.
 * dispatchKey scans a table from key to command when a click arrives. ribbonStateId,
 * quickAccessStateId and toolbarStateKey scan the same tables from command to key, so a command's
 * state is shown under the key that runs it. Each table is built on first use and lives for the
 * rest of the program.
 */
#include "mainwindow/core/Dispatch.h"

namespace mainwindow {

namespace {

// Builds one table row. The keys are ASCII literals, so the Latin-1 conversion keeps them exactly
// as written.
DispatchEntry row(const char* key, Command command)
{
    return DispatchEntry{QString::fromLatin1(key), command};
}

// This reverse lookup serves the state-id functions, and the first row holding `command` wins. For
// example, AttachmentManager appears in the ribbon table under both "Mnu_Attach" and "Mnu_attach",
// so the result is "Mnu_Attach". An empty QString means the table has no row for the command.
QString firstKeyOf(const QList<DispatchEntry>& table, Command command)
{
    for (const DispatchEntry& entry : table) {
        if (entry.command == command)
            return entry.key;
    }
    return QString();
}

} // namespace

const QList<DispatchEntry>& ribbonDispatchTable()
{
    using C = Command;
    // A function-local static is built once on the first call, so the returned reference stays
    // valid. Row order matters only where a command repeats, because firstKeyOf takes the earliest
    // row.
    static const QList<DispatchEntry> table = {
        row("Mnu_New", C::New),
        row("Mnu_Save", C::Save),
        row("Mnu_SaveAs", C::SaveAs),
        row("Mnu_Export_Htm", C::ExportHtm),
        row("Mnu_Export_Mht", C::ExportMht),
        row("Mnu_Export_Doc", C::ExportDoc),
        row("Mnu_Export_Chm", C::ExportChm),
        row("Mnu_Export_Exe", C::ExportExe),
        row("Mnu_Delete", C::Delete),
        row("mnuFilePageSetup", C::PageSetup),
        row("mnuFilePrintSetup", C::PrintSetup),
        row("Mnu_Print", C::Print),
        row("Mnu_S_Find", C::QuickFind),
        row("Mnu_Exit", C::Exit),
        row("Mnu_Node_Root", C::NodeRoot),
        row("Mnu_Node_BigAdd", C::NodeBigAdd),
        row("Mnu_Node_BigMod", C::NodeBigMod),
        row("Mnu_Node_BigDel", C::NodeBigDel),
        row("Mnu_Node_SmallAdd", C::NodeSmallAdd),
        row("Mnu_Node_SmallMod", C::NodeSmallMod),
        row("Mnu_Node_SmallDel", C::NodeSmallDel),
        row("Mnu_Node_Modify", C::NodeModify),
        row("RenIcon", C::IconManager),
        row("Mnu_Attach", C::AttachmentManager),
        row("mnuIni", C::EditClear),
        row("mnuImport", C::EditImport),
        row("mnu_InsertPicture", C::InsertPicture),
        row("mnuCopy", C::Copy),
        row("mnuPaste", C::Paste),
        row("mnuCut", C::Cut),
        row("mnuUndo", C::Undo),
        row("mnuSelectAll", C::SelectAll),
        row("mnuClearClipboard", C::ClearClipboard),
        row("mnuGoto", C::GoTo),
        row("mnuSearchReplace", C::SearchReplace),
        row("mnuCommTool", C::CommandToolbar),
        row("mnuLeftTool", C::LeftPane),
        row("mnuFile", C::AttachmentFrame),
        row("Mnu_HRuler", C::HRuler),
        row("Mnu_VRuler", C::VRuler),
        row("mnuViewMode0", C::ViewNormal),
        row("mnuViewMode1", C::ViewWriting),
        row("mnuViewMode2", C::ViewWysiwyg),
        row("Mnu_D_AddIn", C::ImportData),
        row("Mnu_attach", C::AttachmentManager),
        row("Mnu_D_AddOut", C::ExportData),
        row("mnu_clean_data", C::CleanData),
        row("mnuComp", C::CompactData),
        row("Mnu_CopyScreen", C::CopyScreen),
        row("Mnu_MouseDraw", C::MouseDraw),
        row("Mnu_Count", C::WordCount),
        row("Mnu_S_Tool0", C::OnTopOption),
        row("Mnu_S_Tool1", C::Transparency),
        row("Mnu_S_Tool2", C::LineWrap),
        row("Mnu_S_Tool3", C::ReadOnly),
        row("Mnu_S_Config", C::Settings),
        row("Mnu_OnTop", C::OnTop),
        row("Mnu_D_Update", C::Update),
        row("mnLanguage0", C::RibbonChinese),
        row("mnLanguage1", C::RibbonEnglish),
        row("Style_Black", C::StyleBlack),
        row("Style_Blue", C::StyleBlue),
        row("Style_Silver", C::StyleSilver),
        row("Classic", C::Classic),
        row("m_help", C::Help),
        row("Mnu_idea", C::WebSite),
        row("Mnu_H_Spland", C::Welcome),
        row("Mnu_H_About", C::About),
    };
    return table;
}

const QList<DispatchEntry>& quickAccessDispatchTable()
{
    using C = Command;
    // Every key here also appears in toolbarDispatchTable, but "RenConf" runs Settings here and
    // SettingsKeepTop there. A key's command therefore depends on which table the caller passes.
    static const QList<DispatchEntry> table = {
        row("AddCode", C::New),
        row("SaveCode", C::Save),
        row("SaveAs", C::SaveAs),
        row("PriCode", C::Print),
        row("DelCode", C::Delete),
        row("Find", C::QuickFind),
        row("RenFile", C::AttachmentManager),
        row("RenConf", C::Settings),
    };
    return table;
}

const QList<DispatchEntry>& toolbarDispatchTable()
{
    using C = Command;
    static const QList<DispatchEntry> table = {
        row("AddCode", C::New),
        row("SaveCode", C::Save),
        row("SaveAs", C::SaveAs),
        row("DelCode", C::Delete),
        row("PriCode", C::Print),
        row("Find", C::QuickFind),
        row("RenFile", C::AttachmentManager),
        row("RenConf", C::SettingsKeepTop),
        row("RenHelp", C::Help),
        row("oska", C::WebSite),
    };
    return table;
}

// Linear scan with exact QString equality. A key repeated within a table would dispatch its first
// row. An unknown key, including the empty string, gives std::nullopt.
std::optional<Command> dispatchKey(const QList<DispatchEntry>& table, const QString& key)
{
    for (const DispatchEntry& entry : table) {
        if (entry.key == key)
            return entry.command;
    }
    return std::nullopt;
}

QString ribbonStateId(Command command)
{
    // ExportMenu has no row in the ribbon table, so without this case its id would come back
    // empty.
    if (command == Command::ExportMenu)
        return QStringLiteral("Mnu_Export");
    return firstKeyOf(ribbonDispatchTable(), command);
}

QString quickAccessStateId(Command command)
{
    return firstKeyOf(quickAccessDispatchTable(), command);
}

QString toolbarStateKey(Command command)
{
    return firstKeyOf(toolbarDispatchTable(), command);
}

} // namespace mainwindow
