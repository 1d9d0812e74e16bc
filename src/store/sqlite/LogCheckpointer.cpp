#include "store/sqlite/LogCheckpointer.h"

#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/ScopedConnection.h"

#include <QSqlQuery>
#include <sqlite3.h>

namespace store {

LogCheckpointer::LogCheckpointer(const QString& path)
{
    m_thread = std::thread([this, path] { run(path); });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

LogCheckpointer::~LogCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LogCheckpointer::committed()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_asked;
    }
    m_changed.notify_all();
}

void LogCheckpointer::waitUntilCaughtUp()
{
    std::unique_lock lock(m_mutex);
    if (!m_running)
        return;
    const quint64 asked = ++m_asked;
    m_changed.notify_all();
    m_changed.wait(lock, [this, asked] { return m_done >= asked; });
}

void LogCheckpointer::run(const QString& path)
{
    auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadWrite);
    sqlite3* db = connection ? sqliteHandle(connection.value()->database()) : nullptr;
    if (db) {
        // The log is synced before it is folded in, and the file after: a power cut loses no commit the
        // file had, and at most the writer's latest batches, which a rerun makes again.
        QSqlQuery(connection.value()->database()).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    std::unique_lock lock(m_mutex);
    m_started = true;
    m_running = db != nullptr;
    m_changed.notify_all();
    if (!db)
        return;
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_asked > m_done; });
        if (m_stop && m_asked == m_done)
            break;
        const quint64 asked = m_asked;
        lock.unlock();
        // Passive: never waits for the writer or a reader. Whatever it could not fold in (a reader still
        // on an older snapshot) waits for the next one.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        m_done = asked;
        m_changed.notify_all();
    }
}

} // namespace store
