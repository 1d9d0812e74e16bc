#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace download {

enum class UpdatePeriod { None, Daily, Weekly, Monthly };

// The COB_UPDATE setting: its first character, upper-cased, "D", "W" or "M"; anything else (the blank that
// stands for "never", an empty value, another letter) is None.
UpdatePeriod updatePeriod(const QString& setting);

// Whether a check is due now, counting calendar boundaries crossed since the last check: days, weeks that
// start on Sunday, or months; the time of day plays no part. None is never due. A last check that could not
// be read is due, so the check runs and records a readable date again.
bool isUpdateCheckDue(UpdatePeriod period, const std::optional<QDateTime>& lastCheck, const QDateTime& now);

} // namespace download
