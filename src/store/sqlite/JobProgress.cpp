/*
 * Ties a job's progress reporting to SQLite's progress handler on one connection, so that Cancel
 * also stops a statement that is running. The constructor installs onSqliteProgress, which passes
 * the last reported position (raised by the measure, if one is set) through step(). disarm(),
 * which the destructor also calls, removes the handler.
 */
#include "store/sqlite/JobProgress.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

namespace store {

namespace {

// SQLite calls the handler after this many virtual-machine steps: often enough for Cancel to feel
// immediate, rarely enough to cost nothing.
constexpr int kStepsPerCheck = 1000;

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Another driver, or a handle of another type, gives null, and then no handler is installed.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

JobProgress::JobProgress(QSqlDatabase db, base::Progress& progress)
    : m_progress(progress)
{
    // The shared no-progress instance is never asked, so nothing is hooked for it.
    if (&progress == &base::NoProgress::instance())
        return;
    m_handle = handleOf(db);
    if (m_handle)
        sqlite3_progress_handler(m_handle, kStepsPerCheck, &JobProgress::onSqliteProgress, this);
}

JobProgress::~JobProgress()
{
    disarm();
}

bool JobProgress::step(qint64 done, qint64 total)
{
    m_done = done;
    m_total = total;
    // Once cancelled, m_progress is no longer asked, and every later call returns false.
    if (!m_cancelled && !m_progress.step(done, total))
        m_cancelled = true;
    return !m_cancelled;
}

void JobProgress::setMeasure(std::function<qint64()> measure)
{
    m_measure = std::move(measure);
    m_sinceMeasure.start();
}

void JobProgress::disarm()
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    m_handle = nullptr;
}

StoreError JobProgress::cancelledError()
{
    return storeError(StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
}

int JobProgress::onSqliteProgress(void* self)
{
    auto* job = static_cast<JobProgress*>(self);
    qint64 done = job->m_done;
    // The larger value is kept, so a measure that lags the job's own steps never moves the
    // position back.
    if (job->m_measure && job->m_sinceMeasure.elapsed() >= 50) {
        done = std::max(done, job->m_measure());
        job->m_sinceMeasure.restart();
    }
    // Nonzero makes SQLite interrupt the running statement.
    return job->step(done, job->m_total) ? 0 : 1;
}

} // namespace store
