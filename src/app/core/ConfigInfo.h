#pragma once

#include <QString>

namespace app {

// The settings read from Config.ini at start and held for the run. DataBaseName and ExportName hold the
// full path after the path rule; the other texts are the trimmed values of their keys.
struct ConfigInfo
{
    QString CurLanguage;   // Page/LANGUAGE
    QString CurTheme;      // Page/Theme
    int MaxRecord = 0;     // Page/MAX_RECORD
    QString CobUpdate;     // Page/COB_UPDATE
    QString CobUpdateDate; // Page/COB_UPDATE_DATE
    QString HRulerSetting; // Page/H_RULER
    QString VRulerSetting; // Page/V_RULER
    QString MFile;         // Page/M_FILE
    QString MAuto;         // Page/M_AUTO
    QString ChPath;        // DataBase/CH_PATH
    QString DataBaseName;  // DataBase/DATABASE_NAME
    QString ExportName;    // DataBase/EXPORT_NAME
    QString TcLeft;        // Else/TC_LEFT
    QString TcTop;         // Else/TC_TOP
    QString KeysNum;       // Else/KEYS_NUM
    QString SearchKeys;    // Else/KEYS
    QString ColCont;       // Col/Col_Cont
    QString ColFrm;        // Col/Col_Frm
    QString ColList;       // Col/Col_List
    QString PicList;       // ViewMode/Pic_List
    QString HotKeyShift;   // RegKey/Shift
    QString HotKeyKey;     // RegKey/Key
    bool DataBaseOk = false;
};

} // namespace app
