/*
 * Holds the settings dialog's logic apart from its widgets. loadConfigForm fills ConfigFormValues
 * from ConfigInfo and the owner row, applyConfigDefaults resets them, and WriteInfoToIni checks
 * them and writes them back through ConfigInfo. applyConfigToHost pushes colours, picture, hot
 * key, tree and page-size caption from ConfigInfo to a ConfigHost. SaveLogin stores the login
 * choice in the owner row through StartupStore. While chPath is set, paths are shown relative to
 * the program folder with backslashes and turned back into full '/' paths before the database
 * test.
 */
#include "app/core/ConfigForm.h"

#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "app/core/LibraryNotices.h"
#include "app/core/LoginRule.h"
#include "app/core/PasswordHash.h"
#include "app/core/Settings.h"
#include "platform/base/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace app {

namespace {

const QChar kBackslash = QLatin1Char('\\');
const QChar kSlash = QLatin1Char('/');

// Only a text starting with '/' is full, so a relative text such as "\data\x.db" never counts as
// full.
bool isFullPath(const QString& text)
{
    return text.startsWith(kSlash);
}

// The program folder with exactly one closing '/'.
QString folderWithSlash(const QString& appPath)
{
    QString folder = appPath;
    // The size check keeps "/" from being chopped to empty; "/opt/app//" becomes "/opt/app/".
    while (folder.endsWith(kSlash) && folder.size() > 1)
        folder.chop(1);
    return folder == QStringLiteral("/") ? folder : folder + kSlash;
}

} // namespace

int updatePeriodIndex(const QString& cobUpdate)
{
    // Only the first letter decides, in either case: "daily" or "d" gives Daily, while an empty
    // text or any other letter gives Never.
    const char16_t first = cobUpdate.isEmpty() ? u'\0' : cobUpdate.at(0).toUpper().unicode();
    switch (first) {
    case u'D': return UpdatePeriodDaily;
    case u'W': return UpdatePeriodWeekly;
    case u'M': return UpdatePeriodMonthly;
    default: return UpdatePeriodNever;
    }
}

QString updatePeriodLetter(int index)
{
    switch (index) {
    case UpdatePeriodDaily: return QStringLiteral("D");
    case UpdatePeriodWeekly: return QStringLiteral("W");
    case UpdatePeriodMonthly: return QStringLiteral("M");
    // A blank would be read back empty and the next start would repair it to daily; any other letter
    // means no check to every reader of the key.
    default: return QStringLiteral("N");
    }
}

Str::Id updatePeriodText(int index)
{
    switch (index) {
    case UpdatePeriodDaily: return Str::Str_UpdateDaily;
    case UpdatePeriodWeekly: return Str::Str_UpdateWeekly;
    case UpdatePeriodMonthly: return Str::Str_UpdateMonthly;
    default: return Str::Str_UpdateNever;
    }
}

QString relativeToProgramFolder(const QString& path, const QString& appPath)
{
    const QString folder = folderWithSlash(appPath);
    // Returned as given when not full, outside the folder, or the folder itself; the folder's
    // closing '/' keeps "/opt/apple/x" from matching "/opt/app". Example: appPath "/opt/app" and
    // "/opt/app/data/R.db" give "\data\R.db".
    if (!isFullPath(path) || !path.startsWith(folder) || path.size() == folder.size())
        return path;
    QString rest = path.mid(folder.size());
    rest.replace(kSlash, kBackslash);
    return kBackslash + rest;
}

QString withProgramFolder(const QString& text, const QString& appPath)
{
    // An empty text stays empty instead of becoming the bare folder.
    if (text.isEmpty() || isFullPath(text))
        return text;
    QString rest = text;
    rest.replace(kBackslash, kSlash);
    // Leading separators are dropped so "\data\R.db" joins as "/opt/app/data/R.db" without a
    // doubled slash.
    while (rest.startsWith(kSlash))
        rest.remove(0, 1);
    return folderWithSlash(appPath) + rest;
}

QString configFormPath(const QString& text, bool chPath, const QString& appPath)
{
    return chPath ? withProgramFolder(text, appPath) : text;
}

ConfigFormValues loadConfigForm(const ConfigInfo& config, const std::optional<OwnerRow>& owner, const QString& appPath)
{
    ConfigFormValues values;
    values.maxRecord = QString::number(config.get(config::MaxRecord));
    values.keysNum = config.text(ConfigId::KeysNum);
    // Any text starting with '1' counts as set; "0", empty or anything else counts as cleared.
    values.chPath = config.get(config::ChPath).startsWith(QLatin1Char('1'));
    const QString dataBase = config.get(config::DataBaseName);
    const QString exportName = config.get(config::ExportName);
    // get has already applied the path rule, so the path is made relative only when chPath is set
    // and shown as read otherwise.
    values.dataBaseName = values.chPath ? relativeToProgramFolder(dataBase, appPath) : dataBase;
    values.exportName = values.chPath ? relativeToProgramFolder(exportName, appPath) : exportName;
    values.colCont = config.get(config::ColCont);
    values.colFrm = config.get(config::ColFrm);
    values.colList = config.get(config::ColList);
    values.picList = config.get(config::PicList);
    values.updatePeriod = updatePeriodIndex(config.get(config::CobUpdate));

    const QString shift = config.text(ConfigId::HotKeyShift);
    // An empty shift key means index 0, a text that is not a number gives -1, and anything outside
    // 0..3 ends as -1, so no item is selected.
    const int shiftIndex = shift.isEmpty() ? 0 : ConfigInfo::readNumber(shift, ConfigType::Number).value_or(-1);
    values.shiftIndex = shiftIndex >= 0 && shiftIndex <= 3 ? shiftIndex : -1;
    const int key = config.get(config::HotKeyKey);
    // Only the codes of 'A'..'Z' survive; any other stored number becomes 0, the None item.
    values.key = key >= 'A' && key <= 'Z' ? key : 0;

    // Without an owner row loginRequired keeps its false default.
    if (owner)
        values.loginRequired = LoginRequired(owner->tempAdd, owner->tempShow);
    return values;
}

void applyConfigDefaults(ConfigFormValues& values, const QString& appPath)
{
    values.maxRecord = QStringLiteral("46");
    values.chPath = true;
    // Built as a full path and then made relative, so the default shows as "\data\Ravelo.db", the
    // same form loadConfigForm gives with chPath set.
    values.dataBaseName = relativeToProgramFolder(folderWithSlash(appPath) + QStringLiteral("data/Ravelo.db"), appPath);
    values.exportName =
        relativeToProgramFolder(folderWithSlash(appPath) + QStringLiteral("data/Ravelo_bak.db"), appPath);
    values.keysNum = QStringLiteral("10");
    values.colCont = QColor(0xEB, 0xE3, 0xC7); // 13100011
    values.colFrm = QColor(0xFF, 0xFF, 0xFF);  // 16777215
    values.colList = QColor(0xE9, 0xE2, 0x98); // 10019561
    values.picList.clear();
    values.updatePeriod = UpdatePeriodDaily;
    values.shiftIndex = 0;
    values.key = 0;
}

Str::Id refusalMessage(ConfigRefusal refusal)
{
    switch (refusal) {
    case ConfigRefusal::RecordNumberEmpty: return Str::Msg_RecordNumberEmpty;
    case ConfigRefusal::DataBaseEmpty: return Str::Msg_DataBaseEmpty;
    case ConfigRefusal::DataBaseUnusable: return Str::Msg_DataBaseUnusable;
    case ConfigRefusal::ExportNameEmpty: return Str::Msg_ExportNameEmpty;
    case ConfigRefusal::KeysNumEmpty: return Str::Msg_KeysNumEmpty;
    case ConfigRefusal::WriteFailed: return Str::Msg_SettingsNotWritable;
    case ConfigRefusal::PasswordEmpty: return Str::Msg_PasswordEmpty;
    case ConfigRefusal::LoginFailed: return Str::Msg_ErrorOccurs;
    case ConfigRefusal::LibraryReadOnly: return Str::Msg_LibraryReadOnly;
    case ConfigRefusal::LibraryFull: return Str::Msg_LoginNotSavedDiskFull;
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return Str::Msg_ErrorOccurs;
}

ConfigField refusalFocus(ConfigRefusal refusal)
{
    switch (refusal) {
    case ConfigRefusal::RecordNumberEmpty: return ConfigField::MaxRecord;
    case ConfigRefusal::DataBaseEmpty:
    case ConfigRefusal::DataBaseUnusable: return ConfigField::DataBase;
    case ConfigRefusal::ExportNameEmpty: return ConfigField::ExportName;
    case ConfigRefusal::KeysNumEmpty: return ConfigField::KeysNum;
    case ConfigRefusal::PasswordEmpty: return ConfigField::Password;
    case ConfigRefusal::WriteFailed:
    case ConfigRefusal::LoginFailed:
    case ConfigRefusal::LibraryReadOnly:
    case ConfigRefusal::LibraryFull: return ConfigField::None;
    }
    return ConfigField::None;
}

ConfigStatus WriteInfoToIni(const ConfigFormValues& values, ConfigInfo& config, DatabaseSteps& tester,
                            const QDateTime& now, const QString& appPath)
{
    // Refusals from the checks carry no text; only the database test and a failed write add one.
    const auto refuse = [](ConfigRefusal refusal) { return ConfigStatus::fail(refusal, QString()); };
    // The list divides by the page size, so a count of 0 is as unusable as none.
    const std::optional<int> maxRecord = ConfigInfo::readNumber(values.maxRecord, ConfigType::Number16);
    // readNumber rounds and keeps to 16 bits, so "46.4" gives 46 while "40000" is refused like an
    // empty box.
    if (!maxRecord || *maxRecord <= 0)
        return refuse(ConfigRefusal::RecordNumberEmpty);
    if (values.dataBaseName.isEmpty())
        return refuse(ConfigRefusal::DataBaseEmpty);
    // The test runs on the full path, but dataBaseName is written below in the form typed,
    // relative or not.
    const QString dataBase = configFormPath(values.dataBaseName, values.chPath, appPath);
    if (const store::DataBaseTestResult tested = tester.TestDataBase(dataBase); tested.kind != store::DataBase_Own)
        return ConfigStatus::fail(ConfigRefusal::DataBaseUnusable,
                                  QFileInfo(dataBase).isFile() ? unusableLibraryText(dataBase, tested) : QString());
    if (values.exportName.isEmpty())
        return refuse(ConfigRefusal::ExportNameEmpty);
    const std::optional<int> keysNum = ConfigInfo::readNumber(values.keysNum, ConfigType::Number16);
    // Unlike the page size, any value in the 16-bit range passes here, 0 included.
    if (!keysNum)
        return refuse(ConfigRefusal::KeysNumEmpty);

    // All thirteen sets run before any result is checked, so every value is held for the run even
    // after a failed write, and CobUpdateDate becomes the time of this apply.
    const std::array<ini::IniResult, 13> written{
        config.set(config::MaxRecord, *maxRecord),
        config.set(config::CobUpdate, updatePeriodLetter(values.updatePeriod)),
        config.set(config::CobUpdateDate, now),
        config.set(config::ChPath, values.chPath ? QStringLiteral("1") : QStringLiteral("0")),
        config.set(config::DataBaseName, values.dataBaseName),
        config.set(config::ExportName, values.exportName),
        config.set(config::KeysNum, *keysNum),
        config.set(config::ColCont, values.colCont),
        config.set(config::ColFrm, values.colFrm),
        config.set(config::ColList, values.colList),
        config.set(config::PicList, values.picList),
        config.set(config::HotKeyShift, values.shiftIndex),
        config.set(config::HotKeyKey, values.key),
    };
    // The first failure in the array's order is the one reported.
    for (const ini::IniResult& result : written) {
        if (!result)
            return ConfigStatus::fail(ConfigRefusal::WriteFailed, result.errorText());
    }
    return {};
}

namespace {

bool isHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

// The parts joined as the language writes them: a blank between words in English, none beside a Chinese
// character.
QString joinedAsWritten(const QStringList& parts)
{
    QString text;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        // A blank goes in only when neither the text's last character nor the part's first is Han:
        // "Per page", "46", "items" gives "Per page 46 items", while Han words join the number
        // without blanks; empty parts are skipped.
        if (!text.isEmpty() && !isHan(text.back()) && !isHan(part.front()))
            text += QLatin1Char(' ');
        text += part;
    }
    return text;
}

} // namespace

QString pageSizeCaption(int maxRecord)
{
    // The strings are trimmed so that the only spacing comes from joinedAsWritten.
    return joinedAsWritten(
        {LS(Str::Str_PerPage).trimmed(), QString::number(maxRecord), LS(Str::Str_ItemsUnit).trimmed()});
}

// The hot key's outcome is returned for the caller to report; the other steps report nothing.
HotKeyOutcome applyConfigToHost(const ConfigInfo& config, ConfigHost& host)
{
    host.setEditorBackColour(config.get(config::ColCont));
    host.SetTreeBackColour(config.get(config::ColFrm));
    // The picture name is trimmed before the host sees it.
    host.setListPic(config.get(config::PicList).trimmed());
    const HotKeyOutcome hotKey = host.registerHotKey(config.get(config::HotKeyShift), config.get(config::HotKeyKey));
    host.refillCategoryTree();
    host.setPageSizeCaption(pageSizeCaption(config.get(config::MaxRecord)));
    return hotKey;
}

base::Result<QString, PictureCopyError> copyListPicture(const QString& source, const QString& imgFolder)
{
    using Copied = base::Result<QString, PictureCopyError>;
    const QString name = base::fileNameOfPath(source);
    QFile input(source);
    // The name must be a bare file name and the source a regular file; otherwise NotAFile carries
    // the source path.
    if (!base::isBareFileName(name) || !QFileInfo(source).isFile())
        return Copied::fail(PictureCopyError::NotAFile, source);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(imgFolder))
        return Copied::fail(PictureCopyError::FolderFailed, imgFolder);
    const QString target = QDir(imgFolder).filePath(name);
    // Copying a file over itself would first empty it.
    if (QFileInfo::exists(target) && QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return name;
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // copy leaves an existing picture of that name as it was.
    QSaveFile output(target);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return Copied::fail(PictureCopyError::CopyFailed,
                            input.errorString() + QStringLiteral("; ") + output.errorString());
    while (!input.atEnd()) {
        // Copied in 64 KiB blocks; an empty read before the end is treated as a read error.
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() || output.write(block) != block.size()) {
            // cancelWriting discards the partial copy so nothing replaces the target.
            output.cancelWriting();
            return Copied::fail(PictureCopyError::CopyFailed,
                                input.errorString() + QStringLiteral("; ") + output.errorString());
        }
    }
    if (!output.commit())
        return Copied::fail(PictureCopyError::CopyFailed, output.errorString());
    return name;
}

PasswordHasher defaultPasswordHasher()
{
    // SaveLogin takes this by default; a caller may pass another PasswordHasher.
    return [](const QString& password) { return PasswordHash::hash(password); };
}

ConfigStatus SaveLogin(const ConfigFormValues& values, const std::optional<OwnerRow>& stored, StartupStore& store,
                       const PasswordHasher& hasher)
{
    const QString typed = values.password.trimmed();
    // A stored password counts only when present and not empty.
    const bool hasStored = stored && stored->tempAdd && !stored->tempAdd->isEmpty();
    std::optional<QString> tempAdd;
    // With login off, tempAdd stays empty, so the update clears any stored password.
    if (values.loginRequired) {
        if (typed.isEmpty()) {
            if (!hasStored)
                return ConfigStatus::fail(ConfigRefusal::PasswordEmpty, QString());
            tempAdd = stored->tempAdd;
        } else {
            // The typed text is trimmed first, so " pw " and "pw" store the same hash.
            tempAdd = hasher(typed);
            if (!tempAdd)
                return ConfigStatus::fail(ConfigRefusal::LoginFailed,
                                          QStringLiteral("The password could not be hashed"));
        }
    }
    const QString tempShow = values.loginRequired ? QStringLiteral("1") : QStringLiteral("0");
    // Only a change is written: the other settings are kept even where the library may not be changed.
    if (stored && stored->tempShow == tempShow && stored->tempAdd.value_or(QString()) == tempAdd.value_or(QString()))
        return {};
    const StartupStoreStatus updated = store.updateLogin(tempAdd, tempShow);
    // Read-only and full-disk failures get their own refusals; any other failure becomes
    // LoginFailed, each carrying the store's text and error code.
    if (!updated && updated.kind() == StartupStoreError::ReadOnly)
        return ConfigStatus::fail(ConfigRefusal::LibraryReadOnly, updated.errorText(), updated.error().code);
    if (!updated && updated.kind() == StartupStoreError::NoSpace)
        return ConfigStatus::fail(ConfigRefusal::LibraryFull, updated.errorText(), updated.error().code);
    if (!updated)
        return ConfigStatus::fail(ConfigRefusal::LoginFailed, updated.errorText(), updated.error().code);
    return {};
}

} // namespace app
