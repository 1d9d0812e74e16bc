#include "support/library/HeldWork.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/StoreError.h"
#include "store/sqlite/ScopedConnection.h"

#include <QSqlQuery>
#include <QThread>
#include <condition_variable>
#include <mutex>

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
                    if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SELECT count(*) FROM Code_Info")) ||
                        !q.next())
                        return storeError(StoreErrorKind::Sql, QStringLiteral("Cannot read"));
                    reading = true;
                    while (progress.step(0, 1))
                        QThread::msleep(1);
                    q.finish();
                    q.exec(QStringLiteral("ROLLBACK"));
                    return storeError(StoreErrorKind::Cancelled, QStringLiteral("Cancelled"));
                },
                {},
                {}};
    job.yields = true;
    return job;
}
