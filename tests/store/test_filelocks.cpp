#include "store/Connection.h"
#include "store/DataBaseTest.h"
#include "store/Library.h"
#include "store/Maintenance.h"
#include "store/OwnerCheck.h"
#include "store/Schema.h"
#include "store/internal/DataBaseTest.h"
#include "store/sqlite/LogModeSwitch.h"
#include "support/library/StoreFixture.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <unistd.h>

using namespace store;

// The locks SQLite holds on the program's library tell other processes that it is in use. Closing any
// descriptor of the file drops every such lock of the process, so nothing the program does beside its
// connection may open and close the file on its own; else an outside reader takes itself for the last user,
// removes the write-ahead log, and saves made afterwards are lost.
class TestFileLocks final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsItsLock_data();
    void keepsItsLock();
    void saveSurvivesAnOutsideReader_data();
    void saveSurvivesAnOutsideReader();
};

namespace {

QString driver()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lock_driver");
}

// Whether this process holds a lock on the file that keeps other processes from writing it, as another process is
// told: the system's list of every lock (/proc/locks), read while other programs take and drop theirs, may pass over
// this one.
bool holdsLock(const QString& path)
{
    QProcess locker;
    locker.start(driver(), {QStringLiteral("locker"), path});
    if (!locker.waitForFinished(30000) || locker.exitCode() != 0)
        return false;
    return locker.readAllStandardOutput().trimmed() == QByteArray::number(QCoreApplication::applicationPid());
}

// A read through the program's connection, after which it holds its read lock in write-ahead mode.
qint64 documents()
{
    return StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info"));
}

bool saveOneDocument()
{
    Library& library = StoreFixture::library();
    const auto big = library.addClass(QStringLiteral("Letters"), QString());
    if (!big)
        return false;
    const auto small = library.addSmallClass(big->Class_ID, QStringLiteral("Sent"), QString());
    return small && !StoreFixture::saveDocument(big->Class_ID, small->SmallClass_ID, QStringLiteral("first"),
                                                QStringLiteral("{\\rtf1 first}"))
                         .isNew();
}

void run(const QString& operation, const QString& path)
{
    if (operation == QLatin1String("test report")) {
        QCOMPARE(TestDataBaseReport(path).kind, DataBase_Own);
    } else if (operation == QLatin1String("test")) {
        QCOMPARE(TestDataBase(path), DataBase_Own);
    } else if (operation == QLatin1String("check before opening")) {
        QVERIFY(checkBeforeOpening(path));
    } else if (operation == QLatin1String("owner check")) {
        const auto same = IsSameOwner(path, path);
        QVERIFY(same && same.value());
    } else if (operation == QLatin1String("read-only library") || operation == QLatin1String("worker library")) {
        Library other;
        QVERIFY(other.open(path, operation == QLatin1String("worker library") ? Library::OpenMode::Worker
                                                                              : Library::OpenMode::ReadOnly));
        const auto list = other.fillCodeList(ListScope(), 1, 10);
        QVERIFY(list);
    } else if (operation == QLatin1String("compaction")) {
        QVERIFY(CompactDataFile(path));
    } else if (operation == QLatin1String("first open in rollback mode")) {
        MainConnection::close();
        QVERIFY(MainConnection::open(path));
        // The switch to the log may be left to a worker; the first reads see the new mode.
        QTRY_COMPARE(StoreFixture::journalMode(), QStringLiteral("wal"));
    } else {
        QFAIL("unknown operation");
    }
}

QString readTitle(const QString& path)
{
    QString title;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT Code_Title FROM Code_Info")) && q.next())
                title = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return title;
}

// What a backup or sync tool does: open the file, read, close.
void readAsAnotherProgram(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Code_Info")) && q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
}

bool waitForLine(QProcess& process, const QByteArray& line)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return false;
    }
    return process.readLine().trimmed() == line;
}

} // namespace

void TestFileLocks::keepsItsLock_data()
{
    QTest::addColumn<QString>("operation");
    for (const char* operation : {"test report", "test", "check before opening", "owner check", "read-only library",
                                  "worker library", "compaction", "first open in rollback mode"})
        QTest::newRow(operation) << QString::fromLatin1(operation);
}

void TestFileLocks::keepsItsLock()
{
    QFETCH(QString, operation);
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(saveOneDocument());
    // Opened again on a disk as slow as a busy machine's: the switch to the log is left to a worker, and
    // until it is done a read leaves no lock behind. The program's lock is the one it holds in the log.
    MainConnection::close();
    Library& library = StoreFixture::library();
    library.setFileFlush([](const QString& path) {
        QThread::msleep(200);
        return LogModeSwitch::flushFile(path);
    });
    const auto restoreFlush = qScopeGuard([&library] {
        MainConnection::close();
        library.setFileFlush({});
    });
    QVERIFY(MainConnection::open(fixture.path()));
    QTRY_COMPARE(StoreFixture::journalMode(), QStringLiteral("wal"));
    QCOMPARE(documents(), 1);
    QVERIFY(holdsLock(fixture.path()));

    run(operation, fixture.path());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(documents(), 1);
    QVERIFY2(holdsLock(fixture.path()), "the program's lock on its library is gone");
}

void TestFileLocks::saveSurvivesAnOutsideReader_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("secondStart");
    QTest::newRow("an outside reader") << "none" << false;
    QTest::newRow("the library tested, then an outside reader") << "test" << false;
    QTest::newRow("the library tested, then a second start of the program") << "test" << true;
}

void TestFileLocks::saveSurvivesAnOutsideReader()
{
    QFETCH(QString, operation);
    QFETCH(bool, secondStart);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Ravelo.db"));
    {
        StoreFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        QVERIFY(saveOneDocument());
        MainConnection::close();
        QVERIFY(QFile::rename(fixture.path(), path));
    }
    QProcess program;
    program.start(driver(), {QStringLiteral("hold"), path, operation});
    QVERIFY2(waitForLine(program, "ready"), program.readAllStandardError().constData());

    if (secondStart) {
        QProcess second;
        second.start(driver(), {QStringLiteral("visit"), path});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
    } else {
        readAsAnotherProgram(path);
    }
    program.write("saved after the reader\n");
    QVERIFY2(waitForLine(program, "saved"), program.readAllStandardError().constData());
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished(30000));

    QCOMPARE(readTitle(path), QStringLiteral("saved after the reader"));
}

QTEST_GUILESS_MAIN(TestFileLocks)
#include "test_filelocks.moc"
