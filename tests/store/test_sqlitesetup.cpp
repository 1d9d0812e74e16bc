#include "store/sqlite/SqliteSetup.h"
#include "support/library/StoreFixture.h"

#include <QtTest>

#include <sqlite3.h>

using namespace store;

// SQLite's settings for the process are made once at the start and checked: searches on several threads do not
// queue on the count of its memory, and a setting asked for too late says so.
class TestSqliteSetup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeOnceAtTheStart()
    {
        QVERIFY(setUpSqlite(false));
        {
            StoreFixture fixture;
            QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
            QVERIFY(StoreFixture::exec(QStringLiteral("CREATE TABLE Probe (Text TEXT)")));
            QVERIFY(StoreFixture::exec(QStringLiteral("INSERT INTO Probe VALUES (zeroblob(100000))")));
            QCOMPARE(sqlite3_memory_used(), sqlite3_int64(0));
        }
        // SQLite is in use now.
        QVERIFY(!setUpSqlite(true));
        QCOMPARE(sqlite3_memory_used(), sqlite3_int64(0));
    }
};

QTEST_GUILESS_MAIN(TestSqliteSetup)
#include "test_sqlitesetup.moc"
