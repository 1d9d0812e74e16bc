/*
 * Interrupts a SQLite connection once a deadline plus grace passes. A watcher thread waits on
 * m_changed until then, unless the destructor sets m_disarmed first, and m_struck records a
 * strike. The destructor joins the thread and, after a strike, steps the SELECT 1 prepared at
 * construction to clear the interruption.
 */
#include "store/internal/InterruptAtDeadline.h"

#include <algorithm>
#include <chrono>
#include <sqlite3.h>

namespace store {

InterruptAtDeadline::InterruptAtDeadline(sqlite3* db, QDeadlineTimer deadline, qint64 graceMs)
    : m_db(db)
    , m_clear(db, QStringLiteral("SELECT 1"))
{
    m_thread = std::thread([this, deadline, graceMs] {
        std::unique_lock lock(m_mutex);
        // An expired deadline counts as zero, so the wait is the grace alone.
        const auto late = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()) + graceMs);
        if (!m_changed.wait_for(lock, late, [this] { return m_disarmed; })) {
            m_struck = true;
            sqlite3_interrupt(m_db);
        }
    });
}

InterruptAtDeadline::~InterruptAtDeadline()
{
    {
        std::lock_guard lock(m_mutex);
        m_disarmed = true;
        m_changed.notify_all();
    }
    m_thread.join();
    // SQLite clears an interruption when a statement starts while no other runs.
    if (m_struck && m_clear.prepared()) {
        (void)m_clear.step();
        m_clear.reset();
    }
}

bool InterruptAtDeadline::struck()
{
    std::lock_guard lock(m_mutex);
    return m_struck;
}

} // namespace store
