#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <functional>

struct sqlite3;

namespace store {

// A long job's side of base::Progress on one connection. Besides the job's own steps, SQLite asks it now
// and then while a single long statement runs, so that Cancel also stops a statement half way; the
// statement then fails, and the job's transaction rolls everything back.
class JobProgress
{
public:
    JobProgress(QSqlDatabase db, base::Progress& progress);
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    // Reports the job's position; false once the user has cancelled.
    bool step(qint64 done, qint64 total);
    // While one statement runs for long, `measure` tells how far it has come (read at most every 50 ms).
    void setMeasure(std::function<qint64()> measure);
    // Past this point (a commit) the job is no longer stopped inside a statement.
    void disarm();

    bool cancelled() const { return m_cancelled; }
    static StoreError cancelledError();
    // A statement that failed because the user cancelled reports the cancellation.
    StoreError why(const StoreError& error) const { return m_cancelled ? cancelledError() : error; }

private:
    static int onSqliteProgress(void* self);

    base::Progress& m_progress;
    sqlite3* m_handle = nullptr;
    std::function<qint64()> m_measure;
    QElapsedTimer m_sinceMeasure;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_cancelled = false;
};

} // namespace store
