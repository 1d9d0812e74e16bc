/*
 * Runs the scope that holds a Watchdog under a deadline and a memory cap. A thread started in the
 * constructor polls both every 5 ms and ends the whole program through qFatal; the destructor
 * stops and joins that thread.
 */
#include "support/Watchdog.h"

#include <QFile>

#include <unistd.h>

namespace {

qint64 residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // Field two of statm counts resident pages, so with 4 KiB pages 25600 pages give 25600 * 4 /
    // 1024 = 100 MB; a file that will not open counts as 0.
    return statm.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

} // namespace

Watchdog::Watchdog(std::chrono::seconds time, qint64 megabytes)
    : m_thread([this, time, limit = residentMb() + megabytes] {
        const auto end = std::chrono::steady_clock::now() + time;
        while (!m_done) {
            if (std::chrono::steady_clock::now() > end)
                qFatal("The step did not end in time");
            if (residentMb() > limit)
                qFatal("The step took more memory than it may");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    })
{
}

Watchdog::~Watchdog()
{
    // Set before the join, or the loop never ends and the join waits forever; m_done is declared
    // before m_thread, so it exists before the thread reads it.
    m_done = true;
    m_thread.join();
}
