#include "store/Categories.h"
#include "store/Connection.h"
#include "store/DocumentList.h"
#include "store/Library.h"
#include "store/search/PieceMatch.h"
#include "store/search/ReaderPool.h"
#include "store/search/SearchParts.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/library/PlannedSearch.h"
#include "support/library/StoreFixture.h"

#include <QSqlQuery>
#include <QtTest>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sqlite3.h>

using namespace store;

// The index's matches of a body term read in pieces shared with workers on connections of their own are
// those of one reading, wherever the pieces end; a phrase of several tokens read in stretches stops at each
// stretch's end, and a stopped match says so.
class TestPieceMatch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sharedPiecesMatchOneReading_data();
    void sharedPiecesMatchOneReading();
    void asksByRarity_data();
    void asksByRarity();
    void stretchesEndWhereAsked();
    void stopsWhenAsked();
    void stoppedMidwayItsReadersStop();

private:
    std::unique_ptr<StoreFixture> m_fixture;
};

namespace {

constexpr int kDocuments = 400;

sqlite3* handle()
{
    return sqliteHandle(MainConnection::library().connection()->database());
}

std::set<qint64> idsOf(const TextIdSet& set)
{
    std::set<qint64> ids;
    set.forEach([&](qint64 id) { ids.insert(id); });
    return ids;
}

std::pair<qint64, qint64> shadowRange()
{
    auto range = shadowIdRange(handle());
    return range && range.value() ? *range.value() : std::pair<qint64, qint64>(1, 0);
}

// Every id whose shadow holds `text`, by a plain reading of the search texts.
std::set<qint64> scanned(const QString& text)
{
    std::set<qint64> ids;
    QSqlQuery q(StoreFixture::database());
    q.prepare(QStringLiteral("SELECT Text_ID FROM Code_Text WHERE ravelo_contains(Plain_Text, ?)"));
    q.addBindValue(text);
    if (q.exec()) {
        while (q.next())
            ids.insert(q.value(0).toLongLong());
    }
    return ids;
}

std::set<qint64> liveShadows()
{
    std::set<qint64> ids;
    QSqlQuery q(StoreFixture::database());
    if (q.exec(QStringLiteral("SELECT Text_ID FROM Code_Text"))) {
        while (q.next())
            ids.insert(q.value(0).toLongLong());
    }
    return ids;
}

} // namespace

void TestPieceMatch::initTestCase()
{
    m_fixture = std::make_unique<StoreFixture>();
    QVERIFY(m_fixture->ok());
    const ClassId work = AddClass(QStringLiteral("Work"), QString())->Class_ID;
    const SmallClassId notes = AddSmallClass(work, QStringLiteral("Notes"), QString())->SmallClass_ID;
    const SmallClassId gone = AddSmallClass(work, QStringLiteral("Gone"), QString())->SmallClass_ID;
    // Every body holds the four words out of order, and so every three characters of them in a row; some in
    // order, at the start, the end, once in neighbouring documents; a few "quartz river".
    for (int i = 0; i < kDocuments; ++i) {
        QString body = QStringLiteral("{\\rtf1 note %1 lantern station ravelin journal station").arg(i);
        if (i % 37 == 5 || i == 0 || i == kDocuments - 1 || i == 63 || i == 64)
            body += QStringLiteral(" Lantern Ravelin Journal Station");
        if (i % 101 == 7)
            body += QStringLiteral(" quartz river");
        QVERIFY(!StoreFixture::saveDocument(work, notes, QStringLiteral("note %1").arg(i), body + QLatin1Char('}'))
                     .isNew());
    }
    // Two texts hold a run of common words in an order no other text has.
    for (int i = 0; i < 2; ++i)
        StoreFixture::saveDocument(work, notes, QStringLiteral("order"),
                                   QStringLiteral("{\\rtf1 ravelin station journal station ravelin %1}").arg(i));
    // Texts where a term's pieces are all there but not all in place, or repeat within the term.
    for (const char* text :
         {"aaaa", "aaaaaa", "abcabcab", "xabcabcabcx", "cdef abcd efgh", "MiXeD CaSe PhRaSe",
          "lanXern ravelin journal station", "\\u20840?\\u25991?\\u26816?\\u32034?\\u25968?\\u25454?\\u24211?",
          "say \"hello\" \"hello world\" now"})
        StoreFixture::saveDocument(work, notes, QStringLiteral("piece"),
                                   QStringLiteral("{\\rtf1 %1}").arg(QLatin1String(text)));
    // Deleted documents leave their entries in the index.
    for (int i = 0; i < 5; ++i)
        StoreFixture::saveDocument(work, gone, QStringLiteral("gone"),
                                   QStringLiteral("{\\rtf1 lantern ravelin journal station quartz river}"));
    QVERIFY(DelSmallClass(gone));
}

void TestPieceMatch::cleanupTestCase()
{
    m_fixture.reset();
}

void TestPieceMatch::sharedPiecesMatchOneReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("phrase of common words") << "lantern ravelin journal station";
    QTest::newRow("words out of order") << "station ravelin";
    QTest::newRow("rare words") << "Quartz River";
    QTest::newRow("no match") << "ravelin lantern";
    QTest::newRow("one token") << "jou";
    QTest::newRow("a repeated piece") << "aaaaa";
    QTest::newRow("a piece that repeats, once short") << "abcabcabc";
    QTest::newRow("every piece there, out of place") << "abcdefgh";
    QTest::newRow("another case") << "mixed case phrase";
    QTest::newRow("pieces in place, a character between them differs") << "lantern ravelin journal station";
    QTest::newRow("Chinese") << QString::fromUtf8("检索数据库");
    QTest::newRow("quotation marks") << "\"hello world\"";
    QTest::newRow("a typo among common words") << "lanqqqq ravelin ";
    QTest::newRow("long run of common words") << "ravelin journal station";
    QTest::newRow("common words in an order two texts hold") << "ravelin station journal station ravelin";
}

void TestPieceMatch::sharedPiecesMatchOneReading()
{
    QFETCH(QString, text);
    const BodyIndexQuery query = plannedBodyQuery(text);
    QVERIFY(!query.table.isEmpty());
    const auto [first, last] = shadowRange();
    QVERIFY(last - first + 1 >= kDocuments);
    const auto pool = ReaderPool::forFile(MainConnection::library().connection()->path());
    auto carryOn = [] { return true; };

    PieceMatch alone(query, first, last, nullptr);
    auto aloneDone = alone.run(handle(), carryOn);
    QVERIFY2(aloneDone, qPrintable(aloneDone.errorText()));
    QVERIFY(aloneDone.value());

    // Shared at once, among as many readers as the machine has further cores.
    PieceMatch shared(query, first, last, pool.get(), 0);
    auto sharedDone = shared.run(handle(), carryOn);
    QVERIFY2(sharedDone, qPrintable(sharedDone.errorText()));
    QVERIFY(sharedDone.value());

    // Live shadows only: the deleted ones' entries match too, in either reading.
    std::set<qint64> live;
    const std::set<qint64> shadows = liveShadows();
    for (const qint64 id : idsOf(alone.matched())) {
        if (shadows.count(id))
            live.insert(id);
    }
    QCOMPARE(idsOf(shared.matched()), idsOf(alone.matched()));
    QCOMPARE(live, scanned(text));
}

void TestPieceMatch::asksByRarity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("asked"); // none: a piece no text holds; rare: led by a rare piece; cover; spread
    QTest::newRow("a piece no text holds") << "lanqqqq ravelin "
                                           << "none";
    QTest::newRow("a rare word and a common one") << "Quartz River"
                                                  << "rare";
    QTest::newRow("common words that most texts hold in a row") << "ravelin journal station"
                                                                << "cover";
    QTest::newRow("common words that two texts hold in a row") << "ravelin station journal station ravelin"
                                                               << "spread";
}

void TestPieceMatch::asksByRarity()
{
    QFETCH(QString, text);
    QFETCH(QString, asked);
    const BodyIndexQuery query = plannedBodyQuery(text);
    QVERIFY(!query.table.isEmpty());
    const auto [first, last] = shadowRange();
    const qint64 ids = last - first + 1;
    // Pieces that hold every character of the term are checked in place; fewer leave each text to be read.
    QList<bool> covered(text.size(), false);
    for (const int place : query.places) {
        for (int i = place; i < place + 3; ++i)
            covered[i] = true;
    }
    const bool everyCharacter = !covered.contains(false);
    if (asked == QLatin1String("none")) {
        QCOMPARE(query.pieces.size(), 1);
        QCOMPARE(query.mostMatches, qint64(0));
        QCOMPARE(query.work, qint64(0));
    } else if (asked == QLatin1String("rare")) {
        QVERIFY(everyCharacter);
        QVERIFY(query.verify.isEmpty());
        QVERIFY2(query.mostMatches >= 0 && query.mostMatches * 32 <= ids,
                 qPrintable(QString::number(query.mostMatches)));
        // The rare pieces lead: the common ones are read only at their documents.
        QVERIFY(query.work < 2 * ids);
    } else if (asked == QLatin1String("cover")) {
        QVERIFY(everyCharacter);
        QVERIFY(query.verify.isEmpty());
        QVERIFY(query.work >= ids * query.pieces.size() / 2);
    } else {
        QCOMPARE(query.pieces.size(), 3);
        QVERIFY(!everyCharacter);
        QCOMPARE(query.verify, text);
        QVERIFY2(query.mostMatches >= 2 && query.mostMatches < ids / 32,
                 qPrintable(QString::number(query.mostMatches)));
    }
}

void TestPieceMatch::stretchesEndWhereAsked()
{
    // A phrase whose pieces every text holds, with no match after the stretch: its reading is stopped at the
    // first document past it, and every id up to the stretch's end is known.
    const BodyIndexQuery query = plannedBodyQuery(QStringLiteral("lantern ravelin journal station"));
    QVERIFY(query.pieces.size() > 1);
    const auto [first, last] = shadowRange();
    ShadowMatcher matcher(handle(), query);
    QVERIFY(matcher.prepared());
    TextIdSet matched(first, last);
    int asked = 0;
    auto reached = matcher.matchUntil(first + 10, first + 20, matched, [&] { return ++asked < 5; });
    QVERIFY(reached);
    QCOMPARE(reached.value(), first + 10 + 4);
    QCOMPARE(asked, 5);
    auto whole = matcher.matchUntil(first + 10, first + 20, matched, {});
    QVERIFY(whole);
    QCOMPARE(whole.value(), first + 20);
}

void TestPieceMatch::stopsWhenAsked()
{
    const BodyIndexQuery query = plannedBodyQuery(QStringLiteral("lantern ravelin journal station"));
    const auto [first, last] = shadowRange();
    const auto pool = ReaderPool::forFile(MainConnection::library().connection()->path());
    PieceMatch shared(query, first, last, pool.get(), 0);
    auto done = shared.run(handle(), [] { return false; });
    QVERIFY2(done, qPrintable(done.errorText()));
    QVERIFY(!done.value());
}

namespace {

// Holds every text check of a reader (ravelo_contains) until it opens, and counts the checks.
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int held = 0;
    int checksAfterOpening = 0;
};

void heldContains(sqlite3_context* context, int, sqlite3_value**)
{
    auto* gate = static_cast<Gate*>(sqlite3_user_data(context));
    std::unique_lock lock(gate->mutex);
    if (gate->open) {
        ++gate->checksAfterOpening;
    } else {
        ++gate->held;
        gate->changed.notify_all();
        gate->changed.wait(lock, [gate] { return gate->open; });
    }
    sqlite3_result_int(context, 0);
}

} // namespace

void TestPieceMatch::stoppedMidwayItsReadersStop()
{
    const int readers = ReaderPool::readerCount();
    if (readers == 0)
        QSKIP("A machine of one core has no readers");
    const auto pool = ReaderPool::forFile(MainConnection::library().connection()->path());
    // Every reader checks texts at the gate: its statement runs midway while the gate holds it.
    Gate gate;
    {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        auto batch = pool->start(std::vector<std::function<void(sqlite3*)>>(size_t(readers), [&](sqlite3* db) {
            sqlite3_create_function_v2(db, "ravelo_contains", 2, SQLITE_UTF8, &gate, &heldContains, nullptr, nullptr,
                                       nullptr);
            // Each task waits for all the others, so that each runs on a reader of its own.
            std::unique_lock lock(mutex);
            ++arrived;
            changed.notify_all();
            changed.wait(lock, [&] { return arrived == readers; });
        }));
        while (!batch->waitFor(100)) {
        }
    }
    // A text to read for every document: all of them hold the piece, none the term.
    BodyIndexQuery query;
    query.table = QStringLiteral("Code_Text_Fts");
    query.phrase = QStringLiteral("\"lantern zzz\"");
    query.tokens = 9;
    query.pieces = QStringList{QStringLiteral("\"lan\"")};
    query.places = {0};
    query.verify = QStringLiteral("lantern zzz");
    query.work = 1;
    const auto [first, last] = shadowRange();
    bool stopped = false;
    {
        PieceMatch shared(query, first, last, pool.get(), 0);
        int asked = 0;
        // Going on at first; stopping once a reader is midway through a piece.
        auto carryOn = [&] {
            if (++asked == 1)
                return true;
            std::unique_lock lock(gate.mutex);
            gate.changed.wait(lock, [&] { return gate.held > 0; });
            return false;
        };
        auto done = shared.run(handle(), carryOn);
        QVERIFY2(done, qPrintable(done.errorText()));
        stopped = !done.value();
        const std::lock_guard lock(gate.mutex);
        gate.open = true;
        gate.changed.notify_all();
    }
    QVERIFY(stopped);
    // Each reader ends its statement at once: none reads on through its piece or takes another. One held at the
    // gate checks nothing more; one that was running elsewhere in its statement (on a busy machine) may make
    // the check it was about to make before the interruption stops it.
    QVERIFY2(gate.checksAfterOpening <= readers - gate.held,
             qPrintable(QStringLiteral("%1 checks after %2 held of %3 readers")
                            .arg(gate.checksAfterOpening)
                            .arg(gate.held)
                            .arg(readers)));
}

QTEST_APPLESS_MAIN(TestPieceMatch)
#include "test_piecematch.moc"
