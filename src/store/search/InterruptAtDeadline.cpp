#include "store/search/InterruptAtDeadline.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <thread>

namespace store {

namespace {

using Clock = std::chrono::steady_clock;

// Past the deadline, the connection is interrupted this often.
constexpr auto kAgain = std::chrono::milliseconds(2);

// The deadlines of every armed interruption and the one thread that strikes at them, started at the first.
class Watch
{
public:
    static Watch& instance()
    {
        // Never destroyed: its thread may outlive every other object of the process.
        static Watch* watch = new Watch;
        return *watch;
    }

    quint64 arm(sqlite3* db, Clock::time_point at)
    {
        const std::lock_guard lock(m_mutex);
        const quint64 id = m_nextId++;
        m_armed.emplace(id, Armed{db, at});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_changed.notify_all();
        return id;
    }

    // Whether it struck.
    bool disarm(quint64 id)
    {
        const std::lock_guard lock(m_mutex);
        m_armed.erase(id);
        return m_struck.erase(id) > 0;
    }

    bool struck(quint64 id) const
    {
        const std::lock_guard lock(m_mutex);
        return m_struck.count(id) > 0;
    }

private:
    struct Armed
    {
        sqlite3* db;
        Clock::time_point at;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            auto next = Clock::time_point::max();
            for (const auto& [id, armed] : m_armed)
                next = std::min(next, armed.at);
            if (next == Clock::time_point::max())
                m_changed.wait(lock);
            else
                m_changed.wait_until(lock, next);
            const auto now = Clock::now();
            for (auto& [id, armed] : m_armed) {
                if (armed.at > now)
                    continue;
                // Again and again until disarmed: SQLite forgets an interruption when a statement starts while
                // none runs, and the caller's next statement must not run on past the deadline either.
                sqlite3_interrupt(armed.db);
                m_struck.insert(id);
                armed.at = now + kAgain;
            }
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<quint64, Armed> m_armed;
    std::set<quint64> m_struck; // until disarmed
    quint64 m_nextId = 1;
    std::thread m_thread;
};

} // namespace

InterruptAtDeadline::InterruptAtDeadline(sqlite3* db, QDeadlineTimer deadline, qint64 graceMs)
    : m_db(db)
    , m_clear(db, QStringLiteral("SELECT 1"))
{
    if (deadline.isForever())
        return;
    const qint64 remainingMs = std::max<qint64>(0, deadline.remainingTime()) + graceMs;
    m_id = Watch::instance().arm(db, Clock::now() + std::chrono::milliseconds(remainingMs));
}

InterruptAtDeadline::~InterruptAtDeadline()
{
    // SQLite clears an interruption when a statement starts while no other runs.
    if (m_id != 0 && Watch::instance().disarm(m_id) && m_clear.prepared()) {
        (void)m_clear.step();
        m_clear.reset();
    }
}

bool InterruptAtDeadline::struck() const
{
    return m_id != 0 && Watch::instance().struck(m_id);
}

} // namespace store
