/*
 * Turns the COB_UPDATE setting into a period and decides whether an update check is due. It does
 * so by counting calendar boundaries between the date of the last check and today's date;
 * boundariesCrossed does the counting for isUpdateCheckDue.
 */
#include "platform/download/UpdateSchedule.h"

namespace download {

namespace {

// The Sunday that starts the week of `day`.
QDate weekStart(const QDate& day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday steps back 0 days and a
    // Wednesday 3.
    return day.addDays(-(day.dayOfWeek() % 7));
}

qint64 boundariesCrossed(UpdatePeriod period, const QDate& from, const QDate& to)
{
    switch (period) {
    case UpdatePeriod::Daily: return from.daysTo(to);
    case UpdatePeriod::Weekly: return weekStart(from).daysTo(weekStart(to)) / 7;
    // The day of the month plays no part: a last check in month 12 and now in month 1 of the next
    // year gives 12 + (1 - 12) = 1.
    case UpdatePeriod::Monthly: return (to.year() - from.year()) * 12LL + (to.month() - from.month());
    case UpdatePeriod::None: break;
    }
    return 0;
}

} // namespace

UpdatePeriod updatePeriod(const QString& setting)
{
    if (setting.isEmpty())
        return UpdatePeriod::None;
    switch (setting.at(0).toUpper().unicode()) {
    case u'D': return UpdatePeriod::Daily;
    case u'W': return UpdatePeriod::Weekly;
    case u'M': return UpdatePeriod::Monthly;
    default: return UpdatePeriod::None;
    }
}

bool isUpdateCheckDue(UpdatePeriod period, const std::optional<QDateTime>& lastCheck, const QDateTime& now)
{
    if (period == UpdatePeriod::None)
        return false;
    if (!lastCheck || !lastCheck->isValid())
        return true;
    return boundariesCrossed(period, lastCheck->date(), now.date()) > 0;
}

} // namespace download
