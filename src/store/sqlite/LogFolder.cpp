#include "store/sqlite/LogFolder.h"

#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/ScopedConnection.h"

#include <QFileInfo>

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

enum class Outcome {
    Emptied, // the file holds every page, and the log none
    Later,   // a reader still on the log, or a writer
    Never,   // not this file's to fold
};

// The lock of the log's index that every reader of the file alone holds shared (WAL_READ_LOCK(0) of SQLite's
// write-ahead log format); readers on the log hold the others, which the emptying takes itself.
constexpr int kReadsOfTheFileAlone = 3;

// Keeps readers from beginning to read the file alone for as long as it lives: taken only where none reads it now.
class NoReadOfTheFile
{
public:
    explicit NoReadOfTheFile(sqlite3* db)
    {
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file ||
            !m_file->pMethods || m_file->pMethods->iVersion < 2 || !m_file->pMethods->xShmLock)
            return;
        m_held = m_file->pMethods->xShmLock(m_file, kReadsOfTheFileAlone, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) ==
                 SQLITE_OK;
    }
    ~NoReadOfTheFile()
    {
        if (m_held)
            m_file->pMethods->xShmLock(m_file, kReadsOfTheFileAlone, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
    }
    NoReadOfTheFile(const NoReadOfTheFile&) = delete;
    NoReadOfTheFile& operator=(const NoReadOfTheFile&) = delete;

    bool held() const { return m_held; }

private:
    sqlite3_file* m_file = nullptr;
    bool m_held = false;
};

bool emptyFile(const QString& path)
{
    const QFileInfo file(path);
    return !file.exists() || file.size() == 0;
}

Outcome foldAndEmpty(sqlite3* db, const QString& log)
{
    // A read first: a connection learns that the file is in write-ahead mode (again) from its header.
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    int logFrames = -1;
    int folded = -1;
    // Passive first: the pages go into the file beside the writers, without their lock, however many there are.
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded) != SQLITE_OK)
        return Outcome::Later;
    if (logFrames < 0 || (logFrames == 0 && emptyFile(log)))
        return Outcome::Emptied; // no log (rollback mode), or nothing in it
    if (folded < logFrames)
        return Outcome::Later; // a reader still on part of it
    // Then the log is emptied, so that a kill at rest leaves nothing in it to be read over a file that another
    // program puts at the name: only while nobody reads the file alone, whose read would belong to the log as it was
    // and whose connection could not write after it. The emptying waits for no reader on the log and no writer (busy
    // at once); a transaction begun meanwhile waits inside SQLite for that moment and reads the emptied log.
    const NoReadOfTheFile noRead(db);
    if (!noRead.held())
        return Outcome::Later;
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr) != SQLITE_OK)
        return Outcome::Later;
    return logFrames == 0 ? Outcome::Emptied : Outcome::Later;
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
        Outcome outcome = Outcome::Never;
        if (connection) {
            const std::lock_guard folding(ScopedConnection::checkpointMutex());
            // Never while the file is replaced: the log at the name may be the other file's.
            if (!connection->lostItsName())
                outcome = foldAndEmpty(sqliteHandle(connection->database()), m_file + QStringLiteral("-wal"));
        }
        lock.lock();
        if (outcome == Outcome::Later) {
            // A reader of ours still on the log, or a writer: tried again shortly, or at the next commit.
            m_changed.wait_for(lock, kRetry, [&] { return m_stop; });
            continue;
        }
        handled = asked;
        if (outcome == Outcome::Emptied)
            m_folded = asked;
        m_changed.notify_all();
    }
    lock.unlock();
    connection.reset();
}

} // namespace store
