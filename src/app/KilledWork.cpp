#include "app/KilledWork.h"

#include "app/core/ConfigInfo.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace app {

QStringList removeKilledWork(const ConfigInfo& settings,
                             const std::function<QStringList(const QString& folder)>& removeExportLeftovers)
{
    QStringList stuck = ini::IniFile::removeLeftovers(settings.iniPath());
    // An export to another folder leaves its work there until the next export to that folder.
    const QString exportName = settings.get(config::ExportName);
    if (!exportName.isEmpty() && removeExportLeftovers)
        stuck += removeExportLeftovers(QFileInfo(exportName).absolutePath());
    return stuck;
}

} // namespace app
