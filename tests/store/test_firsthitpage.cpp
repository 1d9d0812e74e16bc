#include "store/Categories.h"
#include "store/Connection.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "support/library/StoreFixture.h"

#include <QtTest>

using namespace store;

// The first page of a search, found before its hits are counted, holds exactly the rows of page 1 of the
// whole hit list, for every kind of search; and the hit list is the one the search's SQL gives.
class TestFirstHitPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void firstPageIsPageOneOfTheHits_data();
    void firstPageIsPageOneOfTheHits();

private:
    std::unique_ptr<StoreFixture> m_fixture;
    ClassId m_work, m_home;
    SmallClassId m_notes, m_gone, m_homeNotes;
};

namespace {

DocumentId save(ClassId classId, SmallClassId smallId, const QString& title, const QString& body,
                const DocumentId& id = DocumentId())
{
    return StoreFixture::saveDocument(classId, smallId, title, body, QString(), id);
}

// Where the time a search may take is not what a row is about, the budget must not decide its outcome:
// a slow or loaded machine (or a sanitized build) takes many times the window's budget.
constexpr qint64 kNoHurry = 60'000;

QStringList idsOf(const QList<CodeListRow>& rows)
{
    QStringList ids;
    for (const CodeListRow& row : rows)
        ids << row.Code_ID.text() + QLatin1Char('|') + row.categoryText;
    return ids;
}

} // namespace

void TestFirstHitPage::initTestCase()
{
    m_fixture = std::make_unique<StoreFixture>();
    QVERIFY(m_fixture->ok());
    m_work = AddClass(QStringLiteral("Work"), QString())->Class_ID;
    m_home = AddClass(QStringLiteral("Home"), QString())->Class_ID;
    m_notes = AddSmallClass(m_work, QStringLiteral("Notes"), QString())->SmallClass_ID;
    m_gone = AddSmallClass(m_work, QStringLiteral("Gone"), QString())->SmallClass_ID;
    m_homeNotes = AddSmallClass(m_home, QStringLiteral("Notes"), QString())->SmallClass_ID;
    // Every body holds "common text"; every third one "Zircon"; the last two "rare"; some "数据库". Every
    // other one holds four common words out of order, two of them in order; two hold "quartz river" and one
    // "quartz" alone.
    QList<DocumentId> work;
    for (int i = 0; i < 40; ++i) {
        QString body = QStringLiteral("{\\rtf1 common text %1").arg(i);
        if (i % 3 == 0)
            body += QStringLiteral(" Zircon");
        if (i >= 38)
            body += QStringLiteral(" rare");
        if (i % 4 == 1)
            body += QStringLiteral(" \\u25968?\\u25454?\\u24211?");
        if (i % 2 == 1)
            body += QStringLiteral(" Lantern station ravelin journal river");
        if (i == 17 || i == 33)
            body += QStringLiteral(" lantern ravelin JOURNAL station");
        if (i == 9 || i == 27)
            body += QStringLiteral(" quartz river");
        if (i == 15)
            body += QStringLiteral(" quartz");
        work << save(m_work, m_notes, QStringLiteral("note %1").arg(i), body + QStringLiteral("}"));
    }
    for (int i = 0; i < 10; ++i)
        save(m_home, m_homeNotes, i < 3 ? QStringLiteral("Zircon title %1").arg(i) : QStringLiteral("home %1").arg(i),
             QStringLiteral("{\\rtf1 common at home %1}").arg(i));
    // Deleted documents leave their entries in the index; no search may find them.
    for (int i = 0; i < 5; ++i)
        save(m_work, m_gone, QStringLiteral("gone"),
             QStringLiteral("{\\rtf1 common Zircon rare gone quartz river lantern ravelin journal station}"));
    QVERIFY(DelSmallClass(m_gone));
    // The first document's body, rewritten, gets the newest search text while it stays first in the list.
    QVERIFY(!save(m_work, m_notes, QStringLiteral("note 0"), QStringLiteral("{\\rtf1 common text rewritten Zircon}"),
                  work.first())
                 .isNew());
}

void TestFirstHitPage::cleanupTestCase()
{
    m_fixture.reset();
}

void TestFirstHitPage::firstPageIsPageOneOfTheHits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fields"); // t: title, k: keys, c: body
    QTest::addColumn<bool>("like");
    QTest::addColumn<QString>("category"); // "", "class" (Home) or "small" (Work / Notes)
    QTest::addColumn<qint64>("pageSize");
    QTest::addColumn<qint64>("checkAtMost"); // documents checked in list order before the index is asked
    QTest::addColumn<qint64>("msAtMost");
    QTest::addColumn<QString>("outcome"); // full: a page before the count; counted; none: findHits instead
    QTest::addColumn<int>("hits");

    QTest::newRow("common term") << "common"
                                 << "c" << true << "" << qint64(5) << kFirstPageChecks << kNoHurry << "full" << 50;
    QTest::newRow("common term, one page")
        << "common"
        << "c" << true << "" << qint64(46) << kFirstPageChecks << kNoHurry << "full" << 50;
    QTest::newRow("term in every third body")
        << "ZIRCON"
        << "c" << true << "" << qint64(4) << kFirstPageChecks << kNoHurry << "full" << 14;
    QTest::newRow("one character") << "x"
                                   << "c" << true << "" << qint64(3) << kFirstPageChecks << kNoHurry << "full" << 40;
    QTest::newRow("two characters") << QString::fromUtf8("据库") << "c" << true << "" << qint64(3) << kFirstPageChecks
                                    << kNoHurry << "full" << 10;
    QTest::newRow("three Chinese characters") << QString::fromUtf8("数据库") << "c" << true << "" << qint64(3)
                                              << kFirstPageChecks << kNoHurry << "full" << 10;
    QTest::newRow("rare term, listing read to its end")
        << "rare"
        << "c" << true << "" << qint64(5) << kFirstPageChecks << kNoHurry << "counted" << 2;
    QTest::newRow("rare term, past the bound: every match from the index")
        << "rare"
        << "c" << true << "" << qint64(5) << qint64(10) << kNoHurry << "counted" << 2;
    QTest::newRow("no hits") << "nowhere"
                             << "c" << true << "" << qint64(5) << kFirstPageChecks << kNoHurry << "counted" << 0;
    QTest::newRow("no hits, past the bound: every match from the index")
        << "nowhere"
        << "c" << true << "" << qint64(5) << qint64(20) << kNoHurry << "counted" << 0;
    QTest::newRow("title and body") << "zircon"
                                    << "tc" << true << "" << qint64(4) << kFirstPageChecks << kNoHurry << "full" << 17;
    QTest::newRow("title and body, every hit on the page")
        << "zircon"
        << "tc" << true << "" << qint64(46) << kFirstPageChecks << kNoHurry << "counted" << 17;
    QTest::newRow("big class") << "common"
                               << "c" << true << "class" << qint64(4) << kFirstPageChecks << kNoHurry << "full" << 10;
    QTest::newRow("big class, title and body")
        << "zircon"
        << "tc" << true << "class" << qint64(4) << kFirstPageChecks << kNoHurry << "counted" << 3;
    QTest::newRow("small class") << "zircon"
                                 << "c" << true << "small" << qint64(3) << kFirstPageChecks << kNoHurry << "full" << 14;
    QTest::newRow("title only") << "note"
                                << "t" << true << "" << qint64(5) << kFirstPageChecks << kNoHurry << "full" << 40;
    // Terms of several words: rare ones, and a phrase of words that most bodies hold.
    QTest::newRow("rare words") << "Quartz River"
                                << "c" << true << "" << qint64(5) << kFirstPageChecks << kNoHurry << "counted" << 2;
    QTest::newRow("rare words, past the bound")
        << "quartz river"
        << "c" << true << "" << qint64(5) << qint64(10) << kNoHurry << "counted" << 2;
    QTest::newRow("rare words, past the bound, more hits than the page")
        << "quartz river"
        << "c" << true << "" << qint64(1) << qint64(10) << kNoHurry << "full" << 2;
    QTest::newRow("phrase of common words")
        << "lantern ravelin journal station"
        << "c" << true << "" << qint64(5) << kFirstPageChecks << kNoHurry << "counted" << 2;
    QTest::newRow("phrase of common words, past the bound")
        << "lantern ravelin journal station"
        << "c" << true << "" << qint64(5) << qint64(10) << kNoHurry << "counted" << 2;
    QTest::newRow("words out of order, past the bound")
        << "station ravelin"
        << "c" << true << "" << qint64(8) << qint64(10) << kNoHurry << "full" << 20;
    QTest::newRow("phrase in a small class, past the bound")
        << "lantern ravelin journal station"
        << "c" << true << "small" << qint64(5) << qint64(10) << kNoHurry << "counted" << 2;
    // Once the index has given every match, the listing is read on for a page of common ones.
    QTest::newRow("term in every third body, past the bound")
        << "ZIRCON"
        << "c" << true << "" << qint64(4) << qint64(10) << kNoHurry << "full" << 14;
    QTest::newRow("title and body, past the bound")
        << "zircon"
        << "tc" << true << "" << qint64(4) << qint64(10) << kNoHurry << "full" << 17;
    QTest::newRow("big class, title and body, past the bound")
        << "zircon"
        << "tc" << true << "class" << qint64(4) << qint64(1) << kNoHurry << "counted" << 3;
    // Out of time: the hit list answers.
    QTest::newRow("rare term, out of time")
        << "rare"
        << "c" << true << "" << qint64(5) << kFirstPageChecks << qint64(0) << "none" << 2;
    QTest::newRow("phrase of common words, out of time")
        << "lantern ravelin journal station"
        << "c" << true << "" << qint64(5) << kFirstPageChecks << qint64(0) << "none" << 2;
    QTest::newRow("exact body reads every body")
        << "common text 2"
        << "c" << false << "" << qint64(5) << kFirstPageChecks << kNoHurry << "none" << 1;
}

void TestFirstHitPage::firstPageIsPageOneOfTheHits()
{
    QFETCH(QString, text);
    QFETCH(QString, fields);
    QFETCH(bool, like);
    QFETCH(QString, category);
    QFETCH(qint64, pageSize);
    QFETCH(qint64, checkAtMost);
    QFETCH(qint64, msAtMost);
    QFETCH(QString, outcome);
    QFETCH(int, hits);
    SearchCriteria criteria;
    criteria.text = text;
    criteria.inTitle = fields.contains(QLatin1Char('t'));
    criteria.inKeys = fields.contains(QLatin1Char('k'));
    criteria.inContent = fields.contains(QLatin1Char('c'));
    criteria.like = like;
    if (category == QLatin1String("class")) {
        criteria.classId = m_home;
    } else if (category == QLatin1String("small")) {
        criteria.classId = m_work;
        criteria.smallClassId = m_notes;
    }
    Library& library = MainConnection::library();

    // The whole hit list, in list order, as the search's SQL finds it.
    const auto everything = library.fillFindList(criteria, 1, qint64(1) << 40);
    QVERIFY2(everything, qPrintable(everything.errorText()));
    const auto found = library.findHits(criteria);
    QVERIFY2(found, qPrintable(found.errorText()));
    QStringList listed;
    for (const DocumentId& id : found.value())
        listed << id.text();
    QStringList expected;
    for (const CodeListRow& row : everything->rows)
        expected << row.Code_ID.text();
    QCOMPARE(listed, expected);
    QCOMPARE(listed.size(), hits);
    const auto pageOne = library.hitPage(found.value(), 1, pageSize);
    QVERIFY(pageOne);

    const auto first = library.firstHitPage(criteria, pageSize, checkAtMost, msAtMost);
    QVERIFY2(first, qPrintable(first.errorText()));
    if (outcome == QLatin1String("none")) {
        QVERIFY(!first->has_value());
        return;
    }
    QVERIFY(first->has_value());
    const FirstHitPage& page = **first;
    QCOMPARE(idsOf(page.page.rows), idsOf(pageOne->rows));
    QCOMPARE(page.page.page, qint64(1));
    QCOMPARE(page.counted, outcome == QLatin1String("counted"));
    if (page.counted) {
        QCOMPARE(page.page.recordNum, pageOne->recordNum);
        QCOMPARE(page.page.pageCount, pageOne->pageCount);
        QCOMPARE(page.page.pageBoxEnabled, pageOne->pageBoxEnabled);
    }
}

QTEST_APPLESS_MAIN(TestFirstHitPage)
#include "test_firsthitpage.moc"
