#include "store/Connection.h"
#include "store/JobRunner.h"
#include "store/Library.h"
#include "store/Maintenance.h"
#include "store/sqlite/FileAccess.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/WriteTurn.h"
#include "support/library/HeldWork.h"
#include "support/library/StoreFixture.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace store;

// The program's own background work beside its saves and its compaction: a job's connection opened while a
// compaction writes its copy, a count that reads while the library is compacted (stopped, where another
// program's connection is not) or while a save commits in a file not yet in write-ahead mode.
class TestBackgroundReads final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compactionCopyOutlivesOtherOpens_data();
    void compactionCopyOutlivesOtherOpens();
    void compactionStopsOnlyTheProgramsOwnReads_data();
    void compactionStopsOnlyTheProgramsOwnReads();
    void saveInRollbackModeBesideACount();
    void theSwitchToTheLogTakesItsTurnBesideBackToBackSaves();
    void aCloseAfterALateSwitchLeavesTheFileInRollbackMode();
};

namespace {

// Blocks in its n-th step until released, to hold a job at a known point.
class HeldProgress final : public base::Progress
{
public:
    explicit HeldProgress(int holdAt)
        : m_holdAt(holdAt)
    {
    }
    bool step(qint64, qint64) override
    {
        std::unique_lock lock(m_mutex);
        if (++m_steps < m_holdAt)
            return true;
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return true;
    }
    void waitUntilReached()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_reached; });
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // The job failed before it got there.
    void abandon()
    {
        const std::lock_guard lock(m_mutex);
        m_reached = m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_holdAt;
    int m_steps = 0;
    bool m_reached = false;
    bool m_released = false;
};

bool fillLibrary(int documents)
{
    Library& library = StoreFixture::library();
    const auto big = library.addClass(QStringLiteral("Letters"), QString());
    const auto small = big ? library.addSmallClass(big->Class_ID, QStringLiteral("Sent"), QString())
                           : StoreResult<SmallClassInfo>(big.error());
    if (!small)
        return false;
    for (int i = 0; i < documents; ++i) {
        if (StoreFixture::saveDocument(big->Class_ID, small->SmallClass_ID, QStringLiteral("d%1").arg(i),
                                       QStringLiteral("{\\rtf1 river lantern %1}").arg(i))
                .isNew())
            return false;
    }
    return true;
}

// A new document for the small class the library was filled with; none when that class is not found.
std::optional<SaveRequest> letterToSend(Library& library)
{
    const auto big = library.lookupClass(QStringLiteral("Letters"));
    const auto small = library.lookupSmallClass(QStringLiteral("Sent"));
    if (!big || !*big || !small || !*small)
        return std::nullopt;
    SaveRequest request;
    request.classId = **big;
    request.smallClassId = **small;
    request.bodyChanged = true;
    return request;
}

QString driver()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lock_driver");
}

} // namespace

void TestBackgroundReads::compactionCopyOutlivesOtherOpens_data()
{
    QTest::addColumn<bool>("secondStart");
    QTest::newRow("a job's connection") << false;
    QTest::newRow("a second start of the program") << true;
}

void TestBackgroundReads::compactionCopyOutlivesOtherOpens()
{
    QFETCH(bool, secondStart);
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillLibrary(40));
    const QString before = StoreFixture::userDump();

    // The compaction's job writes the copy on a connection of its own, held half way through writing it (its
    // first step is taken before).
    HeldProgress held(2);
    StoreStatus compacted;
    std::thread compaction([&] {
        Library worker;
        if (auto opened = worker.open(fixture.path(), Library::OpenMode::Worker); !opened) {
            compacted = opened;
            held.abandon();
            return;
        }
        compacted = worker.compact(held);
    });
    held.waitUntilReached();
    if (secondStart) {
        QProcess second;
        second.start(driver(), {QStringLiteral("visit"), fixture.path()});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
    } else {
        Library count;
        QVERIFY(count.open(fixture.path(), Library::OpenMode::Worker));
    }
    held.release();
    compaction.join();

    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QCOMPARE(StoreFixture::userDump(), before);
}

void TestBackgroundReads::compactionStopsOnlyTheProgramsOwnReads_data()
{
    QTest::addColumn<bool>("anotherProgram");
    QTest::newRow("the program's own count") << false;
    QTest::newRow("another program") << true;
}

void TestBackgroundReads::compactionStopsOnlyTheProgramsOwnReads()
{
    QFETCH(bool, anotherProgram);
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillLibrary(40));
    const QString before = StoreFixture::userDump();

    QProcess other;
    JobRunner count;
    QSignalSpy counted(&count, &JobRunner::finished);
    std::atomic_bool reading = false;
    if (anotherProgram) {
        other.start(driver(), {QStringLiteral("hold"), fixture.path(), QStringLiteral("none")});
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
    } else {
        QVERIFY(count.start(fixture.path(), heldCount(reading)));
        QTRY_VERIFY_WITH_TIMEOUT(reading, 30000);
    }

    // Another program's connection is not ours to stop: the compaction goes on beside it, and it goes on
    // with the compacted file.
    const StoreStatus compacted = CompactDataFile(fixture.path());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QCOMPARE(StoreFixture::userDump(), before);
    if (anotherProgram) {
        other.write("saved after the compaction\n");
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("saved"));
        other.kill();
        other.waitForFinished();
        QCOMPARE(StoreFixture::value(QStringLiteral("SELECT Code_Title FROM Code_Info ORDER BY Code_ID LIMIT 1")),
                 QVariant(QStringLiteral("saved after the compaction")));
    } else {
        QVERIFY(counted.wait(30000) || !counted.isEmpty());
        QCOMPARE(count.result().kind(), StoreErrorKind::Cancelled);
    }
}

void TestBackgroundReads::saveInRollbackModeBesideACount()
{
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillLibrary(40));
    const HeldFlush held;
    QVERIFY(held.reopen(fixture.path()));
    Library& library = StoreFixture::library();

    JobRunner count;
    QSignalSpy counted(&count, &JobRunner::finished);
    std::atomic_bool reading = false;
    QVERIFY(count.start(fixture.path(), heldCount(reading)));
    QTRY_VERIFY_WITH_TIMEOUT(reading, 30000);

    std::optional<SaveRequest> request = letterToSend(library);
    QVERIFY(request);
    request->title = QStringLiteral("saved beside the count");
    request->body = QByteArrayLiteral("{\\rtf1 new}");
    const auto saved = library.addCodeContent(*request);
    QVERIFY2(saved, qPrintable(saved.errorText()));
    QVERIFY(counted.wait(30000) || !counted.isEmpty());
    QCOMPARE(count.result().kind(), StoreErrorKind::Cancelled);
}

void TestBackgroundReads::theSwitchToTheLogTakesItsTurnBesideBackToBackSaves()
{
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillLibrary(40));
    const HeldFlush held;
    QVERIFY(held.reopen(fixture.path()));

    // A job of the program that commits batch after batch, as a rebuild or a merge does.
    Library job;
    QVERIFY(job.open(fixture.path(), Library::OpenMode::Worker));
    std::optional<SaveRequest> request = letterToSend(job);
    QVERIFY(request);
    auto save = [&](int batch) {
        request->title = QStringLiteral("batch %1").arg(batch);
        request->body = QStringLiteral("{\\rtf1 batch %1}").arg(batch).toUtf8();
        const auto saved = job.addCodeContent(*request);
        return saved ? QString() : saved.errorText();
    };
    // One of its batches is being written when the file has been written out, and stays open until the switch has
    // asked for the next turn: a switch that only retried would meet the job's lock at every try.
    {
        auto batch = job.transaction();
        QVERIFY(batch);
        QCOMPARE(save(0), QString());
        held.release();
        QTRY_VERIFY2_WITH_TIMEOUT(WriteTurn::waiting(resolvedFile(fixture.path())) > 0,
                                  "the switch into write-ahead mode never asked for its turn", 30000);
        QVERIFY(batch->commit());
    }
    // The next batches ask for their turns right after; the switch asked first and goes first.
    for (int batch = 1; batch <= 3; ++batch)
        QCOMPARE(save(batch), QString());
    QVERIFY(StoreFixture::headerSaysWriteAhead(fixture.path()));
}

// The program's connection learns of the worker's switch only at its next read: closed before that, it must
// still put the file back in rollback mode, with no log beside it for other readers to need.
void TestBackgroundReads::aCloseAfterALateSwitchLeavesTheFileInRollbackMode()
{
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillLibrary(10));
    const HeldFlush held;
    QVERIFY(held.reopen(fixture.path()));
    QVERIFY(!StoreFixture::headerSaysWriteAhead(fixture.path()));
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(StoreFixture::headerSaysWriteAhead(fixture.path()), 30000);

    MainConnection::close();
    QVERIFY(!StoreFixture::headerSaysWriteAhead(fixture.path()));
    QVERIFY(!QFile::exists(fixture.path() + QStringLiteral("-wal")));
}

QTEST_GUILESS_MAIN(TestBackgroundReads)
#include "test_backgroundreads.moc"
