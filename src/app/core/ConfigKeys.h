#pragma once

#include <QString>

#include <array>
#include <cstddef>

class QColor;
class QDateTime;

namespace app {

// Every key of Config.ini, in the order a first start writes them.
enum class ConfigId : int {
    CurLanguage,   // Page/LANGUAGE
    CurTheme,      // Page/Theme
    MaxRecord,     // Page/MAX_RECORD
    CobUpdate,     // Page/COB_UPDATE
    CobUpdateDate, // Page/COB_UPDATE_DATE
    HRulerSetting, // Page/H_RULER
    VRulerSetting, // Page/V_RULER
    MFile,         // Page/M_FILE
    MAuto,         // Page/M_AUTO
    ChPath,        // DataBase/CH_PATH
    DataBaseName,  // DataBase/DATABASE_NAME
    ExportName,    // DataBase/EXPORT_NAME
    TcLeft,        // Else/TC_LEFT
    TcTop,         // Else/TC_TOP
    KeysNum,       // Else/KEYS_NUM
    SearchKeys,    // Else/KEYS
    ColCont,       // Col/Col_Cont
    ColFrm,        // Col/Col_Frm
    ColList,       // Col/Col_List
    ViewMode,      // ViewMode/ViewMode
    PicList,       // ViewMode/Pic_List
    HotKeyShift,   // RegKey/Shift
    HotKeyKey,     // RegKey/Key
};
inline constexpr std::size_t ConfigKeyCount = std::size_t(ConfigId::HotKeyKey) + 1;

// How a key's text is read and written by the typed accessors of ConfigInfo.
enum class ConfigType {
    Text,
    Path,     // relative to the program folder when CH_PATH starts with "1" (ResolveConfigPath)
    Number,   // a whole number; a fraction is rounded half to even
    Number16, // the same within a signed 16-bit range
    Flag,     // "FALSE" in any case is false, anything else true; written "TRUE" / "FALSE"
    Colour,   // a decimal colour number, red in the low byte
    DateTime, // FormatConfigDateTime / ParseConfigDateTime
};

// The test a key gets at every start. The first key that fails is written back with its repair value.
enum class ConfigTest {
    None,
    NotEmpty,
    ExistingDataBase, // not empty and names a file; the repair also creates the default database
    OneCharacter,
    AtLeastTwoCharacters,
    PositiveNumber,
};

// A default: a fixed text, a text computed when it is written, or none at all.
struct ConfigDefault
{
    constexpr ConfigDefault() = default;
    constexpr ConfigDefault(const char* text)
        : fixed(text)
    {
    }
    constexpr ConfigDefault(QString (*compute)())
        : computed(compute)
    {
    }
    bool exists() const { return fixed || computed; }
    QString value() const;

    const char* fixed = nullptr;
    QString (*computed)() = nullptr;
};

struct ConfigKeyRule
{
    ConfigId id;
    const char* section;
    const char* name; // sections and keys match without regard to case
    ConfigType type;
    ConfigDefault firstRun; // what a new Config.ini holds; none: the key is left to the repairs
    ConfigTest test;
    int testOrder; // the start tests keys in this order (1 first); 0 for an untested key
    ConfigDefault repair;
    const char* repairName; // the spelling a repair writes the key under
};

using ConfigKeyTable = std::array<ConfigKeyRule, ConfigKeyCount>;

const ConfigKeyTable& configKeyTable();
inline const ConfigKeyRule& configKeyRule(ConfigId id)
{
    return configKeyTable()[std::size_t(id)];
}

// A key together with the type its accessors use, so a flag cannot be read as a colour.
template <typename T> struct ConfigKey
{
    ConfigId id;
};

namespace config {
inline constexpr ConfigKey<QString> CurLanguage{ConfigId::CurLanguage};
inline constexpr ConfigKey<QString> CurTheme{ConfigId::CurTheme};
inline constexpr ConfigKey<int> MaxRecord{ConfigId::MaxRecord};
inline constexpr ConfigKey<QString> CobUpdate{ConfigId::CobUpdate};
inline constexpr ConfigKey<QDateTime> CobUpdateDate{ConfigId::CobUpdateDate};
inline constexpr ConfigKey<bool> HRulerSetting{ConfigId::HRulerSetting};
inline constexpr ConfigKey<bool> VRulerSetting{ConfigId::VRulerSetting};
inline constexpr ConfigKey<bool> MFile{ConfigId::MFile};
inline constexpr ConfigKey<bool> MAuto{ConfigId::MAuto};
inline constexpr ConfigKey<QString> ChPath{ConfigId::ChPath};
inline constexpr ConfigKey<QString> DataBaseName{ConfigId::DataBaseName};
inline constexpr ConfigKey<QString> ExportName{ConfigId::ExportName};
inline constexpr ConfigKey<int> TcLeft{ConfigId::TcLeft};
inline constexpr ConfigKey<int> TcTop{ConfigId::TcTop};
inline constexpr ConfigKey<int> KeysNum{ConfigId::KeysNum};
inline constexpr ConfigKey<QString> SearchKeys{ConfigId::SearchKeys};
inline constexpr ConfigKey<QColor> ColCont{ConfigId::ColCont};
inline constexpr ConfigKey<QColor> ColFrm{ConfigId::ColFrm};
inline constexpr ConfigKey<QColor> ColList{ConfigId::ColList};
inline constexpr ConfigKey<int> ViewMode{ConfigId::ViewMode};
inline constexpr ConfigKey<QString> PicList{ConfigId::PicList};
inline constexpr ConfigKey<int> HotKeyShift{ConfigId::HotKeyShift};
inline constexpr ConfigKey<int> HotKeyKey{ConfigId::HotKeyKey};
} // namespace config

} // namespace app
