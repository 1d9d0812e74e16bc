#include "store/Categories.h"
#include "store/Connection.h"
#include "store/search/ReaderPool.h"
#include "support/library/StoreFixture.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sqlite3.h>

using namespace store;

// The long-lived read connections that searches share their work with: every batch runs on the same
// connections, a stopped batch ends its running statements and never begins the rest.
class TestReaderPool final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void batchesShareTheSameConnections();
    void stoppingEndsTheRunningStatements_data();
    void stoppingEndsTheRunningStatements();
    void stoppingDropsTheTasksNotBegun();
    void oneSharedPoolPerFile();
    void aLargeLibraryOpensItsReadersWithIt_data();
    void aLargeLibraryOpensItsReadersWithIt();

private:
    std::unique_ptr<StoreFixture> m_fixture;
};

namespace {

// What a statement does as it begins, running.
struct Start
{
    std::atomic_bool begun = false;
    std::function<void()> hold; // none: it goes on at once
};

void began(sqlite3_context* context, int, sqlite3_value**)
{
    auto* start = static_cast<Start*>(sqlite3_user_data(context));
    start->begun = true;
    if (start->hold)
        start->hold();
    sqlite3_result_int(context, 1);
}

// A million rows: a stopped statement ends within a thousand steps of SQLite, one left running reaches its end.
constexpr int kRows = 1'000'000;

// Runs a statement of kRows rows on `db`, which says when it has begun; its result code.
int runCounting(sqlite3* db, Start* start)
{
    sqlite3_create_function_v2(db, "began", 0, SQLITE_UTF8, start, &began, nullptr, nullptr, nullptr);
    const QByteArray sql = "WITH RECURSIVE c(x) AS (SELECT began() UNION ALL SELECT x + 1 FROM c WHERE x < " +
                           QByteArray::number(kRows) + ") SELECT count(*) FROM c";
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc;
}

// Where the readers' tasks wait, running, until the test lets them go on.
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool open = false;

    void pass()
    {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool reached(int tasks)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return arrived >= tasks; });
    }
    void openUp()
    {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

int runQuick(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM Code_Info", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc;
}

void waitUntilFinished(ReaderPool::Batch& batch)
{
    while (!batch.waitFor(100)) {
    }
}

} // namespace

void TestReaderPool::init()
{
    if (ReaderPool::readerCount() == 0)
        QSKIP("A machine of one core has no readers");
    m_fixture = std::make_unique<StoreFixture>();
    QVERIFY(m_fixture->ok());
}

void TestReaderPool::cleanup()
{
    m_fixture.reset();
}

void TestReaderPool::batchesShareTheSameConnections()
{
    const auto pool = ReaderPool::forFile(m_fixture->path());
    // Each reader opens its connection once, as soon as the pool is made.
    QTRY_COMPARE_WITH_TIMEOUT(pool->connectionsOpened(), ReaderPool::readerCount(), 30000);
    std::mutex mutex;
    std::set<sqlite3*> seen;
    std::atomic_int answered = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::function<void(sqlite3*)>> tasks(size_t(2 * ReaderPool::readerCount()), [&](sqlite3* db) {
            answered += runQuick(db) == SQLITE_ROW;
            const std::lock_guard lock(mutex);
            seen.insert(db);
        });
        auto batch = pool->start(std::move(tasks));
        waitUntilFinished(*batch);
    }
    QCOMPARE(answered.load(), 6 * ReaderPool::readerCount());
    QVERIFY(int(seen.size()) <= ReaderPool::readerCount());
    QCOMPARE(pool->connectionsOpened(), ReaderPool::readerCount());
}

void TestReaderPool::stoppingEndsTheRunningStatements_data()
{
    QTest::addColumn<bool>("begunAfterTheStop");
    QTest::newRow("a statement running when stopped") << false;
    // The task, running, starts its statement only once the batch is stopped: an interruption that found no
    // statement running is forgotten when this one starts.
    QTest::newRow("a statement begun after the stop") << true;
}

void TestReaderPool::stoppingEndsTheRunningStatements()
{
    QFETCH(bool, begunAfterTheStop);
    const auto pool = ReaderPool::forFile(m_fixture->path());
    Gate gate;
    Start start;
    if (!begunAfterTheStop)
        start.hold = [&] { gate.pass(); };
    std::atomic_int rc = SQLITE_OK;
    auto batch = pool->start({[&](sqlite3* db) {
        if (begunAfterTheStop)
            gate.pass();
        rc = runCounting(db, &start);
    }});
    // Before the batch goes, which waits for its task.
    const auto release = qScopeGuard([&] { gate.openUp(); });
    QVERIFY(gate.reached(1));
    batch->stop();
    gate.openUp();
    // The batch's end stops it once more, which could meet the statement while SQLite still reads its text and
    // end it before it begins: the end waits until it has begun.
    QTRY_VERIFY_WITH_TIMEOUT(start.begun || rc.load() != SQLITE_OK, 30000);
    batch.reset();
    QCOMPARE(rc.load(), SQLITE_INTERRUPT);
    QVERIFY(start.begun);
    // The readers serve the next batch as if nothing had happened.
    std::atomic_int answered = 0;
    auto next = pool->start(std::vector<std::function<void(sqlite3*)>>(
        size_t(ReaderPool::readerCount()), [&](sqlite3* db) { answered += runQuick(db) == SQLITE_ROW; }));
    waitUntilFinished(*next);
    QCOMPARE(answered.load(), ReaderPool::readerCount());
}

void TestReaderPool::stoppingDropsTheTasksNotBegun()
{
    const auto pool = ReaderPool::forFile(m_fixture->path());
    // Every reader is busy with a statement of the first batch, held until the second batch is stopped.
    const int readers = ReaderPool::readerCount();
    Gate gate;
    std::vector<Start> starts(static_cast<size_t>(readers));
    for (Start& start : starts)
        start.hold = [&] { gate.pass(); };
    std::atomic_int next = 0;
    auto busy = pool->start(std::vector<std::function<void(sqlite3*)>>(
        size_t(readers), [&](sqlite3* db) { runCounting(db, &starts[size_t(next++)]); }));
    const auto release = qScopeGuard([&] { gate.openUp(); });
    QVERIFY(gate.reached(readers));
    std::atomic_int ran = 0;
    auto waiting = pool->start({[&](sqlite3*) { ++ran; }, [&](sqlite3*) { ++ran; }});
    QVERIFY(!waiting->finished());
    waiting->stop();
    QVERIFY(waiting->finished());
    gate.openUp();
    busy.reset();
    waiting.reset();
    // A batch after them runs.
    auto after = pool->start({[&](sqlite3*) { ran += 10; }});
    waitUntilFinished(*after);
    QCOMPARE(ran.load(), 10);
}

void TestReaderPool::oneSharedPoolPerFile()
{
    const auto pool = ReaderPool::forFile(m_fixture->path());
    const QString link = m_fixture->dir() + QStringLiteral("/link.db");
    QVERIFY(QFile::link(m_fixture->path(), link));
    QCOMPARE(ReaderPool::forFile(link).get(), pool.get());
}

void TestReaderPool::aLargeLibraryOpensItsReadersWithIt_data()
{
    QTest::addColumn<qint64>("textIds"); // the span of the search texts' ids
    QTest::addColumn<bool>("opened");
    QTest::newRow("small") << qint64(2) << false;
    QTest::newRow("large") << qint64(100000) << true;
}

void TestReaderPool::aLargeLibraryOpensItsReadersWithIt()
{
    QFETCH(qint64, textIds);
    QFETCH(bool, opened);
    const ClassId work = AddClass(QStringLiteral("Work"), QString())->Class_ID;
    const SmallClassId notes = AddSmallClass(work, QStringLiteral("Notes"), QString())->SmallClass_ID;
    QVERIFY(!StoreFixture::saveDocument(work, notes, QStringLiteral("first"), QStringLiteral("first")).isNew());
    // Ids are never used again: the second text's lies that far past the first.
    QVERIFY(StoreFixture::exec(
        QStringLiteral("UPDATE sqlite_sequence SET seq = seq + %1 WHERE name = 'Code_Text'").arg(textIds - 2)));
    QVERIFY(!StoreFixture::saveDocument(work, notes, QStringLiteral("last"), QStringLiteral("last")).isNew());
    MainConnection::close();
    QVERIFY(MainConnection::open(m_fixture->path()));
    // Held by the library since it opened, its readers opening before any search.
    const auto pool = ReaderPool::forFile(m_fixture->path());
    QCOMPARE(pool.use_count() > 1, opened);
    if (opened)
        QTRY_COMPARE_WITH_TIMEOUT(pool->connectionsOpened(), ReaderPool::readerCount(), 30000);
}

QTEST_GUILESS_MAIN(TestReaderPool)
#include "test_readerpool.moc"
