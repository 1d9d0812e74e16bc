#pragma once

#include "store/sqlite/Statement.h"

#include <QDeadlineTimer>

struct sqlite3;

namespace store {

// Interrupts the statements of one connection that run a little after a deadline, also those begun after it: a
// statement reading the index from the disk stops within a page read, and the caller waits no longer. One
// thread of the process watches every deadline; none is started for a call. Disarmed when it goes, before the
// connection is used for anything else; an interruption that struck after the connection's statements had
// ended is cleared then. Made while the connection runs no statement, for one that runs no other caller's.
class InterruptAtDeadline
{
public:
    InterruptAtDeadline(sqlite3* db, QDeadlineTimer deadline, qint64 graceMs);
    ~InterruptAtDeadline();
    InterruptAtDeadline(const InterruptAtDeadline&) = delete;
    InterruptAtDeadline& operator=(const InterruptAtDeadline&) = delete;

    // Whether it interrupted: the statements that ran meanwhile may have failed for it.
    bool struck() const;

private:
    sqlite3* m_db;
    Statement m_clear; // prepared beforehand: while the interruption stands, nothing can be prepared
    quint64 m_id = 0;
};

} // namespace store
