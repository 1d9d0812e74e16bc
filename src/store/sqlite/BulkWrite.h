#pragma once

#include "store/sqlite/LogCheckpointer.h"

#include <QString>
#include <memory>
#include <optional>

struct sqlite3;

namespace store {

// A long job that writes derived data in many committed batches on one connection. While it lasts, a
// commit is not synced on its own (the log is synced as it is folded into the file, which a power cut can
// cost at most the latest batches: a rerun makes them again); the log is folded in on another thread, and
// started anew whenever it has grown past a few batches, so that it stays small. Only outside a transaction
// in write-ahead mode; otherwise the connection is left as it is.
class BulkWrite
{
public:
    BulkWrite(sqlite3* db, const QString& path, bool inTransaction);
    ~BulkWrite(); // the connection's settings as they were
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

    // After each commit of a batch: the log is folded in beside the writing, or first when it has grown long.
    void committed();
    // Whether batches read on another connection stay in step with this one's (write-ahead mode).
    bool readsBeside() const { return m_active; }

private:
    static int onCommit(void* self, sqlite3* db, const char* name, int frames);

    sqlite3* m_db;
    bool m_active = false;
    int m_synchronous = 2;
    qint64 m_sizeLimit = -1;
    int m_autoCheckpoint = 1000;
    qint64 m_cacheSize = -2000;
    qint64 m_pageSize = 4096;
    qint64 m_frames = 0;
    std::unique_ptr<LogCheckpointer> m_checkpointer;
};

} // namespace store
