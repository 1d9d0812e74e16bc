#include "app/core/LoginRule.h"

#include <cmath>

namespace app {

bool LoginRequired(const std::optional<QString>& tempAdd, const std::optional<QString>& tempShow)
{
    if (!tempAdd || tempAdd->isEmpty())
        return false;
    if (!tempShow)
        return true;
    bool isNumber = false;
    const double show = tempShow->trimmed().toDouble(&isNumber);
    // "nan" and "inf" parse, but are no number a person stored here.
    return !isNumber || !std::isfinite(show) || show == 1.0;
}

} // namespace app
