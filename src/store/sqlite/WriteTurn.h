#pragma once

#include <QString>

namespace store {

// The write transactions of this process on one file take turns in the order they asked for the lock.
// SQLite gives the lock to whichever busy handler retries first after a commit: a job that writes batch
// after batch could wait for ever behind a steady stream of saves. A turn not given within a long wait
// is not waited for any more (a transaction of this thread may be what holds it): SQLite's own busy
// timeout then decides.
class WriteTurn
{
public:
    explicit WriteTurn(const QString& file);
    ~WriteTurn(); // the next one's turn
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

private:
    QString m_file;
    quint64 m_id = 0;
    bool m_hasTurn = false;
};

} // namespace store
