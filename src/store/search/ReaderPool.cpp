#include "store/search/ReaderPool.h"

#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/FileAccess.h"
#include "store/sqlite/ScopedConnection.h"

#include <QHash>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

namespace store {

namespace {

// Past eight threads, the caller's included, the lists read from the cache or the disk gain little.
constexpr int kMostReaders = 7;
// SQLite asks whether to stop after this many steps of a reader's statement.
constexpr int kStepsPerCheck = 1000;
// A library of fewer search texts than this finds every term quickly on one connection.
constexpr qint64 kLargeLibrary = 16384;

struct Registry
{
    std::mutex mutex;
    QHash<QString, std::weak_ptr<ReaderPool>> pools; // file, links followed -> its pool
};

Registry& registry()
{
    static Registry* pools = new Registry;
    return *pools;
}

int stopRequested(void* flag)
{
    return static_cast<const std::atomic_bool*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

struct ReaderPool::Reader
{
    std::thread thread;
};

int ReaderPool::readerCount()
{
    return std::clamp(QThread::idealThreadCount() - 1, 0, kMostReaders);
}

std::shared_ptr<ReaderPool> ReaderPool::forFile(const QString& path)
{
    const QString file = resolvedFile(path);
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    if (auto held = all.pools.value(file).lock())
        return held;
    std::shared_ptr<ReaderPool> pool(new ReaderPool(file));
    all.pools.insert(file, pool);
    return pool;
}

std::shared_ptr<ReaderPool> ReaderPool::forLargeLibrary(const QSqlDatabase& db, const QString& path)
{
    if (readerCount() == 0)
        return {};
    QSqlQuery q(db);
    // Read from the ends of the key, not from every row.
    if (!q.exec(QStringLiteral("SELECT (SELECT max(Text_ID) FROM Code_Text) - (SELECT min(Text_ID) FROM Code_Text)")) ||
        !q.next() || q.value(0).toLongLong() + 1 < kLargeLibrary)
        return {};
    return forFile(path);
}

ReaderPool::ReaderPool(const QString& file)
    : m_file(file)
{
    for (int i = 0; i < readerCount(); ++i) {
        m_readers.push_back(std::make_unique<Reader>());
        Reader& reader = *m_readers.back();
        reader.thread = std::thread([this, &reader] { run(reader); });
    }
}

ReaderPool::~ReaderPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    for (auto& reader : m_readers)
        reader->thread.join();
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    // A pool made for the file after this one let go stays.
    if (all.pools.value(m_file).expired())
        all.pools.remove(m_file);
}

void ReaderPool::run(Reader&)
{
    auto connection = ScopedConnection::open(m_file, ScopedConnection::Access::ReadWrite);
    sqlite3* handle = connection ? sqliteHandle(connection.value()->database()) : nullptr;
    if (handle) {
        ++m_opened;
        // The schema and the index's settings are read now rather than at the first search.
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT rowid FROM Code_Text_Fts WHERE Code_Text_Fts MATCH 'warm' LIMIT 0", -1,
                               &statement, nullptr) == SQLITE_OK)
            (void)sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    for (;;) {
        std::unique_lock lock(m_mutex);
        // A reader without a connection takes no task; the others do its share.
        m_changed.wait(lock, [&] { return m_closing || (handle && !m_queue.empty()); });
        if (m_closing)
            break;
        Batch* batch = m_queue.front();
        std::function<void(sqlite3*)> task = std::move(batch->m_waiting.front());
        batch->m_waiting.pop_front();
        if (batch->m_waiting.empty())
            m_queue.pop_front();
        batch->m_running.push_back(handle);
        lock.unlock();
        // Stopped between the steps of a statement too: an interruption misses one that had not yet begun.
        sqlite3_progress_handler(handle, kStepsPerCheck, &stopRequested, &batch->m_stop);
        task(handle);
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        lock.lock();
        // The batch may go as soon as its last task is out; an interruption left on the connection is cleared
        // by SQLite when the next statement starts, none running.
        std::erase(batch->m_running, handle);
        m_changed.notify_all();
    }
}

std::unique_ptr<ReaderPool::Batch> ReaderPool::start(std::vector<std::function<void(sqlite3*)>> tasks)
{
    std::unique_ptr<Batch> batch(new Batch(shared_from_this(), std::move(tasks)));
    {
        const std::lock_guard lock(m_mutex);
        if (!batch->m_waiting.empty())
            m_queue.push_back(batch.get());
    }
    m_changed.notify_all();
    return batch;
}

ReaderPool::Batch::Batch(std::shared_ptr<ReaderPool> pool, std::vector<std::function<void(sqlite3*)>> tasks)
    : m_pool(std::move(pool))
    , m_waiting(std::make_move_iterator(tasks.begin()), std::make_move_iterator(tasks.end()))
{
}

ReaderPool::Batch::~Batch()
{
    stop();
    std::unique_lock lock(m_pool->m_mutex);
    m_pool->m_changed.wait(lock, [this] { return m_running.empty(); });
}

void ReaderPool::Batch::stop()
{
    {
        const std::lock_guard lock(m_pool->m_mutex);
        m_stop = true;
        m_waiting.clear();
        std::erase(m_pool->m_queue, this);
        for (sqlite3* handle : m_running)
            sqlite3_interrupt(handle);
    }
    m_pool->m_changed.notify_all();
}

void ReaderPool::Batch::dropWaiting()
{
    {
        const std::lock_guard lock(m_pool->m_mutex);
        m_waiting.clear();
        std::erase(m_pool->m_queue, this);
    }
    m_pool->m_changed.notify_all();
}

bool ReaderPool::Batch::finished()
{
    const std::lock_guard lock(m_pool->m_mutex);
    return finishedLocked();
}

bool ReaderPool::Batch::waitFor(int ms)
{
    std::unique_lock lock(m_pool->m_mutex);
    return m_pool->m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finishedLocked(); });
}

} // namespace store
