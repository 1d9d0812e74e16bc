/*
 * Checks SearchSort, which tracks the sorted column and its direction from header clicks and adds
 * an arrow to that column's header text. Also checks textSortOrder, which returns row indices
 * ordered by text keys, and likePatternFor, which builds a LIKE pattern.
 */
#include "documents/attachments/core/SearchSort.h"

#include <QtTest>

using namespace documents;

class TestSearchSort final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clicksAndMarks()
    {
        SearchSort sort;
        // Before any click no column is sorted, so headers show their bare text.
        QCOMPARE(sort.headerText(5, QStringLiteral("Size")), QStringLiteral("Size"));

        // The first click on a column sorts it ascending, marked △, and a second click on the same
        // column flips it to descending, marked ▽.
        sort.click(5);
        QCOMPARE(sort.column(), 5);
        QVERIFY(!sort.descending());
        QCOMPARE(sort.headerText(5, QStringLiteral("Size")), QStringLiteral("Size △"));

        sort.click(5);
        QVERIFY(sort.descending());
        QCOMPARE(sort.headerText(5, QStringLiteral("Size")), QStringLiteral("Size ▽"));

        // Another column keeps the direction; the old column loses its mark.
        sort.click(6);
        QVERIFY(sort.descending());
        QCOMPARE(sort.headerText(6, QStringLiteral("Title")), QStringLiteral("Title ▽"));
        QCOMPARE(sort.headerText(5, QStringLiteral("Size")), QStringLiteral("Size"));
    }

    void order_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("order");
        // Keys compare as text, not as numbers: "10" < "2" < "9", so ascending order gives indices
        // 1, 2, 0.
        QTest::newRow("numbers as text") << QStringList{"9", "10", "2"} << false << QList<int>{1, 2, 0};
        QTest::newRow("sizes as text") << QStringList{"9.00K", "10.50K", "100.00K"} << false << QList<int>{1, 2, 0};
        QTest::newRow("descending") << QStringList{"9", "10", "2"} << true << QList<int>{0, 2, 1};
        // With letter case ignored, "A" and "a" tie and keep their input order, which gives 1, 2,
        // 0.
        QTest::newRow("letter case ignored") << QStringList{"b", "A", "a"} << false << QList<int>{1, 2, 0};
        // Descending order still keeps tied rows in input order: "y" comes first, then the three
        // "x" rows as 0, 2, 3.
        QTest::newRow("ties keep their order") << QStringList{"x", "y", "x", "x"} << true << QList<int>{1, 0, 2, 3};
        QTest::newRow("nothing") << QStringList{} << false << QList<int>{};
    }
    void order()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, descending);
        QFETCH(QList<int>, order);
        QCOMPARE(textSortOrder(keys, descending), order);
    }

    void likePattern()
    {
        // The text is only wrapped in % signs: any _, % or quote inside it passes through
        // unescaped.
        QCOMPARE(likePatternFor(QString()), QStringLiteral("%%"));
        QCOMPARE(likePatternFor(QStringLiteral("a_b%")), QStringLiteral("%a_b%%"));
        QCOMPARE(likePatternFor(QStringLiteral("it's")), QStringLiteral("%it's%"));
    }
};

QTEST_APPLESS_MAIN(TestSearchSort)
#include "test_searchsort.moc"
