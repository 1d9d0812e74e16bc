#include "store/BodyShadow.h"
#include "store/Categories.h"
#include "store/Connection.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/JobRunner.h"
#include "store/Library.h"
#include "store/sqlfunctions/CaseFold.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/library/StoreFixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include <QtTest>

using namespace store;

// Body search through the index of one- and two-character terms, checked against a plain reading of the
// search texts: every term must find exactly the documents whose folded text holds the folded term.
class TestSearchIndex final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void bodyTerms_data();
    void bodyTerms();
    void everyFieldFoldsAlike_data();
    void everyFieldFoldsAlike();
    void followsEveryChange();
    void buildsAnOlderLibraryInResumableSteps();
    void resumesAnInterruptedRebuild();
    void rebuildsBesideSaves();
    void rebuildTakesTurnsWithBackToBackSaves();
    void writerWithoutTheTokenizerChangesNothing();
    void hitsArePagedUntilAWrite();
    void textsLeftOutLaterStopBodySearches();
};

namespace {

const ClassId kClass(1);
const SmallClassId kSmall(1);

DocumentId save(const QString& body, const QString& title = QStringLiteral("t"), const QString& keys = QString(),
                const DocumentId& id = DocumentId())
{
    return StoreFixture::saveDocument(kClass, kSmall, title, body, keys, id);
}

// Records whether progress only went forward and stayed within its total.
class OrderedProgress final : public base::Progress
{
public:
    bool step(qint64 done, qint64 total) override
    {
        ordered = ordered && done >= last && done <= total;
        last = done;
        lastTotal = total;
        return true;
    }
    qint64 last = 0;
    qint64 lastTotal = -1;
    bool ordered = true;
};

bool makeCategories()
{
    return AddClass(QStringLiteral("A"), QString()) && AddSmallClass(kClass, QStringLiteral("a"), QString());
}

std::set<QString> found(const QString& term, const QString& fields = QStringLiteral("c"), bool like = true)
{
    SearchCriteria criteria;
    criteria.text = term;
    criteria.inTitle = fields.contains(QLatin1Char('t'));
    criteria.inKeys = fields.contains(QLatin1Char('k'));
    criteria.inContent = fields.contains(QLatin1Char('c'));
    criteria.like = like;
    const auto page = FillFindList(criteria, 1, qint64(1) << 40);
    std::set<QString> ids;
    if (!page) {
        ids.insert(QStringLiteral("error: ") + page.errorText());
        return ids;
    }
    for (const CodeListRow& row : page->rows)
        ids.insert(row.Code_ID.text());
    // The hit list that pages are cut from holds the same documents, in list order.
    const auto hits = MainConnection::library().findHits(criteria);
    QStringList listed;
    for (const DocumentId& id : hits.valueOr({}))
        listed << id.text();
    if (!hits || !std::is_sorted(listed.begin(), listed.end()) ||
        std::set<QString>(listed.begin(), listed.end()) != ids)
        ids.insert(QStringLiteral("findHits differs: ") + listed.join(QLatin1Char(',')));
    return ids;
}

QString describe(const std::set<QString>& ids)
{
    return QStringList(ids.begin(), ids.end()).join(QLatin1Char(','));
}

// Every one- and two-character term of every search text, and a few found nowhere, give what reading the
// texts gives. Returns the first difference.
QString compareWithTexts()
{
    std::map<QString, QString> texts; // Code_ID -> folded text
    QSqlQuery q(StoreFixture::database());
    if (!q.exec(QStringLiteral("SELECT Code_ID, Plain_Text FROM Code_Text")))
        return q.lastError().text();
    while (q.next())
        texts[q.value(0).toString()] = foldCase(q.value(1).toString());
    std::set<QString> terms{QStringLiteral("zq"), QStringLiteral("ẞ"), QStringLiteral("x\"")};
    for (const auto& [id, text] : texts) {
        const QList<uint> points = text.toUcs4();
        for (qsizetype i = 0; i < points.size(); ++i) {
            for (qsizetype n = 1; n <= 2 && i + n <= points.size(); ++n) {
                const QString term = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), n);
                if (!term.trimmed().isEmpty() &&
                    !std::any_of(term.begin(), term.end(), [](QChar c) { return isControl(c.unicode()); }))
                    terms.insert(term);
            }
        }
    }
    for (const QString& term : terms) {
        std::set<QString> expected;
        for (const auto& [id, text] : texts) {
            if (text.contains(term))
                expected.insert(id);
        }
        // Upper case where there is one: the term folds as the texts do.
        const std::set<QString> hits = found(term.toUpper().size() == term.size() ? term.toUpper() : term);
        if (hits != expected)
            return QStringLiteral("%1: found %2, expected %3").arg(term, describe(hits), describe(expected));
    }
    return {};
}

// Documents of a few words each, some of them shared, with ids in order.
bool insertDocuments(int count)
{
    const QStringList words{QStringLiteral("资料"),  QStringLiteral("Letter"), QStringLiteral("数据库"),
                            QStringLiteral("ärger"), QStringLiteral("river"),  QStringLiteral("文档"),
                            QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("er")};
    auto transaction = StoreFixture::library().transaction();
    if (!transaction)
        return false;
    for (int i = 0; i < count; ++i) {
        CodeInfo code;
        code.Code_ID = DocumentId(QStringLiteral("2020%1").arg(i, 10, 10, QLatin1Char('0')));
        code.Class_ID = kClass;
        code.SmallClass_ID = kSmall;
        code.Code_Title = QStringLiteral("doc");
        code.Code_Content = QStringLiteral("{\\rtf1\\ansi %1 %2\\par %3}")
                                .arg(words[i % words.size()], words[(i / 8) % words.size()])
                                .arg(i);
        if (!StoreFixture::library().insertCodeRow(code))
            return false;
    }
    return transaction->commit().ok();
}

// Every document has a search text, each made from its body as it is now, and both indexes hold exactly
// these texts. Returns the first difference.
QString textsFollowBodies()
{
    QSqlQuery q(StoreFixture::database());
    if (!q.exec(QStringLiteral("SELECT I.Code_ID, I.Code_Content, T.Plain_Text FROM Code_Info I LEFT JOIN Code_Text T "
                               "ON T.Code_ID = I.Code_ID")))
        return q.lastError().text();
    while (q.next()) {
        if (q.value(2).isNull())
            return QStringLiteral("%1 has no search text").arg(q.value(0).toString());
        if (q.value(2).toString() != bodyPlainText(q.value(1).toString()))
            return QStringLiteral("the search text of %1 is not its body's").arg(q.value(0).toString());
    }
    if (StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text")) !=
        StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")))
        return QStringLiteral("search texts without their documents");
    // Rank 1: the texts are tokenized again and compared with the index.
    for (const char* index : {"Code_Text_Fts", "Code_Text_Short"}) {
        if (!StoreFixture::exec(QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('integrity-check', 1)").arg(index)))
            return QStringLiteral("%1 does not hold the texts").arg(index);
    }
    return compareWithTexts();
}

qint64 unindexed()
{
    return StoreFixture::count(QStringLiteral(
        "SELECT count(*) FROM Code_Text, Code_Text_Short_Build WHERE Text_ID > Done AND Text_ID <= Last"));
}

} // namespace

void TestSearchIndex::cleanup()
{
    MainConnection::close();
}

void TestSearchIndex::bodyTerms_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("hit");
    const QString chinese = QStringLiteral("资料管理数据库");
    QTest::newRow("chinese, 1 character") << chinese << "管" << true;
    QTest::newRow("chinese, 2 characters") << chinese << "理数" << true;
    QTest::newRow("chinese, 3 characters") << chinese << "理数据" << true;
    QTest::newRow("chinese, 2 characters apart") << chinese << "资管" << false;
    QTest::newRow("chinese, 2 characters reversed") << chinese << "料资" << false;
    QTest::newRow("chinese, at the very start") << chinese << "资料" << true;
    QTest::newRow("chinese, at the very end") << chinese << "库" << true;
    QTest::newRow("chinese, text of exactly the term, 1") << "数"
                                                          << "数" << true;
    QTest::newRow("chinese, text of exactly the term, 2") << "数据"
                                                          << "数据" << true;
    QTest::newRow("latin, 1 character") << "archive letter"
                                        << "v" << true;
    QTest::newRow("latin, 2 characters over a blank") << "archive letter"
                                                      << "e l" << true;
    QTest::newRow("latin, 2 characters with a blank") << "archive letter"
                                                      << " l" << true;
    QTest::newRow("latin, 3 characters") << "archive letter"
                                         << "ive" << true;
    QTest::newRow("latin, at the very start") << "letter"
                                              << "le" << true;
    QTest::newRow("latin, at the very end") << "letter"
                                            << "er" << true;
    QTest::newRow("latin, text of exactly the term") << "ab"
                                                     << "ab" << true;
    QTest::newRow("latin, longer than the text") << "a"
                                                 << "ab" << false;
    // A paragraph break stands between two characters as it does inside a longer term.
    const QString paragraphs = QStringLiteral("{\\rtf1\\ansi ab\\par cd\\par}");
    QTest::newRow("paragraph break, 2 characters") << paragraphs << "bc" << false;
    QTest::newRow("paragraph break, 3 characters") << paragraphs << "bcd" << false;
    QTest::newRow("paragraph break, before it") << paragraphs << "ab" << true;
    QTest::newRow("paragraph break, after it") << paragraphs << "cd" << true;
    QTest::newRow("line break in plain text") << "数\n据"
                                              << "数据" << false;
    QTest::newRow("mixed case latin") << "Letter"
                                      << "lE" << true;
    QTest::newRow("mixed case, 1 character") << "Letter"
                                             << "L" << true;
    QTest::newRow("case beyond A-Z, 1") << "Ärger"
                                        << "ä" << true;
    QTest::newRow("case beyond A-Z, 2") << "ärger"
                                        << "ÄR" << true;
    QTest::newRow("case beyond A-Z, 3") << "ärger"
                                        << "ÄRG" << true;
    QTest::newRow("greek") << "ΣΟΦΙΑ"
                           << "σο" << true;
    QTest::newRow("cyrillic") << "дом"
                              << "ДО" << true;
    QTest::newRow("outside the basic plane, 1") << "a𠀀b"
                                                << "𠀀" << true;
    QTest::newRow("outside the basic plane, 2") << "a𠀀b"
                                                << "𠀀b" << true;
    QTest::newRow("quote") << "say \"hi\""
                           << "\"h" << true;
    QTest::newRow("operator words are text") << "or and"
                                             << "OR" << true;
    QTest::newRow("absent") << "abc"
                            << "ac" << false;
}

void TestSearchIndex::bodyTerms()
{
    QFETCH(QString, body);
    QFETCH(QString, term);
    QFETCH(bool, hit);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    const DocumentId id = save(body);
    QVERIFY(!id.isNew());
    QVERIFY(!save(QStringLiteral("zzz")).isNew());
    const std::set<QString> expected = hit ? std::set<QString>{id.text()} : std::set<QString>{};
    QCOMPARE(describe(found(term)), describe(expected));
    // While the index is being built the texts are read instead, with the same answer.
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Text_Short_Build SELECT 0, max(Text_ID) FROM Code_Text")));
    QCOMPARE(describe(found(term)), describe(expected));
}

void TestSearchIndex::everyFieldFoldsAlike_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("like");
    QTest::addColumn<QStringList>("titles"); // the same in every field
    QTest::newRow("1 character") << "Ä" << true << QStringList{"Ärger im Amt", "ärger"};
    QTest::newRow("2 characters") << "äR" << true << QStringList{"Ärger im Amt", "ärger"};
    QTest::newRow("3 characters") << "ÄRG" << true << QStringList{"Ärger im Amt", "ärger"};
    QTest::newRow("long") << "ÄRGER IM AMT" << true << QStringList{"Ärger im Amt"};
    QTest::newRow("without the umlaut") << "ar" << true << QStringList{"ARGER"};
    QTest::newRow("exact") << "ÄRGER" << false << QStringList{"ärger"};
    // A no-break space is a space, in the term and in every field alike.
    const QString noBreak = QStringLiteral("100\u00A0km");
    QTest::newRow("no-break space in the term") << noBreak << true << QStringList{noBreak, "100 km"};
    QTest::newRow("plain space in the term") << "100 km" << true << QStringList{noBreak, "100 km"};
    QTest::newRow("no-break space, exact") << noBreak << false << QStringList{noBreak, "100 km"};
    QTest::newRow("no-break space, short") << QStringLiteral("0\u00A0") << true << QStringList{noBreak, "100 km"};
}

void TestSearchIndex::everyFieldFoldsAlike()
{
    QFETCH(QString, term);
    QFETCH(bool, like);
    QFETCH(QStringList, titles);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    std::map<QString, QString> idOf;
    for (const QString& text : {QStringLiteral("Ärger im Amt"), QStringLiteral("ärger"), QStringLiteral("ARGER"),
                                QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("100\u00A0km"), QStringLiteral("100 km")}) {
        const DocumentId id = save(text, text, text);
        QVERIFY(!id.isNew());
        idOf[text] = id.text();
    }
    std::set<QString> expected;
    for (const QString& title : titles)
        expected.insert(idOf[title]);
    for (const QString& field : {QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("c")})
        QVERIFY2(found(term, field, like) == expected,
                 qPrintable(field + QLatin1String(": ") + describe(found(term, field, like))));
}

void TestSearchIndex::followsEveryChange()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    QVERIFY(AddSmallClass(kClass, QStringLiteral("b"), QString()));
    QVERIFY(AddClass(QStringLiteral("B"), QString()));
    QVERIFY(AddSmallClass(ClassId(2), QStringLiteral("a"), QString()));
    const DocumentId a = save(QStringLiteral("alpha 数据"));
    const DocumentId b = save(QStringLiteral("Beta 文档"));
    QCOMPARE(describe(found(QStringLiteral("数"))), a.text());
    QCOMPARE(compareWithTexts(), QString());

    // A body edited after it was indexed.
    QCOMPARE(save(QStringLiteral("Gamma 文档"), QStringLiteral("t"), QString(), a), a);
    QCOMPARE(describe(found(QStringLiteral("数"))), QString());
    QCOMPARE(describe(found(QStringLiteral("AL"))), QString());
    QCOMPARE(describe(found(QStringLiteral("文"))), describe({a.text(), b.text()}));
    QCOMPARE(compareWithTexts(), QString());

    // A title edited alone leaves the body's entries.
    SaveRequest titleOnly;
    titleOnly.classId = kClass;
    titleOnly.smallClassId = kSmall;
    titleOnly.codeId = b;
    titleOnly.title = QStringLiteral("renamed");
    QVERIFY(AddCodeContent(titleOnly));
    QCOMPARE(describe(found(QStringLiteral("bE"))), b.text());

    QVERIFY(DelCode(b));
    QCOMPARE(describe(found(QStringLiteral("文"))), a.text());

    // A small class deleted with its documents leaves their entries behind, unused.
    SaveRequest inB;
    inB.classId = kClass;
    inB.smallClassId = SmallClassId(2);
    inB.title = QStringLiteral("in b");
    inB.body = QByteArrayLiteral("文学 delta");
    inB.bodyChanged = true;
    QVERIFY(AddCodeContent(inB));
    QVERIFY(AddCodeContent(inB));
    QCOMPARE(found(QStringLiteral("文")).size(), size_t(3));
    QVERIFY(DelSmallClass(SmallClassId(2)));
    QCOMPARE(describe(found(QStringLiteral("文"))), a.text());
    QCOMPARE(describe(found(QStringLiteral("de"))), QString());
    const DocumentId c = save(QStringLiteral("delta"));
    QCOMPARE(describe(found(QStringLiteral("de"))), c.text());
    QCOMPARE(compareWithTexts(), QString());

    // Merged into the same-named small class of another big class: found there.
    const auto moved = StoreFixture::library().moveSmallClass(kSmall, ClassId(2));
    QVERIFY(moved && moved->merged);
    SearchCriteria inTarget;
    inTarget.text = QStringLiteral("文");
    inTarget.inTitle = false;
    inTarget.inContent = true;
    inTarget.classId = ClassId(2);
    QCOMPARE(FillFindList(inTarget, 1, 46)->recordNum, 1);
    QCOMPARE(compareWithTexts(), QString());

    // Compaction drops the entries left behind and keeps the index right.
    const auto compacted = StoreFixture::library().compact();
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 0);
    QCOMPARE(unindexed(), 0);
    QCOMPARE(compareWithTexts(), QString());
    QCOMPARE(describe(found(QStringLiteral("ga"))), a.text());
}

void TestSearchIndex::buildsAnOlderLibraryInResumableSteps()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    // More documents than two batches of the build, with a few words between them.
    const QStringList words{QStringLiteral("资料"),  QStringLiteral("Letter"), QStringLiteral("数据库"),
                            QStringLiteral("ärger"), QStringLiteral("river"),  QStringLiteral("文档")};
    {
        auto transaction = StoreFixture::library().transaction();
        QVERIFY(transaction);
        for (int i = 0; i < 1100; ++i) {
            CodeInfo code;
            code.Code_ID = DocumentId(QStringLiteral("2020%1").arg(i, 10, 10, QLatin1Char('0')));
            code.Class_ID = kClass;
            code.SmallClass_ID = kSmall;
            code.Code_Title = QStringLiteral("doc");
            code.Code_Content = words[i % words.size()] + QLatin1Char(' ') + words[(i / 6) % words.size()];
            QVERIFY(StoreFixture::library().insertCodeRow(code));
        }
        QVERIFY(transaction->commit());
    }
    // As a file from before the short-term index has it.
    for (const char* sql :
         {"DROP TRIGGER Code_Text_Short_ai", "DROP TRIGGER Code_Text_Short_ad", "DROP TRIGGER Code_Text_Short_au",
          "DROP TABLE Code_Text_Short", "DROP TABLE Code_Text_Short_Build"})
        QVERIFY(fixture.exec(QLatin1String(sql)));
    MainConnection::close();
    QVERIFY(MainConnection::open(fixture.path()));
    Library& library = StoreFixture::library();
    QCOMPARE(unindexed(), 1100);
    QCOMPARE(library.searchTextsComplete().value(), false);
    QCOMPARE(compareWithTexts(), QString()); // read from the texts meanwhile
    SearchCriteria shortTerm;
    shortTerm.text = QStringLiteral("数据");
    shortTerm.inContent = true;
    SearchCriteria longTerm = shortTerm;
    longTerm.text = QStringLiteral("数据库");
    SearchCriteria exact = longTerm;
    exact.like = false;
    QCOMPARE(library.searchReadsEveryBody(shortTerm).value(), true);
    QCOMPARE(library.searchReadsEveryBody(longTerm).value(), false);

    // Cancelled in its second batch (progress counts shadow ids): the first stays done.
    class CancelAt final : public base::Progress
    {
    public:
        bool step(qint64 done, qint64) override { return done <= 500; }
    } cancel;
    QCOMPARE(library.rebuildSearchTexts(cancel).kind(), StoreErrorKind::Cancelled);
    QVERIFY(!library.inTransaction());
    QCOMPARE(unindexed(), 600);
    QCOMPARE(compareWithTexts(), QString());

    // Edits and deletions on both sides of where it stopped.
    const auto edit = [](const char* id, const char* body) {
        return save(QString::fromUtf8(body), QStringLiteral("doc"), QString(), DocumentId(QLatin1String(id)));
    };
    QVERIFY(!edit("20200000000003", "edited 新词").isNew());
    QVERIFY(!edit("20200000001003", "edited later 旧词").isNew());
    QVERIFY(DelCode(DocumentId(QStringLiteral("20200000000004"))));
    QVERIFY(DelCode(DocumentId(QStringLiteral("20200000001004"))));
    QCOMPARE(unindexed(), 598);
    QCOMPARE(compareWithTexts(), QString());

    // Going on after the program was closed: the rest, with its progress, after a text another writer left
    // out.
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID, "
                                        "Code_Content) VALUES ('20210000000000', 'late', 1, 1, 'late 晚')")));
    MainConnection::close();
    QVERIFY(MainConnection::open(fixture.path()));
    OrderedProgress recorder;
    QVERIFY(library.rebuildSearchTexts(recorder));
    QVERIFY(recorder.ordered);
    QCOMPARE(recorder.lastTotal, 601); // the missing text, then shadow ids, the two deleted ones among them
    QCOMPARE(recorder.last, 601);
    QCOMPARE(unindexed(), 0);
    QCOMPARE(library.searchTextsComplete().value(), true);
    QCOMPARE(compareWithTexts(), QString());
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Text_Short (Code_Text_Short) VALUES ('integrity-check')")));
    QCOMPARE(library.searchReadsEveryBody(shortTerm).value(), false);
    QCOMPARE(library.searchReadsEveryBody(exact).value(), true);
}

void TestSearchIndex::resumesAnInterruptedRebuild()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    QVERIFY(insertDocuments(300));
    QCOMPARE(textsFollowBodies(), QString());
    const QString fresh = StoreFixture::searchTextDump();
    // As another writer leaves a library: no search texts at all.
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Text")));
    Library& library = StoreFixture::library();
    const QString documents = StoreFixture::userDump();

    // Stopped half way, in batches of a few documents: the batches done are kept, the documents untouched.
    class CancelHalfWay final : public base::Progress
    {
    public:
        bool step(qint64 done, qint64 total) override { return 2 * done < total; }
    } halfWay;
    constexpr qint64 kBatchBytes = 2048;
    QCOMPARE(library.rebuildSearchTexts(halfWay, kBatchBytes).kind(), StoreErrorKind::Cancelled);
    QVERIFY(!library.inTransaction());
    const qint64 kept = StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text"));
    QVERIFY2(kept > 50 && kept < 250, qPrintable(QString::number(kept)));
    QCOMPARE(library.searchTextsComplete().value(), false);
    QCOMPARE(StoreFixture::userDump(), documents);
    for (const char* index : {"Code_Text_Fts", "Code_Text_Short"})
        QVERIFY(fixture.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(index)));

    // Going on from there, in the program's next run: the rest, and indexes that answer as a fresh build's.
    MainConnection::close();
    QVERIFY(MainConnection::open(fixture.path()));
    OrderedProgress recorder;
    QVERIFY(library.rebuildSearchTexts(recorder, kBatchBytes));
    QVERIFY(recorder.ordered);
    QCOMPARE(recorder.lastTotal, 300 - kept);
    QCOMPARE(recorder.last, 300 - kept);
    QCOMPARE(library.searchTextsComplete().value(), true);
    QCOMPARE(StoreFixture::searchTextDump(), fresh);
    QCOMPARE(textsFollowBodies(), QString());
    // The indexes merge as they did before the rebuild: four segments at a time, FTS5's default where no row
    // says otherwise (a rebuild that ran before the file was in write-ahead mode changes no setting).
    for (const char* index : {"Code_Text_Fts", "Code_Text_Short"})
        QCOMPARE(StoreFixture::value(
                     QStringLiteral("SELECT coalesce((SELECT v FROM %1_config WHERE k = 'automerge'), 4)").arg(index))
                     .toInt(),
                 4);
}

void TestSearchIndex::rebuildsBesideSaves()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    QVERIFY(insertDocuments(400));
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Text")));
    QStringList ids;
    QSqlQuery q(StoreFixture::database());
    QVERIFY(q.exec(QStringLiteral("SELECT Code_ID FROM Code_Info ORDER BY Code_ID")));
    while (q.next())
        ids << q.value(0).toString();
    q.finish();

    // The program saves, adds and deletes documents while the rebuild runs on its worker thread in small
    // batches read ahead of the writer: a batch read before a save must not write the text of the body
    // that was replaced, nor a text for a document that is gone.
    JobRunner runner;
    QSignalSpy finished(&runner, &JobRunner::finished);
    QVERIFY(runner.start(fixture.path(), LongJob{[](Library& library, base::Progress& progress) {
                                                     return library.rebuildSearchTexts(progress, 512);
                                                 },
                                                 {},
                                                 {}}));
    QRandomGenerator random(7);
    int saves = 0;
    while (runner.isRunning()) {
        const DocumentId id(ids.at(int(random.bounded(ids.size()))));
        const int roll = int(random.bounded(10));
        if (roll == 0) {
            if (auto deleted = DelCode(id); deleted)
                ids.removeOne(id.text());
        } else if (roll == 1) {
            ids << save(QStringLiteral("new 新 %1").arg(saves)).text();
        } else {
            QVERIFY(
                !save(QStringLiteral("{\\rtf1 saved 存 %1}").arg(saves), QStringLiteral("doc"), QString(), id).isNew());
        }
        ++saves;
        QCoreApplication::processEvents();
    }
    QCOMPARE(finished.size(), 1);
    QVERIFY2(runner.result(), qPrintable(runner.result().errorText()));
    QVERIFY(saves > 0);
    QCOMPARE(MainConnection::library().searchTextsComplete().value(), true);
    QCOMPARE(textsFollowBodies(), QString());
}

void TestSearchIndex::rebuildTakesTurnsWithBackToBackSaves()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    QVERIFY(insertDocuments(200));
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Text")));
    const DocumentId edited(StoreFixture::value(QStringLiteral("SELECT min(Code_ID) FROM Code_Info")).toString());
    // Turns are taken in write-ahead mode, which the program's start enters; in rollback mode a steady stream of
    // commits keeps readers out, and the switch itself needs the file alone.
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::journalMode(), QStringLiteral("wal"), 30000);

    // Another thread of the program saves without a pause for as long as the rebuild runs: each batch of the
    // rebuild must still get the lock, whatever the machine's load, and soon. Search texts get ids in the order
    // their transactions commit: the saver notes the one of each save.
    std::atomic_bool rebuilt = false;
    std::atomic_int saves = 0;
    std::atomic_bool stopped = false;
    QString saveError;
    QList<qint64> savedTextIds;
    std::thread saver([&] {
        Library library;
        if (auto opened = library.open(fixture.path(), Library::OpenMode::Worker); !opened) {
            saveError = opened.errorText();
            stopped = true;
            return;
        }
        SaveRequest request;
        request.classId = kClass;
        request.smallClassId = kSmall;
        request.title = QStringLiteral("doc");
        request.codeId = edited;
        request.bodyChanged = true;
        QSqlQuery q(library.connection()->database());
        q.prepare(QStringLiteral("SELECT Text_ID FROM Code_Text WHERE Code_ID = ?"));
        while (!rebuilt) {
            request.body = QStringLiteral("{\\rtf1 saved 存 %1}").arg(saves.load()).toUtf8();
            if (auto saved = library.addCodeContent(request); !saved) {
                saveError = saved.errorText();
                stopped = true;
                return;
            }
            q.addBindValue(edited.text());
            if (q.exec() && q.next())
                savedTextIds << q.value(0).toLongLong();
            q.finish();
            ++saves;
        }
    });
    while (saves == 0 && !stopped)
        std::this_thread::yield();
    JobRunner runner;
    QVERIFY(runner.start(fixture.path(), LongJob{[](Library& library, base::Progress& progress) {
                                                     return library.rebuildSearchTexts(progress, 512);
                                                 },
                                                 {},
                                                 {}}));
    while (runner.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    rebuilt = true;
    saver.join();
    QVERIFY2(runner.result(), qPrintable(runner.result().errorText()));
    QVERIFY2(saveError.isEmpty(), qPrintable(saveError));
    QCOMPARE(MainConnection::library().searchTextsComplete().value(), true);
    QCOMPARE(textsFollowBodies(), QString());

    // They take turns: the saver gets in between batches of the rebuild, and there commits what it had begun and
    // little more, for the batch that asks for the lock next waits only for the writers that asked before it. On
    // a busy machine the rebuild's thread may lose the processor before it asks, and the saver runs on meanwhile:
    // so most gaps, not every one, hold a save or two.
    QSqlQuery q(StoreFixture::database());
    QVERIFY(q.exec(
        QStringLiteral("SELECT Text_ID FROM Code_Text WHERE Code_ID <> '%1' ORDER BY Text_ID").arg(edited.text())));
    QList<qint64> rebuiltTextIds;
    while (q.next())
        rebuiltTextIds << q.value(0).toLongLong();
    std::sort(savedTextIds.begin(), savedTextIds.end());
    QList<int> savesBetween;
    for (qsizetype i = 1; i < rebuiltTextIds.size(); ++i) {
        const auto from = std::upper_bound(savedTextIds.begin(), savedTextIds.end(), rebuiltTextIds[i - 1]);
        const auto to = std::lower_bound(savedTextIds.begin(), savedTextIds.end(), rebuiltTextIds[i]);
        if (to > from)
            savesBetween << int(to - from);
    }
    const QString described =
        QStringLiteral("the saver got in between batches %1 times").arg(QString::number(savesBetween.size()));
    QVERIFY2(savesBetween.size() >= 3, qPrintable(described));
    std::sort(savesBetween.begin(), savesBetween.end());
    QVERIFY2(savesBetween[savesBetween.size() / 2] <= 2,
             qPrintable(described + QStringLiteral(", in a row: ") + QDebug::toString(savesBetween)));
}

void TestSearchIndex::writerWithoutTheTokenizerChangesNothing()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    const DocumentId a = save(QStringLiteral("alpha"));
    const QString before = StoreFixture::dump();
    {
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(fixture.path());
        QVERIFY(plain.open());
        QSqlQuery q(plain);
        QVERIFY(!q.exec(QStringLiteral("UPDATE Code_Info SET Code_Content = 'other'")));
        QVERIFY2(q.lastError().text().contains(QLatin1String("tokenizer")), qPrintable(q.lastError().text()));
        QVERIFY(!q.exec(QStringLiteral("DELETE FROM Code_Info")));
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO Code_Text (Code_ID, Plain_Text) VALUES ('x', 'y')")));
        q.finish();
        plain.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    QCOMPARE(StoreFixture::dump(), before);
    QCOMPARE(describe(found(QStringLiteral("ph"))), a.text());
}

void TestSearchIndex::hitsArePagedUntilAWrite()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    Library& library = MainConnection::library();
    QStringList ids;
    for (int i = 0; i < 5; ++i)
        ids << save(QStringLiteral("quartz %1").arg(i)).text();
    QVERIFY(!save(QStringLiteral("granite")).isNew());
    SearchCriteria criteria;
    criteria.text = QStringLiteral("quartz");
    criteria.inTitle = false;
    criteria.inContent = true;
    const auto before = library.searchStamp();
    QVERIFY(before);
    const auto hits = library.findHits(criteria);
    QVERIFY(hits);
    QCOMPARE(hits->size(), 5);

    const auto second = library.hitPage(hits.value(), 2, 2);
    QVERIFY(second);
    QCOMPARE(second->recordNum, 5);
    QCOMPARE(second->pageCount, 3);
    QCOMPARE(second->rows.size(), 2);
    QCOMPARE(second->rows.at(0).Code_ID.text(), ids.at(2));
    QCOMPARE(second->rows.at(1).Code_ID.text(), ids.at(3));
    QCOMPARE(second->rows.at(0).categoryText, QStringLiteral("A - a"));
    QCOMPARE(library.hitPage(hits.value(), 3, 2)->rows.size(), 1);
    QVERIFY(library.hitPage(hits.value(), 4, 2)->rows.isEmpty());
    QCOMPARE(library.hitPage(hits.value(), 4, 2)->recordNum, 5);

    // Reading keeps the stamp; a save by this connection or a commit by another one changes it.
    QCOMPARE(library.searchStamp().value(), before.value());
    QVERIFY(!save(QStringLiteral("quartz again")).isNew());
    const auto afterSave = library.searchStamp();
    QVERIFY(!(afterSave.value() == before.value()));
    {
        auto other = ScopedConnection::open(fixture.path(), ScopedConnection::Access::ReadWrite);
        QVERIFY(other);
        QSqlQuery q(other.value()->database());
        QVERIFY(q.exec(QStringLiteral("UPDATE Code_Info SET Code_Title = 'x' WHERE Code_ID = '%1'").arg(ids.at(0))));
    }
    QVERIFY(!(library.searchStamp().value() == afterSave.value()));
}

void TestSearchIndex::textsLeftOutLaterStopBodySearches()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(makeCategories());
    const DocumentId id = save(QStringLiteral("quartz"));
    SearchCriteria criteria;
    criteria.text = QStringLiteral("quartz");
    criteria.inTitle = false;
    criteria.inContent = true;
    Library& library = MainConnection::library();
    QCOMPARE(library.findHits(criteria).valueOr({}), QList<DocumentId>{id});
    // Another program's writer removes the search texts, as one without our tokenizer's knowledge would.
    {
        auto other = ScopedConnection::open(fixture.path(), ScopedConnection::Access::ReadWrite);
        QVERIFY(other);
        QSqlQuery q(other.value()->database());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Code_Text")));
    }
    QCOMPARE(library.findHits(criteria).kind(), StoreErrorKind::IndexBuilding);
    QCOMPARE(library.firstHitPage(criteria, 46).kind(), StoreErrorKind::IndexBuilding);
    QCOMPARE(library.fillFindList(criteria, 1, 46).kind(), StoreErrorKind::IndexBuilding);
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "test_searchindex.moc"
