/*
 * Builds one table of every Config.ini key, indexed by ConfigId. Each row gives the key's section,
 * name and type, its first-run default, its start test and test order, its repair value and the
 * spelling a repair writes. configKeyRule in the header indexes this table directly by the enum
 * value, so the compile-time check below requires row i to carry id i. Defaults are either fixed
 * texts or functions such as now. ConfigDefault::value turns either kind into text when it is
 * needed.
 */
#include "app/core/ConfigKeys.h"

#include "app/core/Settings.h"

namespace app {

namespace {

// Used as a computed default, so COB_UPDATE_DATE gets the time at which a default is written, not
// a time fixed when the table is built.
QString now()
{
    return FormatConfigDateTime(QDateTime::currentDateTime());
}

using T = ConfigType;
using Test = ConfigTest;

// The four Page switches have no first-run value: the repairs give each "TRUE", one per pass.
constexpr ConfigKeyTable kTable = {{
    // id, section, name, type, first run, test, test order, repair, repair writes it as
    {ConfigId::CurLanguage, "Page", "LANGUAGE", T::Text, DefaultLanguage, Test::NotEmpty, 18, DefaultLanguage,
     "LANGUAGE"},
    {ConfigId::CurTheme, "Page", "Theme", T::Text, "1", Test::NotEmpty, 19, "10", "Theme"},
    {ConfigId::MaxRecord, "Page", "MAX_RECORD", T::Number16, "46", Test::PositiveNumber, 17, "46", "MAX_RECORD"},
    {ConfigId::CobUpdate, "Page", "COB_UPDATE", T::Text, "d", Test::OneCharacter, 11, "d", "COB_UPDATE"},
    {ConfigId::CobUpdateDate, "Page", "COB_UPDATE_DATE", T::DateTime, now, Test::AtLeastTwoCharacters, 12, now,
     "COB_UPDATE_DATE"},
    {ConfigId::HRulerSetting, "Page", "H_RULER", T::Flag, {}, Test::NotEmpty, 13, "TRUE", "H_RULER"},
    {ConfigId::VRulerSetting, "Page", "V_RULER", T::Flag, {}, Test::NotEmpty, 14, "TRUE", "V_RULER"},
    {ConfigId::MFile, "Page", "M_FILE", T::Flag, {}, Test::NotEmpty, 15, "TRUE", "M_FILE"},
    {ConfigId::MAuto, "Page", "M_AUTO", T::Flag, {}, Test::NotEmpty, 16, "TRUE", "M_Auto"},
    {ConfigId::ChPath, "DataBase", "CH_PATH", T::Text, "1", Test::NotEmpty, 1, "1", "CH_PATH"},
    {ConfigId::DataBaseName, "DataBase", "DATABASE_NAME", T::Path, "\\data\\Ravelo.db", Test::ExistingDataBase, 2,
     "\\data\\Ravelo.db", "DATABASE_NAME"},
    {ConfigId::ExportName, "DataBase", "EXPORT_NAME", T::Path, "\\data\\Ravelo_bak.db", Test::NotEmpty, 3,
     "\\data\\Ravelo_bak.db", "EXPORT_NAME"},
    {ConfigId::TcLeft, "Else", "TC_LEFT", T::Number, "0", Test::NotEmpty, 4, "0", "TC_LEFT"},
    {ConfigId::TcTop, "Else", "TC_TOP", T::Number, "0", Test::NotEmpty, 5, "0", "TC_TOP"},
    {ConfigId::KeysNum, "Else", "KEYS_NUM", T::Number, "10", Test::NotEmpty, 6, "10", "KEYS_NUM"},
    {ConfigId::SearchKeys, "Else", "KEYS", T::Text, ",", Test::NotEmpty, 7, ",", "KEYS"},
    {ConfigId::ColCont, "Col", "Col_Cont", T::Colour, "13100011", Test::NotEmpty, 8, "13100011", "Col_Cont"},
    {ConfigId::ColFrm, "Col", "Col_Frm", T::Colour, "16777215", Test::NotEmpty, 9, "16777215", "Col_Frm"},
    {ConfigId::ColList, "Col", "Col_List", T::Colour, "10019561", Test::NotEmpty, 10, "10019561", "Col_List"},
    {ConfigId::ViewMode, "ViewMode", "ViewMode", T::Number, "2", Test::None, 0, {}, "ViewMode"},
    {ConfigId::PicList, "ViewMode", "Pic_List", T::Text, "", Test::None, 0, {}, "Pic_List"},
    {ConfigId::HotKeyShift, "RegKey", "Shift", T::Number, "1", Test::None, 0, {}, "Shift"},
    {ConfigId::HotKeyKey, "RegKey", "Key", T::Number, "73", Test::None, 0, {}, "Key"},
}};

// Stops at the first row whose id differs from its position. For example, with the first two rows
// swapped, kTable[0].id is CurTheme (1), which is not 0.
constexpr bool rowsInIdOrder()
{
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (std::size_t(kTable[i].id) != i)
            return false;
    }
    return true;
}
// A row added out of order fails the build, rather than making configKeyRule quietly return
// another key's row.
static_assert(rowsInIdOrder(), "the table's rows follow ConfigId");

} // namespace

// A computed default takes precedence, and its function runs on every call, so two calls can give
// different texts. Otherwise the fixed text is read as Latin-1.
QString ConfigDefault::value() const
{
    if (computed)
        return computed();
    return QString::fromLatin1(fixed);
}

// The table is a namespace-scope constant, so the reference stays valid for the whole run.
const ConfigKeyTable& configKeyTable()
{
    return kTable;
}

} // namespace app
