/*
 * Reads the update description as an INI file and builds an UpdateNotice from its "File 01"
 * section. Only UpdateVersion is checked; the date and description are copied as read.
 */
#include "platform/download/UpdateFile.h"

#include "platform/ini/IniFile.h"

namespace download {

base::Result<UpdateNotice, UpdateFileError> readUpdateFile(const QString& path)
{
    using R = base::Result<UpdateNotice, UpdateFileError>;
    const auto loaded = ini::IniFile::load(path);
    if (!loaded.ok())
        return R::fail(UpdateFileError::Unreadable, loaded.errorText());
    const ini::IniFile& file = loaded.value();

    const QString section = QStringLiteral("File 01");
    const QString versionValue = file.value(section, QStringLiteral("UpdateVersion"));
    const auto version = parseFileVersion(versionValue);
    if (!version)
        return R::fail(UpdateFileError::BadVersion, QStringLiteral("unusable UpdateVersion \"%1\"").arg(versionValue));

    UpdateNotice notice;
    notice.version = *version;
    notice.versionText = noticeVersionText(*version);
    notice.date = file.value(section, QStringLiteral("UpdateDate"));
    notice.description = file.value(section, QStringLiteral("Description"));
    return notice;
}

} // namespace download
