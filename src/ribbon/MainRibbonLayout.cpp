/*
 * Holds the main window's ribbon as constant data and replays it onto a TavoRibbon. makeTabs and
 * makeTopButtons build the tab tree and the quick-access list, each once, into function-local
 * statics returned by mainRibbonTabs and mainRibbonTopButtons. buildMainRibbon resets the ribbon
 * and sets its tooltip and names. It then walks those lists: each tab, then all its categories,
 * then their buttons, and finally the top buttons, followed by Refresh. Texts come from the
 * caller's FieldText, and the first call the ribbon refuses ends the build with that result, so
 * Refresh is not reached.
 */
#include "ribbon/MainRibbonLayout.h"

#include "ribbon/TavoRibbon.h"

#include "platform/base/AccessKeys.h"

namespace ribbon {

namespace {

// The id and the field are passed separately because they can differ (mnuViewMode0 reads
// mnuViewMode_0). The field gains the Cap_Frm_Main_ prefix: button("Mnu_New", "Mnu_New", 2) gives
// caption field Cap_Frm_Main_Mnu_New and picture 2. Without a picture argument, the button gets
// number 15 of the host image list.
MainRibbonButton button(const char* id, const char* field, int picture = 15)
{
    return {QString::fromLatin1(id), QStringLiteral("Cap_Frm_Main_") + QLatin1String(field), picture};
}

// A null field gives an empty captionField, which buildMainRibbon turns into an empty caption
// without consulting the string table.
MainRibbonCategory category(const char* id, const char* field, QList<MainRibbonButton> buttons)
{
    return {QString::fromLatin1(id), field ? QStringLiteral("Cap_Frm_Main_") + QLatin1String(field) : QString(),
            std::move(buttons)};
}

// The append order is the tabs' order on screen, and within each tab the category and button order
// is kept too, since buildMainRibbon adds them in sequence.
QList<MainRibbonTab> makeTabs()
{
    QList<MainRibbonTab> tabs;
    tabs.append({QStringLiteral("Mnu_file"),
                 QStringLiteral("Cap_Frm_Main_Mnu_file"),
                 {
                     category("Mnu_file1", "Ribbon_Mnu_file1",
                              {button("Mnu_New", "Mnu_New", 2), button("Mnu_Save", "Mnu_Save", 3),
                               button("Mnu_SaveAs", "Mnu_SaveAs", 4), button("Mnu_Delete", "Mnu_Delete", 6)}),
                     category("Mnu_file2", "Ribbon_Mnu_file2",
                              {button("Mnu_Export_Htm", "Mnu_Export_Htm"), button("Mnu_Export_Mht", "Mnu_Export_Mht"),
                               button("Mnu_Export_Doc", "Mnu_Export_Doc"), button("Mnu_Export_Exe", "Mnu_Export_Exe")}),
                     category("Mnu_file3", "Ribbon_Mnu_file3",
                              {button("mnuFilePageSetup", "mnuFilePageSetup"),
                               button("mnuFilePrintSetup", "mnuFilePrintSetup")}),
                     category("Mnu_file4", nullptr,
                              {button("Mnu_Print", "Mnu_Print", 5), button("Mnu_S_Find", "Mnu_S_Find", 7)}),
                     category("Mnu_file5", "Mnu_Exit", {button("Mnu_Exit", "Mnu_Exit", 6)}),
                 }});
    tabs.append(
        {QStringLiteral("Mnu_Node"),
         QStringLiteral("Cap_Frm_Main_Mnu_Node"),
         {
             category("Mnu_node1", "Mnu_Node_root", {button("Mnu_Node_Root", "Mnu_Node_root")}),
             category("Mnu_node2", "Ribbon_Mnu_node2",
                      {button("Mnu_Node_BigAdd", "Mnu_Node_BigAdd"), button("Mnu_Node_BigMod", "Mnu_Node_BigMod"),
                       button("Mnu_Node_BigDel", "Mnu_Node_BigDel")}),
             category("Mnu_node3", "Ribbon_Mnu_node3",
                      {button("Mnu_Node_SmallAdd", "Mnu_Node_SmallAdd"),
                       button("Mnu_Node_SmallMod", "Mnu_Node_SmallMod"),
                       button("Mnu_Node_SmallDel", "Mnu_Node_SmallDel")}),
             category("Mnu_node4", "Mnu_Node_Modify", {button("Mnu_Node_Modify", "Mnu_Node_Modify")}),
             category("Mnu_node5", "RenIcon", {button("RenIcon", "RenIcon")}),
         }});
    tabs.append({QStringLiteral("mnuAddOnFile"),
                 QStringLiteral("Cap_Frm_Main_mnuAddOnFile"),
                 {category("mnuAddOnFile1", "mnuAddOnFile", {button("Mnu_attach", "Mnu_attach")})}});
    tabs.append({QStringLiteral("mnuEdit"),
                 QStringLiteral("Cap_Frm_Main_mnuEdit"),
                 {
                     category("mnuEdit1", nullptr,
                              {button("mnuIni", "mnuIni"), button("mnuImport", "mnuImport"),
                               button("mnu_InsertPicture", "mnu_InsertPicture")}),
                     category("mnuEdit2", nullptr,
                              {button("mnuCopy", "mnuCopy"), button("mnuPaste", "mnuPaste"), button("mnuCut", "mnuCut"),
                               button("mnuUndo", "mnuUndo"), button("mnuSelectAll", "mnuSelectAll")}),
                     category("mnuEdit3", nullptr, {button("mnuClearClipboard", "mnuClearClipboard")}),
                     category("mnuEdit4", nullptr, {button("mnuGoto", "mnuGoto")}),
                     category("mnuEdit5", nullptr, {button("mnuSearchReplace", "mnuSearchReplace")}),
                 }});
    // Its first category has neither caption nor buttons, yet it is still added to the tab like
    // any other.
    tabs.append({QStringLiteral("Mnu_View"),
                 QStringLiteral("Cap_Frm_Main_Mnu_View"),
                 {
                     category("Mnu_View1", nullptr, {}),
                     category("Mnu_View2", "Ribbon_Mnu_View2",
                              {button("mnuCommTool", "mnuCommTool"), button("mnuLeftTool", "mnuLeftTool"),
                               button("mnuFile", "mnuFile"), button("Mnu_HRuler", "Mnu_HRuler"),
                               button("Mnu_VRuler", "Mnu_VRuler")}),
                     category("Mnu_View3", "Ribbon_Mnu_View3",
                              {button("mnuViewMode0", "mnuViewMode_0"), button("mnuViewMode1", "mnuViewMode_1"),
                               button("mnuViewMode2", "mnuViewMode_2")}),
                 }});
    tabs.append({QStringLiteral("Mnu_Tool"),
                 QStringLiteral("Cap_Frm_Main_Mnu_Tool"),
                 {
                     category("Mnu_Tool1", "Ribbon_Mnu_Tool1",
                              {button("Mnu_D_AddIn", "Mnu_D_AddIn"), button("Mnu_D_AddOut", "Mnu_D_AddOut"),
                               button("mnu_clean_data", "mnu_clean_data"), button("mnuComp", "mnuComp")}),
                     category("Mnu_Tool2", nullptr,
                              {button("Mnu_CopyScreen", "Mnu_CopyScreen"), button("Mnu_MouseDraw", "Mnu_MouseDraw")}),
                     category("Mnu_Tool3", nullptr, {button("Mnu_Count", "Mnu_Count")}),
                 }});
    tabs.append({QStringLiteral("Mnu_DataBase"),
                 QStringLiteral("Cap_Frm_Main_Mnu_DataBase"),
                 {
                     category("Mnu_DataBase1", nullptr,
                              {button("Mnu_S_Tool1", "Mnu_S_Tool_1"), button("Mnu_S_Tool2", "Mnu_S_Tool_2"),
                               button("Mnu_S_Tool3", "Mnu_S_Tool_3")}),
                     category("Mnu_DataBase2", nullptr, {button("Mnu_OnTop", "Mnu_OnTop")}),
                     category("Mnu_DataBase3", nullptr, {button("Mnu_D_Update", "Mnu_D_Update", 37)}),
                     category("Mnu_DataBase4", nullptr, {button("Mnu_S_Config", "Mnu_S_Config", 34)}),
                 }});
    // The language ids count from 0 while their fields count from 1, so each id must stay paired
    // with its own field here.
    tabs.append({QStringLiteral("Mnu_Langue"),
                 QStringLiteral("Cap_Frm_Main_Mnu_Langue"),
                 {
                     category("Mnu_Langue1", "Ribbon_Mnu_Langue1",
                              {button("mnLanguage0", "mnLanguage_1"), button("mnLanguage1", "mnLanguage_2")}),
                     category("Mnu_Langue2", "Ribbon_Mnu_Langue2",
                              {button("Style_Black", "style_black"), button("Style_Blue", "style_blue"),
                               button("Style_Silver", "style_Silver"), button("Classic", "Ribbon_Classic")}),
                 }});
    tabs.append({QStringLiteral("Mnu_Help"),
                 QStringLiteral("Cap_Frm_Main_Mnu_Help"),
                 {
                     category("Mnu_Help1", nullptr, {button("m_help", "m_help")}),
                     category("Mnu_Help2", nullptr, {button("Mnu_idea", "Mnu_idea")}),
                     category("Mnu_Help3", nullptr, {button("Mnu_H_Spland", "Mnu_H_Spland")}),
                     category("Mnu_Help4", nullptr, {button("Mnu_H_About", "Mnu_H_About")}),
                 }});
    return tabs;
}

// Quick-access buttons use their id for the field as well: "Find" reads
// Cap_Frm_Main_Tlb_Command_Find. Every picture number is given explicitly, so none falls back to
// the struct's 0.
QList<MainRibbonTopButton> makeTopButtons()
{
    const auto top = [](const char* id, int picture) {
        return MainRibbonTopButton{QString::fromLatin1(id),
                                   QStringLiteral("Cap_Frm_Main_Tlb_Command_") + QLatin1String(id), picture};
    };
    return {top("AddCode", 2), top("SaveCode", 3), top("SaveAs", 4),  top("PriCode", 5),
            top("DelCode", 6), top("Find", 7),     top("RenFile", 8), top("RenConf", 9)};
}

} // namespace

// Built on the first call only; C++ makes that initialisation thread-safe, and the reference stays
// valid for the rest of the program.
const QList<MainRibbonTab>& mainRibbonTabs()
{
    static const QList<MainRibbonTab> tabs = makeTabs();
    return tabs;
}

// Same one-time construction as the tabs.
const QList<MainRibbonTopButton>& mainRibbonTopButtons()
{
    static const QList<MainRibbonTopButton> buttons = makeTopButtons();
    return buttons;
}

RibbonResult buildMainRibbon(TavoRibbon& ribbon, const FieldText& text)
{
    // An empty field answers an empty text without calling the string table; this is how
    // categories built with a null field show no caption.
    const auto textOf = [&text](const QString& field) { return field.isEmpty() ? QString() : text(field); };
    // Emptying first makes a second call rebuild the layout rather than add to the one already
    // there.
    ribbon.ReSet();
    ribbon.AddCustomToolTip(text(u"Tip_Frm_Main_Ribbon"));
    // The application button shows only the logo; it runs the suggestion command, and is named after it.
    GlyphNames names = ribbon.glyphNames();
    names.application = base::spokenCaption(text(u"Cap_Frm_Main_Mnu_idea"));
    ribbon.setGlyphNames(names);
    // Its own name: the window's title, which it shows, would not tell a screen reader what it is.
    ribbon.setAccessibleName(base::spokenCaption(text(u"Str_Ribbon")));
    for (const MainRibbonTab& tab : mainRibbonTabs()) {
        // A refused call is returned as it stands; the tabs and categories added before it stay in
        // the ribbon.
        if (auto added = ribbon.AddTab(tab.id, textOf(tab.captionField)); !added)
            return added;
        // The tab's categories are all added before any of its buttons, so each AddButton below
        // names a category that is already present.
        for (const MainRibbonCategory& cat : tab.categories) {
            if (auto added = ribbon.AddCat(cat.id, tab.id, textOf(cat.captionField), false); !added)
                return added;
        }
        for (const MainRibbonCategory& cat : tab.categories) {
            for (const MainRibbonButton& button : cat.buttons) {
                const QString caption = textOf(button.captionField);
                // The caption doubles as the tooltip, which is why the same string appears twice
                // in the call.
                if (auto added = ribbon.AddButton(button.id, cat.id, caption, button.picture, false, caption); !added)
                    return added;
            }
        }
    }
    for (const MainRibbonTopButton& top : mainRibbonTopButtons()) {
        // The id is passed twice: once as the button's id and once as its caption, as the header
        // describes.
        if (auto added = ribbon.AddTopButton(top.id, top.id, textOf(top.toolTipField), top.picture); !added)
            return added;
    }
    // Reached only when every call above succeeded.
    ribbon.Refresh();
    return {};
}

} // namespace ribbon
