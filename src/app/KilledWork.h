#pragma once

#include <QStringList>
#include <functional>

namespace app {

class ConfigInfo;

// What a run killed on the way left behind: the new text of a settings save beside Config.ini, and the work file of
// an export (with its journal and lock) beside the configured export file. What no running program still writes
// is removed; the value lists what could not be.
QStringList removeKilledWork(const ConfigInfo& settings,
                             const std::function<QStringList(const QString& folder)>& removeExportLeftovers);

} // namespace app
