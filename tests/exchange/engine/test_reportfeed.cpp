#include "exchange/engine/ReportFeed.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using exchange::ReportFeed;

namespace {

// What the feed handed over, in the order it came: "count N" or the lines of one batch.
struct Received
{
    QStringList events;
    QStringList lines;
    int batches = 0;

    explicit Received(ReportFeed& feed)
    {
        QObject::connect(&feed, &ReportFeed::countChanged, &feed,
                         [this](qint64 count) { events << QStringLiteral("count %1").arg(count); });
        QObject::connect(&feed, &ReportFeed::linesAdded, &feed, [this](const QStringList& batch) {
            events << QStringLiteral("%1 lines").arg(batch.size());
            lines << batch;
            ++batches;
        });
    }
};

// Reports `lines` lines and counts up to `lines` on a thread of its own, and waits for it.
void reportFromAnotherThread(ReportFeed& feed, int lines, int from = 0)
{
    std::unique_ptr<QThread> job(QThread::create([&feed, lines, from] {
        for (int i = from; i < from + lines; ++i) {
            feed.addLine(QStringLiteral("line %1").arg(i));
            feed.setCount(i + 1);
        }
    }));
    job->start();
    QVERIFY(job->wait(60000));
}

QStringList numbered(int from, int count)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

} // namespace

// A job's lines and count reach the window's thread in order and in batches, whatever thread reported them.
class TestReportFeed final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesComeInOrderInOneBatchPerTurn()
    {
        ReportFeed feed;
        Received received(feed);
        // This thread is busy meanwhile, as a window is while it draws: all of it comes in one batch.
        reportFromAnotherThread(feed, 20000);
        QVERIFY(received.events.isEmpty());
        QTRY_COMPARE(received.lines, numbered(0, 20000));
        QCOMPARE(received.events, (QStringList{"count 20000", "20000 lines"}));

        // Reported again after a batch: handed over again.
        reportFromAnotherThread(feed, 5, 20000);
        QTRY_COMPARE(received.lines, numbered(0, 20005));
        QCOMPARE(received.batches, 2);
        QCOMPARE(received.events.last(), QStringLiteral("5 lines"));
    }

    // A job that reports a line now and then while this thread has nothing to do: the lines still come in batches,
    // one an interval at most, not one update of the window for each line.
    void linesTricklingInWhileIdleComeInBatches()
    {
        ReportFeed feed;
        Received received(feed);
        constexpr int lines = 300;
        QElapsedTimer elapsed;
        elapsed.start();
        std::unique_ptr<QThread> job(QThread::create([&feed] {
            for (int i = 0; i < lines; ++i) {
                feed.addLine(QStringLiteral("line %1").arg(i));
                QThread::msleep(2);
            }
        }));
        // An event loop as a window's, that turns whenever there is something to do.
        QSignalSpy ended(job.get(), &QThread::finished);
        job->start();
        QVERIFY(ended.wait(60000));
        QTRY_COMPARE(received.lines.size(), lines);
        QCOMPARE(received.lines, numbered(0, lines));
        // A few updates a second, twenty at most, however the lines come.
        const qint64 most = elapsed.elapsed() / 50 + 2;
        QVERIFY2(received.batches <= most,
                 qPrintable(QStringLiteral("%1 batches in %2 ms").arg(received.batches).arg(elapsed.elapsed())));
    }

    void flushHandsOverAtOnce()
    {
        ReportFeed feed;
        Received received(feed);
        feed.flush();
        QVERIFY(received.events.isEmpty());
        reportFromAnotherThread(feed, 3);
        feed.flush();
        QCOMPARE(received.events, (QStringList{"count 3", "3 lines"}));
        // Nothing is handed over twice, and the batch the report asked for comes empty.
        QTest::qWait(3 * ReportFeed::kInterval);
        feed.flush();
        QCOMPARE(received.events, (QStringList{"count 3", "3 lines"}));
    }

    void aCountAloneComesAlone()
    {
        ReportFeed feed;
        Received received(feed);
        feed.setCount(7);
        feed.setCount(8);
        QTRY_COMPARE(received.events, QStringList{"count 8"});
        QVERIFY(received.lines.isEmpty());
    }

    void aFeedGoneWithReportsPendingSaysNothing()
    {
        auto feed = std::make_unique<ReportFeed>();
        QSignalSpy lines(feed.get(), &ReportFeed::linesAdded);
        reportFromAnotherThread(*feed, 10);
        feed.reset();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(lines.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReportFeed)
#include "test_reportfeed.moc"
