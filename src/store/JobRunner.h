#pragma once

#include "platform/base/Progress.h"
#include "store/StoreError.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

class QThread;

namespace store {

class Library;

// A long job. `run` works in a worker thread on a library of its own, opened on the same file as the
// program's (the write-ahead log lets the program read beside it; a job that writes holds the program's
// writes until it ends, or until its current batch ends when it commits in batches). `finish`, when given, runs
// afterwards on the runner's thread, only when `run` succeeded: for a short step that needs the program's own
// connection. `cleanup`, when given, runs after `finish` on a worker thread again: slow tidying that must not hold the
// window. A job that `yields` only reads, in the background: a write that its read would hold off and a step
// that needs the file alone stop it (it ends Cancelled), and it begins only once such a step is over.
struct LongJob
{
    std::function<StoreStatus(Library& library, base::Progress& progress)> run;
    std::function<StoreStatus()> finish;
    std::function<void()> cleanup;
    bool yields = false;
};

// Runs one long job at a time off the calling thread, and reports its progress and its end there by queued
// signals. No widgets: a window shows the signals in a progress dialog and calls cancel() from its button.
class JobRunner final : public QObject
{
    Q_OBJECT

public:
    explicit JobRunner(QObject* parent = nullptr);
    ~JobRunner() override; // cancels a running job and waits for it

    // Starts `job` on the database file at `path`; false when a job is running already.
    bool start(const QString& path, LongJob job);
    // Asks the job to stop: it leaves the database as it was (the search-text rebuild keeps the derived texts
    // of the batches it finished), and finished() follows with Cancelled.
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }
    // The outcome of the last job, once finished() was emitted.
    const StoreStatus& result() const { return m_result; }

    // The session ends: every job of the program is asked to stop and waited for, so that none is left to commit
    // behind what the program does on its way out. Their finished() signals come with the next turn of the event
    // loop, if there is one. On the thread the runners live on.
    static void stopAll();

Q_SIGNALS:
    void progressed(qint64 done, qint64 total);
    void finished();

private:
    class WorkerProgress;
    void onRunFinished();
    void onCleanupFinished();

    QThread* m_thread = nullptr;
    LongJob m_job;
    StoreStatus m_result;
    std::atomic_bool m_cancel{false};
};

} // namespace store
