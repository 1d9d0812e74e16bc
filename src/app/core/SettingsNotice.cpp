/*
 * Builds the translated notice for a Config.ini write that failed, from the file's path and the
 * failure.
 */
#include "app/core/SettingsNotice.h"

#include "app/core/LanguageStrings.h"

#include <QDir>

namespace app {

QString unwritableSettingsText(const QString& iniPath, const ini::IniFailure& failure)
{
    // Other kinds keep the system's text as given.
    QString why = failure.text;
    if (failure.kind == ini::IniError::ReadOnly)
        why = LS(Str::Str_ReadOnly);
    else if (failure.kind == ini::IniError::NoSpace)
        why = LS(Str::Str_NoSpaceOnDisk);
    return LS(Str::Msg_SettingsNotWritable).arg(QDir::toNativeSeparators(iniPath), why);
}

} // namespace app
