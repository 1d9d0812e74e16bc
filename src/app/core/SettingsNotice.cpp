#include "app/core/SettingsNotice.h"

#include "app/core/LanguageStrings.h"

#include <QDir>

namespace app {

QString unwritableSettingsText(const QString& iniPath, const ini::IniFailure& failure)
{
    const QString why = failure.kind == ini::IniError::ReadOnly ? LS(Str::Str_ReadOnly) : failure.text;
    return LS(Str::Msg_SettingsNotWritable).arg(QDir::toNativeSeparators(iniPath), why);
}

} // namespace app
