/*
 * Keeps, for each file, a first-come queue of write turns shared by all threads of the process.
 * The constructor queues a fresh id under the file's name and blocks until that id is at the
 * front; the destructor drops it and wakes the waiters.
 */
#include "store/sqlite/WriteTurn.h"

#include <QHash>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace store {

namespace {

constexpr auto kLongestWait = std::chrono::seconds(30);

struct Turns
{
    std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, std::deque<quint64>> queues; // file -> who holds the turn, then who waits, in order
    quint64 nextId = 1;
};

Turns& turns()
{
    // Allocated and never deleted, so turns taken during static destruction still find it.
    static Turns* queues = new Turns;
    return *queues;
}

} // namespace

WriteTurn::WriteTurn(const QString& file)
    : m_file(file)
{
    Turns& all = turns();
    std::unique_lock lock(all.mutex);
    m_id = all.nextId++;
    all.queues[m_file].push_back(m_id);
    // notify_all wakes every waiter, and each one checks again whether its own id is now first;
    // after 30 s without the turn, this returns false.
    m_hasTurn = all.changed.wait_for(lock, kLongestWait, [&] { return all.queues[m_file].front() == m_id; });
    if (m_hasTurn)
        return;
    std::deque<quint64>& queue = all.queues[m_file];
    // A timed-out id is removed from the middle of the queue, so the ones queued after it are not
    // held behind it.
    queue.erase(std::find(queue.begin(), queue.end(), m_id));
}

WriteTurn::~WriteTurn()
{
    if (!m_hasTurn)
        return;
    Turns& all = turns();
    {
        const std::lock_guard lock(all.mutex);
        std::deque<quint64>& queue = all.queues[m_file];
        // The holder is always at the front, so popping drops this turn: with ids 1, 2 and 3
        // queued, 2 becomes the holder.
        queue.pop_front();
        if (queue.empty())
            all.queues.remove(m_file);
    }
    all.changed.notify_all();
}

} // namespace store
