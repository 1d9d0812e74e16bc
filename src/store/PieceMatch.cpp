#include "store/internal/PieceMatch.h"

#include "store/internal/ScopedConnection.h"
#include "store/internal/SearchFunctions.h"

#include <QThread>
#include <algorithm>
#include <sqlite3.h>

namespace store {

namespace {

// Threads, the caller's included: the lists are read from the cache or the disk alike, and past this the
// gain is small.
constexpr int kMostThreads = 8;
// Pieces per thread: a thread slowed by others gets fewer; each costs a seek in every list.
constexpr qint64 kPiecesPerThread = 2;
// `carryOn` is asked at every this many documents the index returns.
constexpr int kRowsPerCheck = 32;
// SQLite asks whether to stop after this many steps of a worker's statement.
constexpr int kStepsPerCheck = 1000;

// SQLite counts every allocation of every connection under one lock unless told otherwise before its first
// use, and readers on several threads queue on that lock: set once, before main, while no thread runs.
[[maybe_unused]] const bool kAllocationsUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

int stopRequested(void* flag)
{
    return static_cast<std::atomic_bool*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

// `carryOn` asked at every kRowsPerCheck-th call only.
std::function<bool()> nowAndThen(std::function<bool()> carryOn)
{
    return [carryOn = std::move(carryOn), rows = 0]() mutable { return ++rows % kRowsPerCheck != 0 || carryOn(); };
}

} // namespace

PieceMatch::PieceMatch(const BodyIndexQuery& query, qint64 first, qint64 last, const QString& helperPath,
                       qint64 sharedFrom)
    : m_query(query)
    , m_first(first)
    , m_last(last)
    , m_helperPath(helperPath)
    , m_sharedFrom(sharedFrom)
    , m_matched(first, last)
{
}

PieceMatch::~PieceMatch()
{
    stop();
    for (auto& worker : m_workers)
        worker->wait();
}

int PieceMatch::threadCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMostThreads);
}

void PieceMatch::startWorkers()
{
    for (int i = 1; i < threadCount(); ++i) {
        m_workers.emplace_back(QThread::create([this] { work(); }));
        m_workers.back()->start();
    }
}

void PieceMatch::share(qint64 from)
{
    std::lock_guard lock(m_mutex);
    m_next = from;
    m_toMatch = m_last - from + 1;
    const qint64 pieces = threadCount() * kPiecesPerThread;
    m_pieceSize = std::max<qint64>(64, (m_toMatch / pieces + 63) / 64 * 64);
}

PieceMatch::Piece PieceMatch::take()
{
    std::lock_guard lock(m_mutex);
    if (m_stop || m_next > m_last)
        return {};
    // Ends on a whole word of the set, so that the next piece starts on one.
    const qint64 end = m_first + (m_next - m_first + m_pieceSize) / 64 * 64 - 1;
    const Piece piece{m_next, std::min(end, m_last)};
    m_next = piece.last + 1;
    return piece;
}

void PieceMatch::finish(const Piece& piece)
{
    std::lock_guard lock(m_mutex);
    m_toMatch -= piece.last - piece.first + 1;
    m_changed.notify_all();
}

bool PieceMatch::complete()
{
    std::lock_guard lock(m_mutex);
    return m_toMatch == 0;
}

void PieceMatch::fail(const StoreError& error)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_workerStatus)
            m_workerStatus = error;
    }
    stop();
}

StoreStatus PieceMatch::workerStatus()
{
    std::lock_guard lock(m_mutex);
    return m_workerStatus;
}

void PieceMatch::stop()
{
    m_stop = true;
    std::lock_guard lock(m_mutex);
    for (sqlite3* handle : m_workerHandles)
        sqlite3_interrupt(handle);
    m_changed.notify_all();
}

void PieceMatch::work()
{
    // A worker that cannot open its connection leaves its pieces to the others.
    auto connection = ScopedConnection::open(m_helperPath, ScopedConnection::Access::ReadWrite);
    if (!connection)
        return;
    sqlite3* handle = sqliteHandle(connection.value()->database());
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        m_workerHandles.push_back(handle);
    }
    // Stopped between the steps of a statement too: an interruption misses one that had not yet begun.
    sqlite3_progress_handler(handle, kStepsPerCheck, &stopRequested, &m_stop);
    {
        ShadowMatcher matcher(handle, m_query);
        if (auto ready = matcher.prepared(); !ready)
            fail(ready.error());
        auto carryOn = [this] { return !m_stop.load(std::memory_order_relaxed); };
        for (Piece piece = take(); !piece.isEmpty() && !m_stop; piece = take()) {
            auto reached = matcher.matchUntil(piece.first, piece.last, m_matched, carryOn);
            if (!reached) {
                if (!m_stop)
                    fail(reached.error());
                break;
            }
            if (reached.value() < piece.last)
                break;
            finish(piece);
        }
    }
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    std::lock_guard lock(m_mutex);
    std::erase(m_workerHandles, handle);
    m_changed.notify_all();
}

int PieceMatch::threadsFor(const BodyIndexQuery& query, qint64 ids, bool helpers, qint64 sharedFrom)
{
    return helpers && query.tokens > 1 && ids >= sharedFrom ? threadCount() : 1;
}

StoreResult<bool> PieceMatch::run(sqlite3* db, const std::function<bool()>& carryOn)
{
    ShadowMatcher matcher(db, m_query);
    if (auto ready = matcher.prepared(); !ready)
        return ready.error();
    if (threadsFor(m_query, m_last - m_first + 1, !m_helperPath.isEmpty(), m_sharedFrom) == 1) {
        auto reached = matcher.matchUntil(m_first, m_last, m_matched, nowAndThen(carryOn));
        if (!reached)
            return reached.error();
        return reached.value() >= m_last;
    }
    if (!carryOn())
        return false;
    // The workers open their connections and make their first seeks beside the caller's.
    share(m_first);
    startWorkers();
    auto ownCarryOn = nowAndThen([&] { return carryOn() && !m_stop; });
    for (Piece piece = take(); !piece.isEmpty(); piece = take()) {
        if (auto workers = workerStatus(); !workers)
            return workers.error();
        auto matchedHere = matcher.matchUntil(piece.first, piece.last, m_matched, ownCarryOn);
        if (!matchedHere) {
            stop();
            return matchedHere.error();
        }
        if (matchedHere.value() < piece.last) {
            stop();
            if (auto workers = workerStatus(); !workers)
                return workers.error();
            return false;
        }
        finish(piece);
    }
    // Every piece is taken: the workers' last ones are waited for.
    auto allFinished = [this] {
        return std::all_of(m_workers.begin(), m_workers.end(), [](const auto& worker) { return worker->isFinished(); });
    };
    while (!complete() && !allFinished()) {
        if (!carryOn()) {
            stop();
            return false;
        }
        std::unique_lock lock(m_mutex);
        if (!m_workerStatus)
            return m_workerStatus.error();
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    if (auto workers = workerStatus(); !workers)
        return workers.error();
    return complete();
}

} // namespace store
