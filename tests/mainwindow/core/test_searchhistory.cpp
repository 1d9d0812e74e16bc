/*
 * Checks the two conversions between the SearchKeys setting, a string where each entry is followed
 * by a comma, and the search combo's list of entries. historyFromSetting keeps only pieces that
 * have their closing comma, drops empty pieces and leaves blanks inside entries alone.
 * historyToSetting writes at most keysNum entries in order, each followed by a comma, and writes
 * nothing for an empty list or a cap of zero or less.
 */
#include "mainwindow/core/SearchHistory.h"

#include <QTest>

using namespace mainwindow;

class TestSearchHistory final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readAtStart_data();
    void readAtStart();
    void writtenAtClose_data();
    void writtenAtClose();
};

void TestSearchHistory::readAtStart_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("two with their commas") << "alpha,beta," << QStringList{"alpha", "beta"};
    // "beta" has no closing comma, so only "alpha" is read.
    QTest::newRow("final comma missing") << "alpha,beta" << QStringList{"alpha"};
    QTest::newRow("commas alone") << ",,," << QStringList{};
    QTest::newRow("default") << "," << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("empty piece between") << "a,,b," << QStringList{"a", "b"};
    // Nothing is trimmed: " x " keeps its spaces, and non-Latin text passes through unchanged.
    QTest::newRow("Chinese and blanks") << "文档, x ," << QStringList{"文档", " x "};
}

void TestSearchHistory::readAtStart()
{
    QFETCH(QString, keys);
    QTEST(historyFromSetting(keys), "entries");
}

void TestSearchHistory::writtenAtClose_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("keysNum");
    QTest::addColumn<QString>("keys");
    const QStringList three{"one", "two", "three"};
    QTest::newRow("KEYS_NUM 10, three entries") << three << 10 << "one,two,three,";
    // The cap keeps the first two entries in their order, so "three" is dropped.
    QTest::newRow("KEYS_NUM 2, three entries") << three << 2 << "one,two,";
    QTest::newRow("KEYS_NUM 3, three entries") << three << 3 << "one,two,three,";
    QTest::newRow("empty combo") << QStringList{} << 10 << "";
    QTest::newRow("KEYS_NUM 0") << three << 0 << "";
    // A negative cap writes nothing, as zero does.
    QTest::newRow("KEYS_NUM negative") << three << -4 << "";
}

void TestSearchHistory::writtenAtClose()
{
    QFETCH(QStringList, entries);
    QFETCH(int, keysNum);
    QTEST(historyToSetting(entries, keysNum), "keys");
}

QTEST_APPLESS_MAIN(TestSearchHistory)
#include "test_searchhistory.moc"
