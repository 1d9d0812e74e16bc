#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace store {

// Folds a writer's commits from the write-ahead log into the file on a connection and a thread of its own,
// so that the writer does not wait for the copying and the syncs. The log starts again from its beginning
// only at a write transaction that finds every frame folded in: the writer calls waitUntilCaughtUp() when the
// log has grown large enough, and its next transaction begins the log anew.
class LogCheckpointer
{
public:
    explicit LogCheckpointer(const QString& path);
    ~LogCheckpointer(); // waits for a checkpoint under way
    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;

    // False when its connection could not be opened: the writer then checkpoints as usual.
    bool isRunning() const { return m_running; }
    // The writer committed: a checkpoint follows.
    void committed();
    // Returns once a checkpoint begun after the last committed() has ended.
    void waitUntilCaughtUp();

private:
    void run(const QString& path);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_asked = 0;
    quint64 m_done = 0;
    bool m_stop = false;
    bool m_started = false;
    bool m_running = false;
    std::thread m_thread;
};

} // namespace store
