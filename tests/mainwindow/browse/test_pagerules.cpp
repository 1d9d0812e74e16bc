/*
 * Checks the browse list's paging rules as plain functions, with no application object and no
 * widgets. It covers how many pages a row count fills at 46 rows a page and when the page box is
 * enabled. It also covers how text typed in the page box is corrected and read, which of the four
 * page links are enabled for a page, and where each link sends the box. Each check is fed by data
 * rows, so a changed rule shows up as the name of the row that fails.
 */
#include "mainwindow/browse/core/PageRules.h"

#include <QtTest>

using namespace mainwindow;

class TestPageRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With 46 rows a page, 47 rows need 2 pages and 115 rows need 3. The box stays disabled up to
    // 23 rows, half a page, and is enabled from 24 on.
    void pages_data()
    {
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<qint64>("pageCount");
        QTest::addColumn<bool>("pageBoxEnabled");
        // Page size 46: more than half a page enables the box, exactly half (23, rounded to even) does not.
        QTest::newRow("empty") << qint64(0) << qint64(0) << false;
        QTest::newRow("20 rows") << qint64(20) << qint64(1) << false;
        QTest::newRow("23 rows, exactly half") << qint64(23) << qint64(1) << false;
        QTest::newRow("24 rows") << qint64(24) << qint64(1) << true;
        QTest::newRow("30 rows") << qint64(30) << qint64(1) << true;
        QTest::newRow("exactly one page") << qint64(46) << qint64(1) << true;
        QTest::newRow("one more") << qint64(47) << qint64(2) << true;
        QTest::newRow("two pages") << qint64(92) << qint64(2) << true;
        QTest::newRow("two and a half, to even") << qint64(115) << qint64(3) << true;
    }
    void pages()
    {
        QFETCH(qint64, rows);
        QFETCH(qint64, pageCount);
        QFETCH(bool, pageBoxEnabled);
        QCOMPARE(mainwindow::pageCount(rows, 46), pageCount);
        QCOMPARE(mainwindow::pageBoxEnabled(rows, 46), pageBoxEnabled);
    }

    // Whatever the box holds is brought to a page between 1 and the page count. Text that is no
    // number, 0 or a negative number gives 1, and 9 of 3 pages gives 3. With 0 pages the result is
    // still 1. Only an empty box is left as it is.
    void correction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("corrected");
        QTest::newRow("one stays") << "1"
                                   << "3"
                                   << "1";
        QTest::newRow("empty stays empty") << ""
                                           << "3"
                                           << "";
        QTest::newRow("not a number") << "abc"
                                      << "3"
                                      << "1";
        QTest::newRow("zero") << "0"
                              << "3"
                              << "1";
        QTest::newRow("negative") << "-4"
                                  << "3"
                                  << "1";
        QTest::newRow("within") << "2"
                                << "3"
                                << "2";
        QTest::newRow("beyond the last page") << "9"
                                              << "3"
                                              << "3";
        QTest::newRow("beyond, one page") << "2"
                                          << "1"
                                          << "1";
        QTest::newRow("no pages settles on one") << "5"
                                                 << "0"
                                                 << "1";
    }
    void correction()
    {
        QFETCH(QString, text);
        QFETCH(QString, pages);
        QFETCH(QString, corrected);
        QCOMPARE(correctedPageBox(text, pages), corrected);
        // The box writes the correction back and corrects again: nothing more may change.
        QCOMPARE(correctedPageBox(corrected, pages), corrected);
    }

    // Reading the box trims blanks around the number. Empty text, letters or a number over 16
    // bits, as 40000 is, yield no page, and 2.5 reads as 2.
    void pageFromBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("page"); // -1: no page
        QTest::newRow("number") << "3" << qint64(3);
        QTest::newRow("blanks around") << " 2 " << qint64(2);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letters") << "x" << qint64(-1);
        QTest::newRow("beyond 16 bits") << "40000" << qint64(-1);
        QTest::newRow("half to even") << "2.5" << qint64(2);
    }
    // -1 stands for an empty optional, so one column covers both outcomes.
    void pageFromBox()
    {
        QFETCH(QString, text);
        QFETCH(qint64, page);
        const std::optional<qint64> read = mainwindow::pageFromBox(text);
        QCOMPARE(read.value_or(-1), page);
    }

    // The four flags are written as a string, with a letter where a link is enabled. On page 2 of
    // 3 all four are on; on page 1 only Next and Last. A page below one shows 1 in the box and
    // acts as the first, while one beyond the count keeps its number and enables nothing.
    void links_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("pages");
        QTest::addColumn<QString>("enabled"); // first, previous, next, last
        QTest::addColumn<QString>("box");
        QTest::newRow("one page") << qint64(1) << qint64(1) << "----"
                                  << "1";
        QTest::newRow("page 1 of 3") << qint64(1) << qint64(3) << "--NL"
                                     << "1";
        QTest::newRow("page 2 of 3") << qint64(2) << qint64(3) << "FPNL"
                                     << "2";
        QTest::newRow("page 3 of 3") << qint64(3) << qint64(3) << "FP--"
                                     << "3";
        QTest::newRow("beyond the end") << qint64(5) << qint64(3) << "----"
                                        << "5";
        QTest::newRow("below one") << qint64(0) << qint64(3) << "--NL"
                                   << "1";
    }
    void links()
    {
        QFETCH(qint64, page);
        QFETCH(qint64, pages);
        QFETCH(QString, enabled);
        QFETCH(QString, box);
        const PageLinks links = codePageInfo(page, pages);
        const QString shown = QString(links.first ? QLatin1Char('F') : QLatin1Char('-')) +
                              (links.previous ? QLatin1Char('P') : QLatin1Char('-')) +
                              (links.next ? QLatin1Char('N') : QLatin1Char('-')) +
                              (links.last ? QLatin1Char('L') : QLatin1Char('-'));
        QCOMPARE(shown, enabled);
        QCOMPARE(links.pageBox, box);
    }

    // With 3 in the box and 4 pages, First gives 1, Previous 2, Next 4 and Last 4. The targets
    // come back as box text, not as numbers.
    void linkTargets()
    {
        QCOMPARE(pageBoxForLink(PageLink::First, QStringLiteral("3"), QStringLiteral("4")), QStringLiteral("1"));
        QCOMPARE(pageBoxForLink(PageLink::Previous, QStringLiteral("3"), QStringLiteral("4")), QStringLiteral("2"));
        QCOMPARE(pageBoxForLink(PageLink::Next, QStringLiteral("3"), QStringLiteral("4")), QStringLiteral("4"));
        QCOMPARE(pageBoxForLink(PageLink::Last, QStringLiteral("3"), QStringLiteral("4")), QStringLiteral("4"));
    }
};

// No QApplication is built, since every check calls the rules directly and shows no widget.
QTEST_APPLESS_MAIN(TestPageRules)
#include "test_pagerules.moc"
