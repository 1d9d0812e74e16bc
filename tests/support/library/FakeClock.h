#pragma once

#include "store/Clock.h"

// A clock that stands still until the test moves it.
class FakeClock final : public store::Clock
{
public:
    explicit FakeClock(QDateTime now)
        : m_now(std::move(now))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};
