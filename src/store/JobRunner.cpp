#include "store/JobRunner.h"

#include "store/Library.h"
#include "store/sqlite/YieldingReads.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace store {

namespace {

// Every runner of the program, for the end of the session.
struct Runners
{
    std::mutex mutex;
    std::vector<JobRunner*> all;
};

Runners& runners()
{
    static Runners* live = new Runners;
    return *live;
}

} // namespace

// The job's progress, read in the worker thread: Cancel is a flag; positions go to the runner's thread a
// few times a second at most, so that a fast job does not flood its event loop.
class JobRunner::WorkerProgress final : public base::Progress
{
public:
    explicit WorkerProgress(JobRunner* runner)
        : m_runner(runner)
    {
    }

    bool step(qint64 done, qint64 total) override
    {
        if (m_runner->m_cancel.load(std::memory_order_relaxed))
            return false;
        const bool last = total > 0 && done >= total;
        if (!m_sinceReport.isValid() || m_sinceReport.elapsed() >= 50 || (last && done != m_lastDone)) {
            m_sinceReport.start();
            m_lastDone = done;
            JobRunner* runner = m_runner;
            QMetaObject::invokeMethod(
                runner, [runner, done, total] { Q_EMIT runner->progressed(done, total); }, Qt::QueuedConnection);
        }
        return true;
    }

private:
    JobRunner* m_runner;
    QElapsedTimer m_sinceReport;
    qint64 m_lastDone = -1;
};

JobRunner::JobRunner(QObject* parent)
    : QObject(parent)
{
    Runners& live = runners();
    const std::lock_guard lock(live.mutex);
    live.all.push_back(this);
}

JobRunner::~JobRunner()
{
    {
        Runners& live = runners();
        const std::lock_guard lock(live.mutex);
        live.all.erase(std::find(live.all.begin(), live.all.end(), this));
    }
    if (!m_thread)
        return;
    cancel();
    m_thread->wait();
    delete m_thread;
}

bool JobRunner::start(const QString& path, LongJob job)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_job = std::move(job);
    m_result = StoreStatus();
    m_thread = QThread::create([this, path] {
        std::optional<YieldingReads::Reading> reading;
        if (m_job.yields)
            reading.emplace(
                path, [this] { m_cancel = true; }, [this] { return m_cancel.load(); });
        Library library;
        if (auto opened = library.open(path, Library::OpenMode::Worker); !opened) {
            m_result = opened;
            return;
        }
        WorkerProgress progress(this);
        m_result = m_job.run(library, progress);
    });
    connect(m_thread, &QThread::finished, this, &JobRunner::onRunFinished);
    m_thread->start();
    return true;
}

void JobRunner::cancel()
{
    m_cancel = true;
}

void JobRunner::stopAll()
{
    std::vector<JobRunner*> all;
    {
        Runners& live = runners();
        const std::lock_guard lock(live.mutex);
        all = live.all;
    }
    // All are asked before any is waited for: they stop side by side.
    for (JobRunner* runner : all)
        runner->cancel();
    for (JobRunner* runner : all) {
        if (runner->m_thread)
            runner->m_thread->wait();
    }
}

void JobRunner::onRunFinished()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // A Cancel that comes after the work succeeded is too late: the job completes.
    if (m_result && m_job.finish)
        m_result = m_job.finish();
    if (m_result && m_job.cleanup) {
        m_thread = QThread::create(m_job.cleanup);
        connect(m_thread, &QThread::finished, this, &JobRunner::onCleanupFinished);
        m_thread->start();
        return;
    }
    onCleanupFinished();
}

void JobRunner::onCleanupFinished()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_job = LongJob();
    Q_EMIT finished();
}

} // namespace store
