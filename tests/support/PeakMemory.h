#pragma once

#include <QtGlobal>

// The most memory the process held at once while a step ran, above what it held when the step began: the
// kernel's own peak of resident memory, started over for the step. Unlike a time, it does not change with how
// busy the machine is.
class PeakMemory
{
public:
    // Starts the peak over from what is resident now; started() tells whether the system allowed it.
    PeakMemory();
    bool started() const { return m_started; }
    // Megabytes above the resident memory at the start.
    qint64 growthMb() const;

private:
    bool m_started = false;
    qint64 m_startKb = 0;
};
