#pragma once

#include "store/StoreError.h"
#include "store/search/BodyMatch.h"
#include "store/search/ReaderPool.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

namespace store {

class JobProgress;

// The shadows of a stretch of ids that the index matches, read in pieces that the caller and the readers of
// a pool (connections of their own to the same file) take in turn: for a phrase of common words the index
// checks the positions of all its tokens in nearly every text. Stopping interrupts the readers' statements,
// which ends them within a page read even from the disk. Pieces start on whole words of the set, so that no
// two threads write the same word.
class PieceMatch
{
public:
    // Below this much work (BodyIndexQuery::work), and for a term of one token at any length (its list is
    // read without positions), one reading is quicker than sharing it.
    static constexpr qint64 kSharedFrom = 65536;

    // `helpers`: the readers that share the match; none for a file opened read-only, or a caller's own
    // transaction that other connections would not see.
    PieceMatch(const BodyIndexQuery& query, qint64 first, qint64 last, ReaderPool* helpers,
               qint64 sharedFrom = kSharedFrom);
    ~PieceMatch(); // stops the readers' part and waits for it
    PieceMatch(const PieceMatch&) = delete;
    PieceMatch& operator=(const PieceMatch&) = delete;

    // Matches on the caller's connection `db`, with readers where they help: true once every id is matched,
    // false when `carryOn` (asked now and then, also while the readers' last pieces are waited for) said
    // stop.
    StoreResult<bool> run(sqlite3* db, const std::function<bool()>& carryOn);
    TextIdSet& matched() { return m_matched; }
    // The threads that read a whole match, the caller's included.
    static int threadsFor(const BodyIndexQuery& query, bool helpers, qint64 sharedFrom = kSharedFrom);

private:
    struct Piece
    {
        qint64 first = 0;
        qint64 last = -1;
        bool isEmpty() const { return last < first; }
    };

    static int threadCount();
    void share(qint64 from);
    Piece take();
    void finish(const Piece& piece);
    void work(sqlite3* handle);
    void fail(const StoreError& error);
    void stop();
    bool complete();
    StoreStatus workerStatus();

    const BodyIndexQuery m_query;
    const qint64 m_first;
    const qint64 m_last;
    ReaderPool* const m_helpers;
    const qint64 m_sharedFrom;
    TextIdSet m_matched;
    std::atomic_bool m_stop{false};
    std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    qint64 m_next = 0;                          // the first id of the next piece
    qint64 m_pieceSize = 0;                     // ids, whole words
    qint64 m_toMatch = 0;                       // ids of the pieces not yet matched
    StoreStatus m_workerStatus;                 // the first failure of a reader
    std::unique_ptr<ReaderPool::Batch> m_batch; // the readers' part; the caller's thread only
};

// Every shadow whose text the index matches (PieceMatch), shared with the readers of `helpers` when the
// match is costly (none for a file opened read-only). Their pieces agree with one reading only while nobody
// writes, which the caller's search stamp tells. Cancelled when `carryOn`, asked now and then, says so.
StoreResult<TextIdSet> matchShadows(sqlite3* db, ReaderPool* helpers, const BodyIndexQuery& query,
                                    const std::function<bool()>& carryOn);
// The same, cancelled through `job`.
StoreResult<TextIdSet> matchAllShadows(sqlite3* db, ReaderPool* helpers, const BodyIndexQuery& query, JobProgress& job);

// matchShadows on a reader of the pool, so that the caller can read the listing meanwhile. Stopped, its
// statements interrupted, and waited for when it goes.
class BackgroundMatch
{
public:
    BackgroundMatch(ReaderPool& pool, const BodyIndexQuery& query);
    ~BackgroundMatch();
    BackgroundMatch(const BackgroundMatch&) = delete;
    BackgroundMatch& operator=(const BackgroundMatch&) = delete;

    // The matches once found, without waiting; none before, or when the match failed.
    const TextIdSet* readyMatches() const;
    // Waits for the end, the caller's Cancel live through `job`; Busy when no reader had taken the match by
    // then, which the caller then makes itself.
    StoreResult<TextIdSet> result(JobProgress& job);

private:
    std::atomic_bool m_stop{false};
    std::atomic_bool m_done{false};
    StoreStatus m_status;
    TextIdSet m_matched;
    std::unique_ptr<ReaderPool::Batch> m_batch;
};

} // namespace store
