/*
 * Matches the shadows of a stretch of ids against the body index, either in one reading on the
 * caller's connection or in pieces shared with a pool's readers. In the shared path, every thread
 * takes pieces under the mutex, matches them into the common TextIdSet and reports each whole
 * piece through finish. m_toMatch reaching zero marks the stretch done. A reader's first error is
 * kept in m_workerStatus and stops everyone through m_stop. matchShadows wraps a PieceMatch over
 * the whole shadow id range, and BackgroundMatch runs it as a task of the pool.
 */
#include "store/search/PieceMatch.h"

#include "store/sqlite/JobProgress.h"

#include <algorithm>
#include <sqlite3.h>

namespace store {

namespace {

// Pieces per thread: a thread slowed by others gets fewer; each costs a seek in every list.
constexpr qint64 kPiecesPerThread = 2;
// `carryOn` is asked at every this many documents the index returns.
constexpr int kRowsPerCheck = 32;

// `carryOn` asked at every kRowsPerCheck-th call only.
std::function<bool()> nowAndThen(std::function<bool()> carryOn)
{
    // Counts the calls and asks `carryOn` only at multiples of kRowsPerCheck: calls 1 to 31 return
    // true at once, and the 32nd asks.
    return [carryOn = std::move(carryOn), rows = 0]() mutable { return ++rows % kRowsPerCheck != 0 || carryOn(); };
}

} // namespace

PieceMatch::PieceMatch(const BodyIndexQuery& query, qint64 first, qint64 last, ReaderPool* helpers, qint64 sharedFrom)
    : m_query(query)
    , m_first(first)
    , m_last(last)
    , m_helpers(helpers)
    , m_sharedFrom(sharedFrom)
    , m_matched(first, last)
{
}

PieceMatch::~PieceMatch()
{
    // Stopping before the batch is released lets the readers leave their pieces instead of
    // matching on.
    stop();
    m_batch.reset();
}

int PieceMatch::threadCount()
{
    return 1 + ReaderPool::readerCount();
}

void PieceMatch::share(qint64 from)
{
    std::lock_guard lock(m_mutex);
    m_next = from;
    m_toMatch = m_last - from + 1;
    const qint64 pieces = threadCount() * kPiecesPerThread;
    // Rounds up to whole 64-id words, at least one word: ids 1 to 100000 with four threads give
    // eight pieces, 100000 / 8 = 12500, rounded up to 12544.
    m_pieceSize = std::max<qint64>(64, (m_toMatch / pieces + 63) / 64 * 64);
}

PieceMatch::Piece PieceMatch::take()
{
    std::lock_guard lock(m_mutex);
    // An empty Piece, whose last lies below its first, tells each thread to end, whether every id
    // is handed out or a stop was asked.
    if (m_stop || m_next > m_last)
        return {};
    // Ends on a whole word of the set, so that the next piece starts on one.
    const qint64 end = m_first + (m_next - m_first + m_pieceSize) / 64 * 64 - 1;
    // With m_first = 1 and a size of 12544, the first piece is 1 to 12544, and the next starts at
    // 12545, a whole number of words past m_first.
    const Piece piece{m_next, std::min(end, m_last)};
    m_next = piece.last + 1;
    return piece;
}

void PieceMatch::finish(const Piece& piece)
{
    std::lock_guard lock(m_mutex);
    // m_toMatch reaches zero only when every piece was finished whole; the notification wakes run
    // while it waits for the readers.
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
        // Only the first failure is kept: a status that already holds an error stays as it is.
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
    // The flag is set before the batch is stopped, so a reader whose statement is interrupted sees
    // the stop and does not record the interruption as a failure.
    m_stop = true;
    if (m_batch)
        m_batch->stop();
    std::lock_guard lock(m_mutex);
    // Notifying under the mutex means run cannot miss the wakeup between its checks and its wait.
    m_changed.notify_all();
}

void PieceMatch::work(sqlite3* handle)
{
    {
        ShadowMatcher matcher(handle, m_query);
        if (auto ready = matcher.prepared(); !ready) {
            fail(ready.error());
            return;
        }
        auto carryOn = [this] { return !m_stop.load(std::memory_order_relaxed); };
        for (Piece piece = take(); !piece.isEmpty(); piece = take()) {
            auto reached = matcher.matchUntil(piece.first, piece.last, m_matched, carryOn);
            if (!reached) {
                // Stopping interrupts the statements, so only an error that comes while the match
                // is still going is recorded.
                if (!m_stop)
                    fail(reached.error());
                break;
            }
            // A piece that ended early was cut by a stop. It is never finished, so complete()
            // stays false.
            if (reached.value() < piece.last)
                break;
            finish(piece);
        }
    }
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

int PieceMatch::threadsFor(const BodyIndexQuery& query, bool helpers, qint64 sharedFrom)
{
    // For example, with readers given, three tokens and a work of 70000, which is at least 65536,
    // this gives threadCount(). A single token always gives 1.
    return helpers && query.tokens > 1 && query.work >= sharedFrom ? threadCount() : 1;
}

StoreResult<bool> PieceMatch::run(sqlite3* db, const std::function<bool()>& carryOn)
{
    ShadowMatcher matcher(db, m_query);
    if (auto ready = matcher.prepared(); !ready)
        return ready.error();
    if (threadsFor(m_query, m_helpers != nullptr, m_sharedFrom) == 1) {
        auto reached = matcher.matchUntil(m_first, m_last, m_matched, nowAndThen(carryOn));
        if (!reached)
            return reached.error();
        return reached.value() >= m_last;
    }
    // Asked once before any reader starts, so a search that is already cancelled starts no batch.
    if (!carryOn())
        return false;
    // The readers make their first seeks beside the caller's.
    share(m_first);
    m_batch = m_helpers->start(std::vector<std::function<void(sqlite3*)>>(size_t(threadCount() - 1),
                                                                          [this](sqlite3* handle) { work(handle); }));
    // Joins the caller's cancel with a stop caused by a reader's failure, and is asked at every
    // 32nd row.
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
    // Every piece is taken: a reader that has not begun is not waited for, and the readers' last pieces are.
    m_batch->dropWaiting();
    // Ends once every piece is finished or the readers' tasks have ended. In the second case
    // complete() may still be false, and run then returns false.
    while (!complete() && !m_batch->finished()) {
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

StoreResult<TextIdSet> matchShadows(sqlite3* db, ReaderPool* helpers, const BodyIndexQuery& query,
                                    const std::function<bool()>& carryOn)
{
    auto range = shadowIdRange(db);
    if (!range)
        return range.error();
    if (!range.value())
        return TextIdSet();
    PieceMatch pieces(query, range.value()->first, range.value()->second, helpers);
    auto done = pieces.run(db, carryOn);
    if (!done)
        return done.error();
    if (!done.value())
        return JobProgress::cancelledError();
    return std::move(pieces.matched());
}

StoreResult<TextIdSet> matchAllShadows(sqlite3* db, ReaderPool* helpers, const BodyIndexQuery& query, JobProgress& job)
{
    auto matched = matchShadows(db, helpers, query, [&] { return job.step(0, 0); });
    if (!matched)
        return job.why(matched.error());
    // Checked even after a whole match, since the job may have been cancelled at its last step.
    if (job.cancelled())
        return JobProgress::cancelledError();
    return matched;
}

BackgroundMatch::BackgroundMatch(ReaderPool& pool, const BodyIndexQuery& query)
{
    m_batch = pool.start({[this, &pool, query](sqlite3* handle) {
        // The match shares its pieces with the other readers.
        auto matched = matchShadows(handle, &pool, query, [this] { return !m_stop.load(std::memory_order_relaxed); });
        if (matched)
            m_matched = std::move(matched.value());
        else
            m_status = matched.error();
        // The release store comes after m_matched or m_status is written, and readyMatches and
        // result read them only after an acquire load.
        m_done.store(true, std::memory_order_release);
    }});
}

BackgroundMatch::~BackgroundMatch()
{
    m_stop = true;
    m_batch.reset();
}

const TextIdSet* BackgroundMatch::readyMatches() const
{
    if (!m_done.load(std::memory_order_acquire) || !m_status)
        return nullptr;
    return &m_matched;
}

StoreResult<TextIdSet> BackgroundMatch::result(JobProgress& job)
{
    // A match no reader has taken yet is left to the caller.
    m_batch->dropWaiting();
    // Polls every 20 ms, so a Cancel through `job` stops the match and interrupts its statements
    // while it is waited for.
    while (!m_batch->waitFor(20)) {
        if (!job.step(0, 0)) {
            m_stop = true;
            m_batch->stop();
        }
    }
    if (job.cancelled())
        return JobProgress::cancelledError();
    // Not done after the wait: the task was dropped before any reader took it.
    if (!m_done.load(std::memory_order_acquire))
        return storeError(StoreErrorKind::Busy, QStringLiteral("No reader of the file was free"));
    if (!m_status)
        return m_status.error();
    return std::move(m_matched);
}

} // namespace store
