#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace app {

// What the update check needs of the settings: COB_UPDATE, COB_UPDATE_DATE, and recording a check.
class UpdateSettings
{
public:
    virtual ~UpdateSettings() = default;
    virtual QString updatePeriod() const = 0;
    // Nothing when the stored value cannot be read as a date and time.
    virtual std::optional<QDateTime> lastUpdateCheck() const = 0;
    // Memory and Config.ini both.
    virtual void recordUpdateCheck(const QDateTime& when) = 0;
};

} // namespace app
