#include "app/KilledWork.h"

#include "app/core/ConfigInfo.h"
#include "exchange/engine/ExportWorkFile.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace app {

QStringList removeKilledWork(const ConfigInfo& settings)
{
    QStringList stuck = ini::IniFile::removeLeftovers(settings.iniPath());
    // An export to another folder leaves its work there until the next export to that folder.
    const QString exportName = settings.get(config::ExportName);
    if (!exportName.isEmpty())
        stuck += exchange::ExportWorkFile::removeLeftovers(QFileInfo(exportName).absolutePath());
    return stuck;
}

} // namespace app
