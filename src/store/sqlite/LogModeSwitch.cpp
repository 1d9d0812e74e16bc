#include "store/sqlite/LogModeSwitch.h"

#include "store/sqlite/HeldFile.h"
#include "store/sqlite/WriteTurn.h"
#include "store/sqlite/YieldingReads.h"

#include <QFile>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace store {

namespace {

enum class State { Flushing, Flushed, WorkerSwitches, Switching, Dropped };

void switchToLog(const QString& path)
{
    // A connection of its own on this thread; the caller's connection notices the new mode by itself. The
    // switch needs the file alone, so it waits its turn among the program's writers and stops its background
    // reads: a job committing batch after batch would otherwise keep it out past the timeout, and the file in
    // rollback mode, where such a job keeps readers out as well. Should another program keep the file busy
    // past the timeout, it stays in rollback mode.
    const WriteTurn turn(path);
    const YieldingReads::Alone alone(path);
    const HeldFile held(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

} // namespace

struct LogModeSwitch::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Flushing;
};

LogModeSwitch::LogModeSwitch(QString path, Flush flush)
    : m_shared(std::make_shared<Shared>())
{
    m_worker = std::thread([shared = m_shared, path = std::move(path), flush = std::move(flush)] {
        // A failed flush only means that the switch itself will wait for the disk.
        (void)flush(path);
        State state;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->state == State::Flushing)
                shared->state = State::Flushed;
            else if (shared->state == State::WorkerSwitches)
                shared->state = State::Switching;
            state = shared->state;
        }
        shared->changed.notify_all();
        if (state == State::Switching)
            switchToLog(path);
    });
}

LogModeSwitch::~LogModeSwitch()
{
    bool dropped = false;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->state == State::Flushing || m_shared->state == State::WorkerSwitches)
            m_shared->state = State::Dropped;
        dropped = m_shared->state == State::Dropped;
    }
    // A dropped worker only finishes its flush, which nobody needs to wait for.
    if (dropped)
        m_worker.detach();
    else
        m_worker.join();
}

bool LogModeSwitch::flushedWithin(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait_for(lock, wait, [this] { return m_shared->state != State::Flushing; });
    if (m_shared->state == State::Flushed)
        return true;
    if (m_shared->state == State::Flushing)
        m_shared->state = State::WorkerSwitches;
    return false;
}

bool LogModeSwitch::flushFile(const QString& path)
{
    // Through the descriptor the program's connection holds: a descriptor of our own would drop its locks
    // when closed.
    const HeldFile held(path);
    return held.isOpen() && ::fdatasync(held.descriptor()) == 0;
}

} // namespace store
