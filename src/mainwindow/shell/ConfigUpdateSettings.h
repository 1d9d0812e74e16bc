#pragma once

#include "app/UpdateSettings.h"

namespace app {
class ConfigInfo;
}

namespace mainwindow {

// What the update check reads and records, over the settings of the run (COB_UPDATE, COB_UPDATE_DATE).
class ConfigUpdateSettings final : public app::UpdateSettings
{
public:
    explicit ConfigUpdateSettings(app::ConfigInfo& settings)
        : m_settings(settings)
    {
    }

    QString updatePeriod() const override;
    std::optional<QDateTime> lastUpdateCheck() const override;
    void recordUpdateCheck(const QDateTime& when) override;

private:
    app::ConfigInfo& m_settings;
};

} // namespace mainwindow
