#pragma once

#include "store/StoreError.h"
#include "store/internal/BodyMatch.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;
struct sqlite3;

namespace store {

// The shadows of a stretch of ids that the index matches, read in pieces that the caller and workers, each
// on a connection of its own to the same file, take in turn: for a phrase of common words the index checks
// the positions of all its tokens in nearly every text. Stopping interrupts the workers' statements, which
// ends them within a page read even from the disk. Pieces start on whole words of the set, so that no two
// threads write the same word.
class PieceMatch
{
public:
    // Below this many ids, and for a term of one token at any length (its list is read without positions),
    // one reading is quicker than starting workers and their connections.
    static constexpr qint64 kSharedFrom = 16384;

    // `helperPath`: the file the workers open; empty for none (a file opened read-only, or a caller's own
    // transaction that other connections would not see).
    PieceMatch(const BodyIndexQuery& query, qint64 first, qint64 last, const QString& helperPath,
               qint64 sharedFrom = kSharedFrom);
    ~PieceMatch(); // stops the workers and waits for them
    PieceMatch(const PieceMatch&) = delete;
    PieceMatch& operator=(const PieceMatch&) = delete;

    // Matches on the caller's connection `db`, with workers where they help: true once every id is matched,
    // false when `carryOn` (asked now and then, also while the workers' last pieces are waited for) said
    // stop.
    StoreResult<bool> run(sqlite3* db, const std::function<bool()>& carryOn);
    TextIdSet& matched() { return m_matched; }
    // The threads that read a match of `ids` shadow ids, the caller's included.
    static int threadsFor(const BodyIndexQuery& query, qint64 ids, bool helpers, qint64 sharedFrom = kSharedFrom);

private:
    struct Piece
    {
        qint64 first = 0;
        qint64 last = -1;
        bool isEmpty() const { return last < first; }
    };

    static int threadCount();
    void share(qint64 from);
    void startWorkers();
    Piece take();
    void finish(const Piece& piece);
    void work();
    void fail(const StoreError& error);
    void stop();
    bool complete();
    StoreStatus workerStatus();

    const BodyIndexQuery m_query;
    const qint64 m_first;
    const qint64 m_last;
    const QString m_helperPath;
    const qint64 m_sharedFrom;
    TextIdSet m_matched;
    std::atomic_bool m_stop{false};
    std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    qint64 m_next = 0;      // the first id of the next piece
    qint64 m_pieceSize = 0; // ids, whole words
    qint64 m_toMatch = 0;   // ids of the pieces not yet matched
    std::vector<sqlite3*> m_workerHandles;
    StoreStatus m_workerStatus;                      // the first failure of a worker
    std::vector<std::unique_ptr<QThread>> m_workers; // the caller's thread only
};

} // namespace store
