#pragma once

#include "app/core/ConfigHost.h"
#include "app/core/DatabaseSteps.h"
#include "app/core/StartupStore.h"
#include "app/core/StrNames.h"
#include "platform/base/Result.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace app {

class ConfigInfo;

// The settings dialog's values, as its controls show them, without the controls.
struct ConfigFormValues
{
    QString maxRecord;          // Txt_Max_Record
    QString keysNum;            // Txt_KeysNum
    bool chPath = true;         // Chk_Path
    QString dataBaseName;       // Txt_NowDataBase, relative ("\data\Ravelo.db") while chPath is set
    QString exportName;         // Txt_ExportName
    QColor colCont;             // Txt_Col_Cont
    QColor colFrm;              // Txt_Col_Frm
    QColor colList;             // Txt_Col_List
    QString picList;            // Lab_list: a file name in data/img/
    int updatePeriod = 0;       // Comb_Update: UpdatePeriodNever ... UpdatePeriodMonthly
    int shiftIndex = 0;         // Comb_Shift: 0 None, 1 Alt, 2 Ctrl, 3 Ctrl+Alt; -1 none selected
    int key = 0;                // Comb_Key: 'A'..'Z', or 0 for None
    bool loginRequired = false; // Chk_login
    QString password;           // Txt_Log_SN: empty keeps a stored password
};

// Comb_Update's items, in their order.
enum UpdatePeriodIndex { UpdatePeriodNever = 0, UpdatePeriodDaily, UpdatePeriodWeekly, UpdatePeriodMonthly };
int updatePeriodIndex(const QString& cobUpdate);
// "D", "W", "M", or "N" for no check.
QString updatePeriodLetter(int index);
Str::Id updatePeriodText(int index);

// Chk_Path set: a path under the program folder as "\" and the rest (separators as '\'); any other path as
// it is. Only a leading program folder ending at a separator counts.
QString relativeToProgramFolder(const QString& path, const QString& appPath);
// Chk_Path cleared: a relative text ("\data\x.db") with the program folder in front; a full path as it is.
QString withProgramFolder(const QString& text, const QString& appPath);
// The file the text names: what the check tests and what the settings hold.
QString configFormPath(const QString& text, bool chPath, const QString& appPath);

// The dialog's load step. The password box starts empty.
ConfigFormValues loadConfigForm(const ConfigInfo& config, const std::optional<OwnerRow>& owner, const QString& appPath);
// Cmd_Default: the defaults, the login choice and password untouched.
void applyConfigDefaults(ConfigFormValues& values, const QString& appPath);

// Why Apply stopped; each has its message and the box that gets the focus.
enum class ConfigRefusal {
    RecordNumberEmpty,
    DataBaseEmpty,
    DataBaseUnusable,
    ExportNameEmpty,
    KeysNumEmpty,
    WriteFailed,     // not a refusal: the values are held for the run, but Config.ini did not take them
    PasswordEmpty,   // login chosen with no password typed and none stored
    LoginFailed,     // the password could not be hashed or the owner row not written
    LibraryReadOnly, // the library is open to be read only: the login cannot change
    LibraryFull,     // the disk that holds the library is full: the login was not written
};
enum class ConfigField { None, MaxRecord, DataBase, ExportName, KeysNum, Password };
Str::Id refusalMessage(ConfigRefusal refusal);
ConfigField refusalFocus(ConfigRefusal refusal);

using ConfigStatus = base::Result<void, ConfigRefusal>;

// WriteInfoToIni: checks the values in order and, when they pass, writes the thirteen keys through the
// settings object, which holds them for the run, whether Config.ini takes them or not (WriteFailed). Nothing
// is written after a refused check. A database file that is there but unusable is refused with
// unusableLibraryText as the failure's text.
ConfigStatus WriteInfoToIni(const ConfigFormValues& values, ConfigInfo& config, DatabaseSteps& tester,
                            const QDateTime& now, const QString& appPath);

// Apply steps 3 to 6: the colours, the list picture, the hot key, the tree and the page-size label.
HotKeyOutcome applyConfigToHost(const ConfigInfo& config, ConfigHost& host);
// The page-size label: Str_PerPage, the page size and Str_ItemsUnit, set apart as the language writes words.
QString pageSizeCaption(int maxRecord);

enum class PictureCopyError { NotAFile, FolderFailed, CopyFailed };
// The list picture's copy in `imgFolder`, under the chosen file's name, replacing a file of that name. A
// picture chosen from that folder itself is left as it is. The value is the file name.
base::Result<QString, PictureCopyError> copyListPicture(const QString& source, const QString& imgFolder);

using PasswordHasher = std::function<std::optional<QString>(const QString& password)>;
PasswordHasher defaultPasswordHasher();

// Apply steps 7 and 8: the login choice and password in the owner row. Login on with a typed password
// stores its hash; on with the box empty keeps the stored one (PasswordEmpty when there is none); off
// clears the stored password. A row that would not change is not written.
ConfigStatus SaveLogin(const ConfigFormValues& values, const std::optional<OwnerRow>& stored, StartupStore& store,
                       const PasswordHasher& hasher = defaultPasswordHasher());

} // namespace app
