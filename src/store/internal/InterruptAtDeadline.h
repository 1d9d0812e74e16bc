#pragma once

#include "store/internal/Statement.h"

#include <QDeadlineTimer>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace store {

// Interrupts the statements of one connection that still run a little after a deadline: a statement reading
// the index from the disk stops within a page read, and the caller waits no longer. Disarmed when it goes,
// before the connection is used for anything else; an interruption that struck after the connection's
// statements had ended is cleared then. Only for a connection that runs no other statement meanwhile.
class InterruptAtDeadline
{
public:
    InterruptAtDeadline(sqlite3* db, QDeadlineTimer deadline, qint64 graceMs);
    ~InterruptAtDeadline();
    InterruptAtDeadline(const InterruptAtDeadline&) = delete;
    InterruptAtDeadline& operator=(const InterruptAtDeadline&) = delete;

    // Whether it interrupted: the statements that ran meanwhile may have failed for it.
    bool struck();

private:
    sqlite3* m_db;
    Statement m_clear; // prepared beforehand: while the interruption stands, nothing can be prepared
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_disarmed = false;
    bool m_struck = false;
    std::thread m_thread;
};

} // namespace store
