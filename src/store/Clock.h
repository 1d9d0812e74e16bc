#pragma once

#include <QDateTime>

namespace store {

// Where new document ids get their time from; tests put a clock of their own in.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    static const SystemClock& instance()
    {
        static const SystemClock clock;
        return clock;
    }
};

} // namespace store
