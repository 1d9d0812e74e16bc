/*
 * Records the longest gap between turns of the event loop: each 10 ms tick calls measure(), which
 * keeps the largest time since the previous tick and restarts the clock; longestMs() also counts
 * the gap still open.
 */
#include "StallWatch.h"

#include <algorithm>

StallWatch::StallWatch(std::function<void()> onTick)
    : m_onTick(std::move(onTick))
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(10);
    QObject::connect(&m_tick, &QTimer::timeout, [this] {
        measure();
        if (m_onTick)
            m_onTick();
    });
}

void StallWatch::start()
{
    m_sinceTick.start();
    m_tick.start();
}

double StallWatch::longestMs()
{
    measure();
    return m_longestMs;
}

void StallWatch::measure()
{
    m_longestMs = std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6);
    m_sinceTick.restart();
}
