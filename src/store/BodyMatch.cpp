#include "store/internal/BodyMatch.h"

#include "platform/base/Progress.h"

#include "store/internal/JobProgress.h"
#include "store/internal/ScopedConnection.h"
#include "store/internal/SearchFunctions.h"
#include "store/internal/Statement.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <bit>
#include <sqlite3.h>

namespace store {

namespace {

// Below this many ids one reading is quicker than starting workers and their connections. So is a term of
// one token at any length: its list is read without positions.
constexpr qint64 kSplitFrom = 16384;
// The index's lists are read from disk and cache alike: past four parts the gain is small.
constexpr int kMostParts = 4;
// The share of the ids read first to tell a costly phrase, and what the rest must be expected to cost for
// workers to be worth starting (each opens a connection of its own).
constexpr qint64 kProbeShare = 16;
constexpr qint64 kSplitWorthMs = 20;

int stopRequested(void* flag)
{
    return static_cast<std::atomic_bool*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

// One part read by a worker thread on a connection of its own.
StoreStatus matchOnOwnConnection(const QString& path, const BodyIndexQuery& query, qint64 first, qint64 last,
                                 TextIdSet& into, std::atomic_bool& stop)
{
    auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadWrite);
    if (!connection)
        return connection.error();
    sqlite3* handle = sqliteHandle(connection.value()->database());
    sqlite3_progress_handler(handle, 1000, &stopRequested, &stop);
    StoreStatus result;
    {
        ShadowMatcher matcher(handle, query);
        result = matcher.prepared();
        if (result)
            result = matcher.match(first, last, into);
    }
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return result;
}

} // namespace

TextIdSet::TextIdSet(qint64 first, qint64 last)
    : m_first(first)
    , m_span(std::max<qint64>(0, last - first + 1))
    , m_words(last >= first ? size_t((last - first) / 64 + 1) : 0, 0)
{
}

qint64 TextIdSet::count() const
{
    qint64 n = 0;
    for (const quint64 word : m_words)
        n += std::popcount(word);
    return n;
}

ShadowMatcher::ShadowMatcher(sqlite3* db, const BodyIndexQuery& query)
{
    // The table is one of the two search indexes, named by the store, never by the user.
    Q_ASSERT(query.table == QLatin1String("Code_Text_Fts") || query.table == QLatin1String("Code_Text_Short"));
    m_statement = std::make_unique<Statement>(
        db, QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? AND rowid BETWEEN ? AND ?").arg(query.table));
    if (m_statement->prepared())
        m_statement->bindText(1, query.phrase);
}

ShadowMatcher::~ShadowMatcher() = default;

StoreStatus ShadowMatcher::prepared() const
{
    return m_statement->prepared();
}

StoreStatus ShadowMatcher::match(qint64 first, qint64 last, TextIdSet& into)
{
    m_statement->reset();
    m_statement->bindInt(2, first);
    m_statement->bindInt(3, last);
    for (;;) {
        auto row = m_statement->step();
        if (!row) {
            m_statement->reset();
            return row.error();
        }
        if (!row.value())
            break;
        into.insert(m_statement->integer(0));
    }
    m_statement->reset();
    return {};
}

StoreResult<TextIdSet> matchAllShadows(sqlite3* db, const ScopedConnection* connection, const BodyIndexQuery& query,
                                       JobProgress& job)
{
    // Entries the index keeps for deleted shadows lie in the same stretch; the callers look up live shadows
    // only.
    // Each on its own, so that both are read from the ends of the key rather than from every row.
    Statement range(db, QStringLiteral("SELECT (SELECT min(Text_ID) FROM Code_Text), (SELECT max(Text_ID) FROM "
                                       "Code_Text)"));
    if (auto ready = range.prepared(); !ready)
        return ready.error();
    auto row = range.step();
    if (!row)
        return job.why(row.error());
    if (!row.value() || range.isNull(0))
        return TextIdSet();
    const qint64 first = range.integer(0);
    const qint64 last = range.integer(1);
    TextIdSet matched(first, last);

    ShadowMatcher matcher(db, query);
    if (auto ready = matcher.prepared(); !ready)
        return ready.error();
    // A phrase of several tokens may cost much or little, as its lists are long or short: a first stretch
    // tells which, and only a costly one is shared with workers.
    qint64 from = first;
    bool costly = false;
    if (connection && connection->access() == ScopedConnection::Access::ReadWrite && query.tokens > 1 &&
        last - first >= kSplitFrom) {
        const qint64 probeLast = first + ((last - first) / kProbeShare / 64 + 1) * 64 - 1;
        QElapsedTimer probe;
        probe.start();
        if (auto found = matcher.match(first, probeLast, matched); !found)
            return job.why(found.error());
        costly = probe.nsecsElapsed() * (kProbeShare - 1) / 1000000 >= kSplitWorthMs;
        from = probeLast + 1;
    }
    const int parts = costly ? std::clamp(QThread::idealThreadCount(), 1, kMostParts) : 1;
    // Part bounds fall on whole words of the set, so that no two threads write the same word.
    const qint64 words = (last - from) / 64 + 1;
    std::vector<qint64> starts;
    for (int p = 0; p <= parts; ++p)
        starts.push_back(from + (words * p / parts) * 64);
    auto partLast = [&](int p) { return p + 1 == parts ? last : starts[size_t(p) + 1] - 1; };

    std::atomic_bool stop{false};
    std::vector<StoreStatus> results{size_t(parts)};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int p = 1; p < parts; ++p) {
        workers.emplace_back(QThread::create([&, p] {
            results[size_t(p)] =
                matchOnOwnConnection(connection->path(), query, starts[size_t(p)], partLast(p), matched, stop);
        }));
        workers.back()->start();
    }
    results[0] = matcher.match(starts[0], partLast(0), matched);
    if (!results[0])
        stop = true;
    for (auto& worker : workers) {
        // Cancel stays live while the other parts finish.
        while (!worker->wait(QDeadlineTimer(20))) {
            if (!job.step(0, 0))
                stop = true;
        }
    }
    if (job.cancelled() || !job.step(0, 0))
        return JobProgress::cancelledError();
    for (const StoreStatus& result : results) {
        if (!result)
            return job.why(result.error());
    }
    return matched;
}

class BackgroundMatch::StopProgress final : public base::Progress
{
public:
    explicit StopProgress(const std::atomic_bool& stop)
        : m_stop(stop)
    {
    }
    bool step(qint64, qint64) override { return !m_stop.load(std::memory_order_relaxed); }

private:
    const std::atomic_bool& m_stop;
};

BackgroundMatch::BackgroundMatch(const QString& path, const BodyIndexQuery& query)
{
    m_thread.reset(QThread::create([this, path, query] {
        auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadWrite);
        if (!connection) {
            m_status = connection.error();
        } else {
            StopProgress stop(m_stop);
            QSqlDatabase db = connection.value()->database();
            JobProgress job(db, stop);
            auto matched = matchAllShadows(sqliteHandle(db), connection.value().get(), query, job);
            if (matched)
                m_matched = std::move(matched.value());
            else
                m_status = matched.error();
        }
        m_done.store(true, std::memory_order_release);
    }));
    m_thread->start();
}

BackgroundMatch::~BackgroundMatch()
{
    m_stop = true;
    m_thread->wait();
}

const TextIdSet* BackgroundMatch::readyMatches() const
{
    if (!m_done.load(std::memory_order_acquire) || !m_status)
        return nullptr;
    return &m_matched;
}

StoreResult<TextIdSet> BackgroundMatch::result(JobProgress& job)
{
    while (!m_thread->wait(QDeadlineTimer(20))) {
        if (!job.step(0, 0))
            m_stop = true;
    }
    if (job.cancelled())
        return JobProgress::cancelledError();
    if (!m_status)
        return m_status.error();
    return std::move(m_matched);
}

} // namespace store
