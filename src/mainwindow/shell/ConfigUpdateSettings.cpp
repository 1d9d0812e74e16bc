/*
 * Reads the update period and the time of the last check from the run's ConfigInfo, and writes
 * each new check time back to it.
 */
#include "mainwindow/shell/ConfigUpdateSettings.h"

#include "app/core/ConfigInfo.h"

#include <QDebug>

namespace mainwindow {

QString ConfigUpdateSettings::updatePeriod() const
{
    return m_settings.get(app::config::CobUpdate);
}

std::optional<QDateTime> ConfigUpdateSettings::lastUpdateCheck() const
{
    return m_settings.get(app::config::CobUpdateDate);
}

void ConfigUpdateSettings::recordUpdateCheck(const QDateTime& when)
{
    // A failed write is only logged; the caller is not told.
    if (const ini::IniResult written = m_settings.set(app::config::CobUpdateDate, when); !written)
        qWarning().noquote() << "Config.ini: COB_UPDATE_DATE not written:" << written.errorText();
}

} // namespace mainwindow
