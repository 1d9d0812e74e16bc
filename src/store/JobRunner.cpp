#include "store/JobRunner.h"

#include "store/Library.h"
#include "store/sqlite/YieldingReads.h"

#include <QElapsedTimer>
#include <QThread>
#include <optional>

namespace store {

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
}

JobRunner::~JobRunner()
{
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
