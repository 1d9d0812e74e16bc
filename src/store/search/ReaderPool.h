#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QSqlDatabase;
struct sqlite3;

namespace store {

// Long-lived read connections to one file, each on a thread of its own, for the work a search shares out:
// the pieces of a costly match, the counts of a term's tokens, a match beside the listing. They open in the
// background as soon as the pool is made, so that no search waits for a thread or a connection to start.
// One pool serves every library of the process on the file (the program's and its jobs'), for as long as one
// of them holds it; the last holder to let go closes the connections and ends the threads.
class ReaderPool : public std::enable_shared_from_this<ReaderPool>
{
public:
    // The readers, the caller's thread aside: one for each further core, up to seven.
    static int readerCount();

    // The pool of the file at `path`, made when none is held.
    static std::shared_ptr<ReaderPool> forFile(const QString& path);
    // The same for a library (on `db`) large enough for searches to share their work; none for a smaller one.
    static std::shared_ptr<ReaderPool> forLargeLibrary(const QSqlDatabase& db, const QString& path);
    ~ReaderPool(); // stops every batch, waits for the readers' threads and closes their connections
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // How many connections the pool has opened since it was made: each reader opens one, once.
    int connectionsOpened() const { return m_opened.load(); }

    class Batch;
    // Runs each task on a reader as one comes free, with the reader's connection. Tasks of a batch made
    // earlier come first.
    std::unique_ptr<Batch> start(std::vector<std::function<void(sqlite3*)>> tasks);

private:
    struct Reader;
    explicit ReaderPool(const QString& file);
    void run(Reader& reader);

    const QString m_file;
    std::atomic_int m_opened{0};
    std::mutex m_mutex; // guards what follows, and each batch's state
    std::condition_variable m_changed;
    std::deque<Batch*> m_queue; // batches with tasks not yet begun
    bool m_closing = false;
    std::vector<std::unique_ptr<Reader>> m_readers;
};

// Tasks given to the pool together. Stopping a batch drops its tasks not yet begun and interrupts the
// statements of those running, also between the steps of a statement, which ends them within a page read
// even from the disk; a task sees that it was asked to stop through stopped(). The batch is stopped, and its
// running tasks waited for, when it goes.
class ReaderPool::Batch
{
public:
    ~Batch();

    void stop();
    // Drops the tasks not yet begun, which a caller that did their work itself no longer needs.
    void dropWaiting();
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }
    // Whether every task has ended or will never begin.
    bool finished();
    // Waits until finished(), at most `ms` milliseconds; whether it is.
    bool waitFor(int ms);

private:
    friend class ReaderPool;
    Batch(std::shared_ptr<ReaderPool> pool, std::vector<std::function<void(sqlite3*)>> tasks);
    bool finishedLocked() const { return m_waiting.empty() && m_running.empty(); }

    std::shared_ptr<ReaderPool> m_pool; // lives while a batch does
    std::atomic_bool m_stop{false};
    // Guarded by the pool's mutex.
    std::deque<std::function<void(sqlite3*)>> m_waiting;
    std::vector<sqlite3*> m_running;
};

} // namespace store
