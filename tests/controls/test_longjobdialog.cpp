#include "controls/LongJobDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using controls::LongJobDialog;

class TestLongJobDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void progress_data();
    void progress();
    void cancelAsksOnceAndWaitsForTheJob();
    void appearsWhileTheJobRunsWhereverItsFirstReportIs_data();
    void appearsWhileTheJobRunsWhereverItsFirstReportIs();
};

void TestLongJobDialog::progress_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::newRow("small job") << qint64(3) << qint64(10) << 3 << 10;
    QTest::newRow("not known: busy") << qint64(5) << qint64(0) << 0 << 0;
    QTest::newRow("past the end is the end") << qint64(12) << qint64(10) << 10 << 10;
    QTest::newRow("beyond an int: thousandths") << qint64(3) * 1000000000 << qint64(4) * 1000000000 << 750 << 1000;
}

void TestLongJobDialog::progress()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(int, value);
    QFETCH(int, maximum);
    LongJobDialog dialog(QStringLiteral("Compacting..."), QStringLiteral("Cancel"));
    dialog.setProgress(done, total);
    QCOMPARE(dialog.maximum(), maximum);
    QCOMPARE(dialog.value(), value);
}

void TestLongJobDialog::cancelAsksOnceAndWaitsForTheJob()
{
    LongJobDialog dialog(QStringLiteral("Deleting..."), QStringLiteral("Cancel"));
    QSignalSpy canceled(&dialog, &QProgressDialog::canceled);
    dialog.show();
    dialog.setProgress(1, 100);
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("Cmd_Cancel"));
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(canceled.count(), 1);
    QVERIFY(dialog.cancelRequested());
    QVERIFY(!cancel->isEnabled());
    // The job still rolls back: the dialog stays until it says it has ended.
    QVERIFY(dialog.isVisible());
    dialog.finish();
    QVERIFY(!dialog.isVisible());
}

void TestLongJobDialog::appearsWhileTheJobRunsWhereverItsFirstReportIs_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::newRow("at its start") << qint64(0) << qint64(4);
    QTest::newRow("half way, as a .doc export first reports") << qint64(2) << qint64(4);
    QTest::newRow("a job that resumes") << qint64(700) << qint64(1000);
    QTest::newRow("not known: busy") << qint64(0) << qint64(0);
}

// A job that reports the same position while it waits (a converter, a long statement) still gets its dialog,
// and with it the Cancel button, once it has lasted the dialog's moment, however late its first report comes.
void TestLongJobDialog::appearsWhileTheJobRunsWhereverItsFirstReportIs()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QWidget window;
    window.show();
    LongJobDialog dialog(QStringLiteral("Processing"), QStringLiteral("Cancel"), &window);
    dialog.setProgress(done, total);
    // What shows the dialog when nothing else happens is a timer of its own, set to its moment, not to Qt's four
    // seconds: read here rather than timed, so that a busy machine decides nothing.
    QList<int> running;
    for (const QTimer* timer : dialog.findChildren<QTimer*>()) {
        if (timer->isActive())
            running << timer->interval();
    }
    QCOMPARE(running, QList<int>{dialog.minimumDuration()});
    QTRY_VERIFY(dialog.isVisible());
    QCOMPARE(dialog.value(), total > 0 ? int(done) : 0);
    dialog.finish();
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestLongJobDialog)
#include "test_longjobdialog.moc"
