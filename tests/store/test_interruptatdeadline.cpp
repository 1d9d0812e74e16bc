#include "store/search/InterruptAtDeadline.h"

#include <QtTest>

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

namespace {

// Runs on the connection's statement, as its first row: holds it, running, until an interruption stands on the
// connection, which a statement begun meanwhile sees at once (SQLite forgets an interruption only when a
// statement starts while none runs); an error when none comes.
void untilInterrupted(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3* db = sqlite3_context_db_handle(context);
    // Far longer than the watch takes to strike again, on any machine; only a missing strike waits it out.
    const QDeadlineTimer enough(10'000);
    while (!enough.hasExpired()) {
        if (step(db, "SELECT 1") == SQLITE_INTERRUPT) {
            sqlite3_result_int(context, 1);
            return;
        }
        std::this_thread::yield();
    }
    sqlite3_result_error(context, "not interrupted", -1);
}

} // namespace

void TestInterruptAtDeadline::interruptsAStatementStillRunning()
{
    QCOMPARE(sqlite3_create_function_v2(m_db, "until_interrupted", 0, SQLITE_UTF8, nullptr, &untilInterrupted, nullptr,
                                        nullptr, nullptr),
             SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(m_db,
                                "WITH RECURSIVE c(x) AS (SELECT until_interrupted() UNION ALL SELECT x + 1 FROM c "
                                "WHERE x < 1000000) SELECT count(*) FROM c",
                                -1, &statement, nullptr),
             SQLITE_OK);
    int rc = SQLITE_OK;
    QString error;
    {
        InterruptAtDeadline guard(m_db, QDeadlineTimer(0), 0);
        // Already past the deadline, and struck once before the statement begins: the statement forgets that
        // interruption as it starts, so only a later one can end it.
        QTRY_VERIFY_WITH_TIMEOUT(guard.struck(), 30000);
        rc = sqlite3_step(statement);
        error = QString::fromUtf8(sqlite3_errmsg(m_db));
        QVERIFY(guard.struck());
    }
    sqlite3_finalize(statement);
    QVERIFY2(rc == SQLITE_INTERRUPT, qPrintable(error));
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
