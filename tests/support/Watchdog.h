#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

// Ends the test program when the step it watches outlasts its time or grows memory past its share: a step that
// never ends, or never stops taking memory, fails the test instead of hanging it or starving the machine.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds time, qint64 megabytes);
    ~Watchdog();

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
