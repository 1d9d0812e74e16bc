#pragma once

#include "store/StoreError.h"
#include "store/sqlfunctions/ShadowRows.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace store {

// Documents that lack a search text, rows after..last of Code_Info (by rowid), with their plain texts.
struct ShadowBatch
{
    qint64 after = 0;
    qint64 last = 0;
    bool atEnd = false; // nothing after `last`
    quint64 epoch = 0;  // of the reader, when the batch began to be read
    ShadowRows rows;
};

// Reads on `db` (in the caller's transaction, if any) the documents with after < rowid <= until that lack a
// search text, stopping after about `bodyBytes` of rich text; their plain texts are made on worker threads.
StoreResult<std::unique_ptr<ShadowBatch>> readShadowBatch(sqlite3* db, qint64 after, qint64 until, qint64 bodyBytes);

// Reads batches ahead, on a connection and a thread of its own, so that the writer only writes. The write-
// ahead log lets it read beside the writer; it reads each batch in a read transaction of its own, so that
// the log can be checkpointed and restarted behind it.
class ShadowBatchReader
{
public:
    ShadowBatchReader(const QString& path, qint64 bodyBytes, int ahead);
    ~ShadowBatchReader(); // stops reading and waits for the thread
    ShadowBatchReader(const ShadowBatchReader&) = delete;
    ShadowBatchReader& operator=(const ShadowBatchReader&) = delete;

    // The next batch in rowid order, once it is read; the last one is atEnd.
    StoreResult<std::unique_ptr<ShadowBatch>> next();
    // The writer saw another connection's commit: what was read before it may be out of date. Batches read
    // before this call keep a lower epoch than epoch().
    void markOutdated() { ++m_epoch; }
    quint64 epoch() const { return m_epoch.load(); }

private:
    void run(const QString& path);

    const qint64 m_bodyBytes;
    const size_t m_ahead;
    std::atomic<quint64> m_epoch{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<StoreResult<std::unique_ptr<ShadowBatch>>> m_ready;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace store
