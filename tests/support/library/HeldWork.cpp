/*
 * These helpers hold the program's database work at a chosen point. HeldFlush blocks the file
 * flush behind a gate until it is released. heldCount keeps a read transaction open until its job
 * is asked to yield. AtTheWriteBack probes from a connection of its own for the moment a
 * compaction takes the write lock. HeldWrite keeps a write transaction open on a second Library.
 */
#include "support/library/HeldWork.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/sqlite/ScopedConnection.h"

#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>

// Shared by a HeldFlush and every flush it hands out; open only ever goes from false to true.
struct HeldFlush::Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

HeldFlush::HeldFlush()
    : m_gate(std::make_shared<Gate>())
{
}

HeldFlush::~HeldFlush()
{
    // Opens the gate first, so no flush is left waiting once the library is closed and the hook
    // cleared.
    release();
    store::MainConnection::close();
    store::MainConnection::library().setFileFlush({});
}

bool HeldFlush::reopen(const QString& path) const
{
    store::MainConnection::close();
    store::MainConnection::library().setFileFlush(flush());
    if (!store::MainConnection::open(path))
        return false;
    QSqlQuery q(store::MainConnection::library().connection()->database());
    return q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
           q.value(0).toString() == QLatin1String("delete");
}

void HeldFlush::release() const
{
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->open = true;
    }
    m_gate->changed.notify_all();
}

std::function<bool(const QString&)> HeldFlush::flush() const
{
    // The lambda keeps its own reference to the gate, so it stays valid even after the HeldFlush
    // is gone. It waits until the gate is open, then reports success.
    return [gate = m_gate](const QString&) {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->open; });
        return true;
    };
}

store::LongJob heldCount(std::atomic_bool& reading)
{
    using namespace store;
    LongJob job{[&reading](Library& library, base::Progress& progress) -> StoreStatus {
                    QSqlQuery q(library.connection()->database());
                    // BEGIN followed by a first row keeps a read transaction open on the library
                    // until the loop below ends.
                    if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SELECT count(*) FROM Code_Info")) ||
                        !q.next())
                        return storeError(StoreErrorKind::Sql, QStringLiteral("Cannot read"));
                    reading = true;
                    // Loops until progress.step returns false, which is how the job is asked to
                    // give way.
                    while (progress.step(0, 1))
                        QThread::msleep(1);
                    // The query is finished before ROLLBACK, so no statement is still stepping
                    // when the transaction ends. The job always reports Cancelled.
                    q.finish();
                    q.exec(QStringLiteral("ROLLBACK"));
                    return storeError(StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
                },
                {},
                {}};
    job.yields = true;
    return job;
}

AtTheWriteBack::AtTheWriteBack(QString library, std::function<void()> action)
    : m_library(std::move(library))
    , m_action(std::move(action))
{
}

AtTheWriteBack::~AtTheWriteBack()
{
    closeProbe();
}

bool AtTheWriteBack::step(qint64, qint64)
{
    if (m_reached)
        return true;
    // The probe is opened once and then kept; if the open fails, the handle is closed and the step
    // goes on.
    if (!m_probe && sqlite3_open_v2(QFile::encodeName(m_library).constData(), &m_probe, SQLITE_OPEN_READWRITE,
                                    nullptr) != SQLITE_OK) {
        closeProbe();
        return true;
    }
    // A moment's wait: the program folds its log in under the same lock, briefly, after each of its writes.
    sqlite3_busy_timeout(m_probe, 500);
    // BEGIN IMMEDIATE asks for the write lock. If it succeeds, the compaction does not hold the
    // lock yet, so the probe rolls back at once.
    const int begun = sqlite3_exec(m_probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (begun == SQLITE_OK)
        sqlite3_exec(m_probe, "ROLLBACK", nullptr, nullptr, nullptr);
    // Any result other than SQLITE_BUSY lets the step go on, and the probe tries again at the next
    // step.
    if (begun != SQLITE_BUSY)
        return true;
    // The probe is closed before the action, so it holds nothing on the file while the action
    // runs. step always returns true, so this progress never stops the job.
    closeProbe();
    m_reached = true;
    m_action();
    return true;
}

void AtTheWriteBack::closeProbe()
{
    sqlite3_close(m_probe);
    m_probe = nullptr;
}

HeldWrite::HeldWrite(const QString& path)
    : m_library(std::make_unique<store::Library>())
{
    if (!m_library->open(path, store::Library::OpenMode::Worker))
        return;
    // If the open or the transaction fails, m_write stays empty and isHeld reports false.
    if (auto write = m_library->transaction())
        m_write = std::make_unique<store::Transaction>(std::move(write.value()));
}

HeldWrite::~HeldWrite()
{
    release();
}

bool HeldWrite::isHeld() const
{
    return m_write && m_write->isActive();
}

void HeldWrite::release()
{
    // The transaction is dropped before its library is closed.
    m_write.reset();
    m_library->close();
}
