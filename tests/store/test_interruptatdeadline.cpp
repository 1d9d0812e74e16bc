#include "store/search/InterruptAtDeadline.h"

#include <QtTest>

#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace store;

// The first page's guard: a statement still running past the deadline is interrupted, one that ends in time
// is not, and the connection answers afterwards either way.
class TestInterruptAtDeadline final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void interruptsAStatementStillRunning();
    void leavesAStatementThatEndsInTime();

private:
    sqlite3* m_db = nullptr;
};

namespace {

int step(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc;
}

} // namespace

void TestInterruptAtDeadline::init()
{
    QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
}

void TestInterruptAtDeadline::cleanup()
{
    sqlite3_close(m_db);
    m_db = nullptr;
}

void TestInterruptAtDeadline::interruptsAStatementStillRunning()
{
    // Hundreds of millions of rows, which take far longer than any wait here.
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(m_db,
                                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000000) "
                                "SELECT count(*) FROM c",
                                -1, &statement, nullptr),
             SQLITE_OK);
    std::atomic_int rc = SQLITE_OK;
    {
        InterruptAtDeadline guard(m_db, QDeadlineTimer(0), 0);
        // Already past the deadline, and struck once before the statement begins: SQLite forgets that
        // interruption when the statement starts, so only a later one ends it.
        QTRY_VERIFY_WITH_TIMEOUT(guard.struck(), 30000);
        std::thread worker([&] { rc = sqlite3_step(statement); });
        worker.join();
        QVERIFY(guard.struck());
    }
    sqlite3_finalize(statement);
    QCOMPARE(rc.load(), SQLITE_INTERRUPT);
    QCOMPARE(step(m_db, "SELECT 1"), SQLITE_ROW);
}

void TestInterruptAtDeadline::leavesAStatementThatEndsInTime()
{
    InterruptAtDeadline guard(m_db, QDeadlineTimer(600'000), 0);
    QCOMPARE(step(m_db, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) SELECT "
                        "count(*) FROM c"),
             SQLITE_ROW);
    QVERIFY(!guard.struck());
}

QTEST_GUILESS_MAIN(TestInterruptAtDeadline)
#include "test_interruptatdeadline.moc"
