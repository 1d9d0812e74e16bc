/*
 * Checks clsHash, a key/value store that matches keys regardless of case, through Add, Retrieve,
 * Delete, Keys, Values, Count and the cursor-driven Every walk. Each slot builds its own hash, so
 * no state carries between tests. The cursor checks depend on the exact order of the Add, Retrieve
 * and Every calls within a slot.
 */
#include "platform/ini/clsHash.h"

#include <QTest>

using ini::clsHash;

class TestClsHash final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addReplacesIgnoringCase()
    {
        clsHash hash;
        hash.Add("Name", 1);
        // A second Add that differs only in case replaces the entry instead of adding one, and the
        // stored spelling becomes that of the latest Add, hence "NAME".
        hash.Add("NAME", 2);
        QCOMPARE(hash.Count(), 1);
        QCOMPARE(hash.Keys(), QStringList{"NAME"});
        QCOMPARE(hash.Retrieve("name"), QVariant(2));
    }

    void retrieveMissing_data()
    {
        QTest::addColumn<QVariant>("fallback");
        QTest::addColumn<QVariant>("expected");
        // A fallback of 0 is expected to come back as -1, the same value a lookup without a
        // fallback gives, while the other fallbacks come back unchanged.
        QTest::newRow("default 0") << QVariant(0) << QVariant(-1);
        QTest::newRow("default 5") << QVariant(5) << QVariant(5);
        QTest::newRow("default text") << QVariant("none") << QVariant("none");
    }

    void retrieveMissing()
    {
        QFETCH(QVariant, fallback);
        QFETCH(QVariant, expected);
        clsHash hash;
        hash.Add("a", 1);
        QCOMPARE(hash.Retrieve("b", fallback), expected);
        QCOMPARE(hash.Retrieve("b"), QVariant(-1));
    }

    void everyWalksFromCursor()
    {
        clsHash hash;
        QVERIFY(!hash.Every().has_value());
        hash.Add("a", 1);
        hash.Add("b", 2);
        hash.Add("c", 3);
        QCOMPARE(hash.Every()->first, QString("a"));
        QCOMPARE(hash.Every()->first, QString("b"));
        // Retrieve moves the cursor onto the entry it finds, so the next Every starts after "c"
        // and, being past the last entry, goes back to "a"; in the same way Retrieve("a") makes
        // Every give "b" with value 2.
        hash.Retrieve("c");
        QCOMPARE(hash.Every()->first, QString("a"));
        hash.Retrieve("a");
        QCOMPARE(hash.Every()->second, QVariant(2));
    }

    void deleteAndAddAgain()
    {
        clsHash hash;
        // The empty string is a valid key and counts toward Count like any other.
        hash.Add("", 0);
        hash.Add("a", 1);
        hash.Add("b", 2);
        hash.Delete("missing");
        QCOMPARE(hash.Count(), 3);
        // Delete matches regardless of case, so "B" removes "b", while deleting an absent key
        // leaves Count at 3.
        hash.Delete("B");
        QCOMPARE(hash.Keys(), QStringList({"", "a"}));
        // A key added again after its deletion goes to the end, not back to its old place.
        hash.Add("b", 3);
        QCOMPARE(hash.Keys(), QStringList({"", "a", "b"}));
        QCOMPARE(hash.Values(), QVariantList({0, 1, 3}));
        hash.Delete("");
        QCOMPARE(hash.Keys(), QStringList({"a", "b"}));
        // The cursor stays at the removed place, now holding "a": the walk goes on with "b".
        QCOMPARE(hash.Every()->first, QString("b"));
    }
};

QTEST_APPLESS_MAIN(TestClsHash)
#include "test_clshash.moc"
