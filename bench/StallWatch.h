#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// The longest time the window's event loop went without turning, measured by a 10 ms timer; `onTick` runs at each
// turn it sees.
class StallWatch
{
public:
    explicit StallWatch(std::function<void()> onTick = {});
    void start();
    double longestMs();

private:
    void measure();

    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
    std::function<void()> m_onTick;
};
