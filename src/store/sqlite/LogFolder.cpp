#include "store/sqlite/LogFolder.h"

#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/ScopedConnection.h"

#include <chrono>
#include <map>
#include <sqlite3.h>

namespace store {

namespace {

// How often a fold that a reader of ours held off is tried again.
constexpr std::chrono::milliseconds kRetry(50);

std::mutex g_registryMutex;
std::multimap<QString, LogFolder*>& registry()
{
    static std::multimap<QString, LogFolder*> folders;
    return folders;
}

} // namespace

LogFolder::LogFolder(const QString& file)
    : m_file(file)
{
    m_thread = std::thread([this] { run(); });
    std::lock_guard lock(g_registryMutex);
    registry().emplace(m_file, this);
}

LogFolder::~LogFolder()
{
    {
        std::lock_guard lock(g_registryMutex);
        auto [first, last] = registry().equal_range(m_file);
        for (auto it = first; it != last; ++it) {
            if (it->second == this) {
                registry().erase(it);
                break;
            }
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LogFolder::committed(const QString& file)
{
    std::lock_guard registryLock(g_registryMutex);
    auto [first, last] = registry().equal_range(file);
    for (auto it = first; it != last; ++it) {
        LogFolder* folder = it->second;
        {
            std::lock_guard lock(folder->m_mutex);
            ++folder->m_asked;
        }
        folder->m_changed.notify_all();
    }
}

bool LogFolder::foldNow(int waitMs)
{
    std::unique_lock lock(m_mutex);
    const quint64 asked = ++m_asked;
    m_changed.notify_all();
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_folded >= asked; });
}

void LogFolder::run()
{
    std::unique_ptr<ScopedConnection> connection; // this thread's own, opened at the first fold
    std::unique_lock lock(m_mutex);
    quint64 handled = 0;
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || m_asked > handled; });
        if (m_stop)
            break;
        const quint64 asked = m_asked;
        lock.unlock();
        if (!connection) {
            // Busy at once rather than waiting: a reader or writer that holds the fold off is waited for here.
            auto opened = ScopedConnection::open(m_file, ScopedConnection::Access::ReadWrite, 0);
            if (opened)
                connection = std::move(opened.value());
        }
        enum { Folded, Later, Never } outcome = Never;
        if (connection) {
            const std::lock_guard folding(ScopedConnection::checkpointMutex());
            // Never while the file is replaced: the log at the name may be the other file's.
            if (!connection->lostItsName()) {
                sqlite3* db = sqliteHandle(connection->database());
                // A read first: a connection learns that the file is in write-ahead mode (again) from its header.
                sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
                int logFrames = -1;
                int folded = -1;
                // Passive: every page goes into the file once no reader of ours still needs the log, and the log
                // then gives nobody anything (its index says so). Never begun anew from here: that would fail a
                // writer of ours whose read began before (SQLITE_BUSY_SNAPSHOT). The next write begins it anew, and
                // the close removes it.
                const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
                outcome = rc == SQLITE_OK && logFrames == folded ? Folded : Later;
            }
        }
        lock.lock();
        if (outcome == Later) {
            // A reader of ours still on the log, or a writer: tried again shortly, or at the next commit.
            m_changed.wait_for(lock, kRetry, [&] { return m_stop; });
            continue;
        }
        handled = asked;
        if (outcome == Folded)
            m_folded = asked;
        m_changed.notify_all();
    }
    lock.unlock();
    connection.reset();
}

} // namespace store
