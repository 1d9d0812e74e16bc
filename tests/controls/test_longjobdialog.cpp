#include "controls/LongJobDialog.h"

#include <QAccessible>
#include <QApplication>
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
    void cancelAsksOnceAndWaitsForTheJob_data();
    void cancelAsksOnceAndWaitsForTheJob();
    void aScreenReaderFindsItsTitleTextAndButton_data();
    void aScreenReaderFindsItsTitleTextAndButton();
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

void TestLongJobDialog::cancelAsksOnceAndWaitsForTheJob_data()
{
    // How a person stops the job, once or again while it winds down.
    QTest::addColumn<QStringList>("ways");
    QTest::newRow("Cancel clicked") << QStringList{"click"};
    QTest::newRow("Escape") << QStringList{"Escape"};
    QTest::newRow("the box closed") << QStringList{"close"};
    QTest::newRow("Escape, then Cancel") << QStringList{"Escape", "click"};
    QTest::newRow("Cancel, then Escape and close") << QStringList{"click", "Escape", "close"};
    QTest::newRow("the session ends") << QStringList{"end"};
    QTest::newRow("Cancel, then the session ends") << QStringList{"click", "end"};
}

void TestLongJobDialog::cancelAsksOnceAndWaitsForTheJob()
{
    QFETCH(QStringList, ways);
    QWidget window;
    window.show();
    LongJobDialog dialog(QStringLiteral("Deleting..."), QStringLiteral("Cancel"), &window);
    QSignalSpy canceled(&dialog, &QProgressDialog::canceled);
    dialog.setProgress(1, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("Cmd_Cancel"));
    QVERIFY(cancel);
    for (const QString& way : ways) {
        if (way == QLatin1String("click"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (way == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (way == QLatin1String("end"))
            LongJobDialog::cancelAll();
        else
            dialog.close();
    }
    QCOMPARE(canceled.count(), 1);
    QVERIFY(dialog.cancelRequested());
    QVERIFY(!cancel->isEnabled());
    // The job still rolls back: the dialog stays until it says it has ended.
    QVERIFY(dialog.isVisible());
    dialog.finish();
    QVERIFY(!dialog.isVisible());
}

void TestLongJobDialog::aScreenReaderFindsItsTitleTextAndButton_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "Compacting"
                             << "Compacting";
    QTest::newRow("Chinese, ending in a colon")
        << QStringLiteral("\u6B63\u5728\u5904\u7406:") << QStringLiteral("\u6B63\u5728\u5904\u7406");
    QTest::newRow("ending in dots") << "begin to inport data.."
                                    << "begin to inport data";
    QTest::newRow("a class named with a tag")
        << QStringLiteral("Processing <b>Notes</b>-Code") << QStringLiteral("Processing <b>Notes</b>-Code");
    QTest::newRow("Chinese, an escaped bracket")
        << QString::fromUtf8("正在处理: 大类 &lt; 03") << QString::fromUtf8("正在处理: 大类 &lt; 03");
}

// What a screen reader finds: a dialog named by its job, the job's text, the bar, and the Cancel button beneath it.
void TestLongJobDialog::aScreenReaderFindsItsTitleTextAndButton()
{
    QFETCH(QString, label);
    QFETCH(QString, title);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Library"));
    window.show();
    LongJobDialog dialog(label, QStringLiteral("Cancel"), &window);
    dialog.setProgress(1, 4);
    dialog.show();
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&dialog);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::Dialog);
    QCOMPARE(box->text(QAccessible::Name), title);
    QMap<QAccessible::Role, QStringList> names;
    for (int i = 0; i < box->childCount(); ++i)
        names[box->child(i)->role()] << box->child(i)->text(QAccessible::Name);
    QCOMPARE(names.value(QAccessible::StaticText), QStringList{label});
    QCOMPARE(names.value(QAccessible::ProgressBar), QStringList{title});
    QCOMPARE(names.value(QAccessible::Button), QStringList{QStringLiteral("Cancel")});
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
