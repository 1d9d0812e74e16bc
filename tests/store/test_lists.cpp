/*
 * Tests the store's paged document lists and its searches. Each test opens a StoreFixture, adds
 * big and small classes and documents, then asks FillCodeList (by scope) or FillFindList (by
 * SearchCriteria) for one page of a given size. It checks the rows on that page, the record and
 * page counts, and whether the page box is enabled. Documents come either straight through SQL
 * (addDocuments, or fixture.exec for bodies) or through AddCodeContent. Bodies written straight
 * through SQL are only searchable once rebuildSearchTexts has run, so tests that search them call
 * it first.
 */
#include "store/Categories.h"
#include "store/Connection.h"
#include "store/DataBaseTest.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "support/library/SampleLibrary.h"
#include "support/library/StoreFixture.h"

#include <QSqlQuery>

#include <QtTest>

using namespace store;

// Each slot with a _data twin runs once per row of that table, and QFETCH reads that row's columns
// by the names given to addColumn.
class TestLists final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paging_data();
    void paging();
    void listsByCategory();
    void fortyThousandDocuments();
    void search_data();
    void search();
    void searchFindsBodiesWrittenElsewhere();
    void searchPaging_data();
    void searchPaging();
    void pagesFarOut_data();
    void pagesFarOut();
    void refusedTerms_data();
    void refusedTerms();
};

namespace {

// Inserts rows straight into Code_Info on the fixture's connection, with no body and no search
// text. Each id is "2020" followed by offset + i, zero-padded to ten digits: offset 20, i 3 gives
// 20200000000023, titled "Doc 23". Because the ids have a fixed width, their text order is the
// order of insertion, and the paging tests rely on this to predict a page's first id. A failed
// insert reports through QVERIFY, which returns from this helper only, not from the calling test.
void addDocuments(int count, qint64 classId, qint64 smallClassId, int offset = 0)
{
    QSqlQuery q(StoreFixture::database());
    // Prepared once; each pass binds the four placeholders in order and runs the insert again.
    q.prepare(
        QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        q.addBindValue(QStringLiteral("2020%1").arg(offset + i, 10, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Doc %1").arg(offset + i));
        q.addBindValue(classId);
        q.addBindValue(smallClassId);
        QVERIFY(q.exec());
    }
}

} // namespace

// rows is how many rows the requested page holds, pages is the page count and pageBox is whether
// the page box is enabled. With page size 46, the table expects the box off for 0, 20 and 23
// documents (23 being exactly half a page) and on from 30 documents up.
void TestLists::paging_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("pageBox");
    QTest::newRow("no documents") << 0 << 46 << 1 << 0 << 0 << false;
    QTest::newRow("exactly one page") << 46 << 46 << 1 << 46 << 1 << true;
    // 47 documents at 46 a page give two pages: 46 rows on page 1 and the one left over on page 2.
    QTest::newRow("one more than a page, first") << 47 << 46 << 1 << 46 << 2 << true;
    QTest::newRow("one more than a page, second") << 47 << 46 << 2 << 1 << 2 << true;
    // A page past the end and page 0 both give no rows, yet the page count still reflects all 47
    // documents.
    QTest::newRow("page past the end") << 47 << 46 << 3 << 0 << 2 << true;
    QTest::newRow("page 0") << 47 << 46 << 0 << 0 << 2 << true;
    QTest::newRow("50 documents, page 2") << 50 << 46 << 2 << 4 << 2 << true;
    QTest::newRow("20 documents: page box off") << 20 << 46 << 1 << 20 << 1 << false;
    QTest::newRow("exactly half a page: page box off") << 23 << 46 << 1 << 23 << 1 << false;
    QTest::newRow("30 documents: page box on") << 30 << 46 << 1 << 30 << 1 << true;
    QTest::newRow("92 documents: two pages") << 92 << 46 << 2 << 46 << 2 << true;
    QTest::newRow("page size 1") << 3 << 1 << 3 << 1 << 3 << true;
}

// Every document is put in class 1, small class 1, so the all-documents scope and the small-class
// scope must agree on every figure.
void TestLists::paging()
{
    QFETCH(int, documents);
    QFETCH(int, pageSize);
    QFETCH(int, page);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(bool, pageBox);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    addDocuments(documents, 1, 1);
    for (bool all : {true, false}) {
        const auto list =
            FillCodeList(all ? ListScope::all() : ListScope::smallClass(ClassId(1), SmallClassId(1)), page, pageSize);
        QVERIFY(list);
        QCOMPARE(int(list->nowPage()), rows);
        QCOMPARE(int(list->recordNum), documents);
        QCOMPARE(int(list->pageCount), pages);
        QCOMPARE(list->pageBoxEnabled, pageBox);
        QCOMPARE(list->codeTotal.has_value(), all);
        // The expected first id is the ((page - 1) * pageSize)th one inserted, counting from zero:
        // page 2 at size 46 starts at 20200000000046. This check is guarded because rows.first()
        // needs a row.
        if (rows > 0)
            QCOMPARE(list->rows.first().Code_ID,
                     DocumentId(QStringLiteral("2020%1").arg((page - 1) * pageSize, 10, 10, QLatin1Char('0'))));
    }
    const ListScope small = ListScope::smallClass(ClassId(1), SmallClassId(1));
    // A page size of 0 is refused as InvalidArgument and a negative one is refused as well.
    // computePages called directly with size 0 must still leave pageCount at 0.
    QCOMPARE(FillCodeList(small, 1, 0).kind(), StoreErrorKind::InvalidArgument);
    QVERIFY(!FillCodeList(small, 1, -5));
    CodePage figures;
    computePages(10, 0, &figures);
    QCOMPARE(figures.pageCount, 0);
}

// Ten documents are spread over the categories: 3 in class 1 small 1, 2 in class 1 small 2, 4 in
// class 2 small 3, and 1 in class 7, which has no class row, under small 3.
void TestLists::listsByCategory()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("Letters"), QString()));
    QVERIFY(AddClass(QStringLiteral("Work"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("Private"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("Public"), QString()));
    QVERIFY(AddSmallClass(ClassId(2), QStringLiteral("Office"), QString()));
    addDocuments(3, 1, 1, 0);
    addDocuments(2, 1, 2, 10);
    addDocuments(4, 2, 3, 20);
    addDocuments(1, 7, 3, 30); // big class gone
    QCOMPARE(FillCodeList(ListScope::smallClass(ClassId(1), SmallClassId(1)), 1, 46)->recordNum, 3);
    // A big-class scope counts all of its small classes: 3 + 2 = 5.
    QCOMPARE(FillCodeList(ListScope::bigClass(ClassId(1)), 1, 46)->recordNum, 5);
    // 4, not 5: the document of class 7 shares small class 3 but is not counted, so the scope
    // matches both ids.
    QCOMPARE(FillCodeList(ListScope::smallClass(ClassId(2), SmallClassId(3)), 1, 46)->recordNum, 4);
    const auto all = FillCodeList(ListScope::all(), 1, 46);
    // The all-documents total does include the document whose big class is gone.
    QCOMPARE(*all->codeTotal, 10);
    // Rows are in id order, so row 3 is the first of the offset-10 documents (Public). Row 9 is
    // the offset-30 one, whose missing big class leaves its name empty before " - Office".
    QCOMPARE(all->rows[0].categoryText, QStringLiteral("Letters - Private"));
    QCOMPARE(all->rows[3].categoryText, QStringLiteral("Letters - Public"));
    QCOMPARE(all->rows[9].categoryText, QStringLiteral(" - Office"));
    // A stable order: by id, on every page.
    QStringList ids;
    // Four pages of 3 cover the 10 documents, with 1 on the last. Sorted order shows no page
    // breaks the id order, and the size of 10 shows nothing is lost at a page boundary.
    for (int page = 1; page <= 4; ++page) {
        const auto list = FillCodeList(ListScope::all(), page, 3);
        for (const CodeListRow& row : list->rows)
            ids << row.Code_ID.text();
    }
    QStringList sorted = ids;
    sorted.sort();
    QCOMPARE(ids, sorted);
    QCOMPARE(ids.size(), 10);
}

// Builds a 40,000-document sample library in one small class and checks that the last page and a
// further save still work at that size.
void TestLists::fortyThousandDocuments()
{
    QTemporaryDir dir;
    SampleLibraryOptions options;
    options.documents = 40000;
    options.bigClasses = 1;
    options.smallClassesPerBig = 1;
    options.largeClassDocuments = 40000;
    options.attachments = 0;
    options.bodyMinBytes = 40;
    options.bodyMaxBytes = 80;
    SampleLibraryInfo info;
    QString error;
    const QString path = dir.filePath(QStringLiteral("big.db"));
    QVERIFY2(buildSampleLibrary(path, options, &info, &error), qPrintable(error));
    const DataBaseTestResult tested = TestDataBaseReport(path);
    QCOMPARE(tested.kind, DataBase_Own);
    QCOMPARE(tested.total, 40000);
    QCOMPARE(tested.categories.first().count, 40000);
    // Opens the sample file as the program's connection; it is closed at the end so that later
    // tests start without it.
    QVERIFY(MainConnection::open(path));
    // 869 full pages of 46 hold 39,974 documents, so page 870 is the last and holds 26, the last
    // of them info.lastCodeId.
    const auto last = FillCodeList(ListScope::smallClass(info.classIds[0], info.smallClassIds[0]), 870, 46);
    QVERIFY(last);
    QCOMPARE(last->pageCount, 870);
    QCOMPARE(last->nowPage(), 40000 - 869 * 46);
    QCOMPARE(last->rows.last().Code_ID, info.lastCodeId);
    SaveRequest r;
    // The class and small class are found by name rather than by the ids in info, so the save goes
    // through the name lookups as well.
    r.classId = LookupClass(QStringLiteral("Class 001 类别"))->value();
    r.smallClassId = LookupSmallClass(QStringLiteral("Sub 001 小类"), r.classId)->value();
    r.title = QStringLiteral("one more");
    QVERIFY(AddCodeContent(r));
    QCOMPARE(StoreFixture::codeNum(info.smallClassIds[0]), 40001);
    MainConnection::close();
}

// classId 0 leaves criteria.classId unset; titles are the expected results in list order.
void TestLists::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("columns"); // t = title, k = keywords, c = content
    QTest::addColumn<bool>("like");
    QTest::addColumn<qint64>("classId"); // 0: any
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("apostrophe") << "it's"
                                << "t" << true << qint64(0) << QStringList{"It's a test"};
    QTest::newRow("mixed case") << "IT'S A"
                                << "t" << true << qint64(0) << QStringList{"It's a test"};
    // With like set, % and _ are matched literally and not as wildcards, so "b_c" finds ab_c but
    // not abxc.
    QTest::newRow("percent is literal") << "%"
                                        << "t" << true << qint64(0) << QStringList{"100% done"};
    QTest::newRow("underscore is literal") << "b_c"
                                           << "t" << true << qint64(0) << QStringList{"ab_c"};
    QTest::newRow("keywords") << "UNDER_score"
                              << "k" << true << qint64(0) << QStringList{"100% done"};
    QTest::newRow("no column means title") << "abxc"
                                           << "" << true << qint64(0) << QStringList{"abxc"};
    // With like off, the term must equal the whole field, ignoring case, so "mixed" finds nothing.
    QTest::newRow("exact title ignores case") << "mixed case"
                                              << "t" << false << qint64(0) << QStringList{"MiXeD Case"};
    QTest::newRow("exact title is whole") << "mixed"
                                          << "t" << false << qint64(0) << QStringList{};
    QTest::newRow("chinese title, 2 characters") << "中文"
                                                 << "t" << true << qint64(0) << QStringList{"中文标题"};
    QTest::newRow("body: chinese, 3 characters") << "数据库"
                                                 << "c" << true << qint64(0) << QStringList{"It's a test"};
    // A two-character term is found both in an RTF body and in ab_c's plain body, so escapes and
    // literal text are searched alike.
    QTest::newRow("body: chinese, 2 characters") << "数据"
                                                 << "c" << true << qint64(0) << QStringList{"It's a test", "ab_c"};
    QTest::newRow("body: chinese, 1 character") << "中"
                                                << "c" << true << qint64(0) << QStringList{"100% done"};
    QTest::newRow("body: latin, 2 characters, case") << "WO"
                                                     << "c" << true << qint64(0) << QStringList{"It's a test"};
    QTest::newRow("body: phrase across words") << "PLAIN TEXT"
                                               << "c" << true << qint64(0) << QStringList{"MiXeD Case"};
    QTest::newRow("body: apostrophe") << "it's fine"
                                      << "c" << true << qint64(0) << QStringList{"It's a test"};
    QTest::newRow("body: quotes") << "\"hi\""
                                  << "c" << true << qint64(0) << QStringList{"abxc"};
    QTest::newRow("body: percent") << "50%"
                                   << "c" << true << qint64(0) << QStringList{"ab_c"};
    // RTF control words and the font table are not body text, so a term that appears only there
    // finds nothing.
    QTest::newRow("body: control words are not text") << "fonttbl"
                                                      << "c" << true << qint64(0) << QStringList{};
    QTest::newRow("body: font names are not text") << "Arial"
                                                   << "c" << true << qint64(0) << QStringList{};
    QTest::newRow("body: exact") << "abc 数据 50%"
                                 << "c" << false << qint64(0) << QStringList{"ab_c"};
    QTest::newRow("body: exact, paragraph end") << "closing line"
                                                << "c" << false << qint64(0) << QStringList{"Ending"};
    QTest::newRow("title or body") << "abxc"
                                   << "tc" << true << qint64(0) << QStringList{"abxc"};
    // "a" appears in titles of both classes, but classId 2 limits the results to class B's two
    // documents.
    QTest::newRow("within a big class") << "a"
                                        << "t" << true << qint64(2) << QStringList{"ab_c", "abxc"};
}

void TestLists::search()
{
    QFETCH(QString, text);
    QFETCH(QString, columns);
    QFETCH(bool, like);
    QFETCH(qint64, classId);
    QFETCH(QStringList, titles);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddClass(QStringLiteral("B"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    QVERIFY(AddSmallClass(ClassId(2), QStringLiteral("b"), QString()));
    // Seven documents; big "A" maps to class 1 and small 1, and anything else maps to class 2 and
    // small 2.
    const struct
    {
        const char* big;
        const char* small;
        const char* title;
        const char* keys;
        const char* body;
    } docs[] = {
        {"A", "a", "It's a test", "alpha",
         "{\\rtf1\\ansi Hello world, it's fine \\u25968?\\u25454?\\u24211?\\u31649?\\u29702?\\par}"},
        {"A", "a", "100% done", "under_score", "{\\rtf1 plain \\u20013?}"},
        {"A", "a", "MiXeD Case", "", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\b bold\\b0 , plain text}"},
        {"B", "b", "ab_c", "", "abc \\u25968?\\u25454? 50%"},
        {"B", "b", "abxc", "", "He said \"hi\" there"},
        {"A", "a", "中文标题", "", ""},
        {"A", "a", "Ending", "", "{\\rtf1\\ansi\\pard closing line\\par\r\n}"},
    };
    for (const auto& doc : docs) {
        SaveRequest r;
        const bool inA = QByteArray(doc.big) == "A";
        r.classId = ClassId(inA ? 1 : 2);
        r.smallClassId = SmallClassId(inA ? 1 : 2);
        r.title = QString::fromUtf8(doc.title);
        r.keys = QString::fromUtf8(doc.keys);
        QString body = QString::fromUtf8(doc.body);
        // Bodies that are not RTF have their escape pair replaced by the literal characters that
        // the body-search rows look for.
        if (!body.startsWith(QLatin1String("{\\rtf")))
            body.replace(QStringLiteral("\\u25968?\\u25454?"), QStringLiteral("数据"));
        r.body = body.toUtf8();
        r.bodyChanged = true;
        // Saving through AddCodeContent with bodyChanged set gives each body its search text at
        // save time, so no rebuild is needed here.
        QVERIFY(AddCodeContent(r));
    }
    SearchCriteria criteria;
    criteria.text = text;
    criteria.inTitle = columns.contains(QLatin1Char('t'));
    criteria.inKeys = columns.contains(QLatin1Char('k'));
    criteria.inContent = columns.contains(QLatin1Char('c'));
    criteria.like = like;
    if (classId != 0)
        criteria.classId = ClassId(classId);
    const auto page = FillFindList(criteria, 1, 46);
    QVERIFY2(page, qPrintable(page.errorText()));
    QStringList found;
    for (const CodeListRow& row : page->rows)
        found << row.Code_Title;
    QCOMPARE(found, titles);
    QCOMPARE(page->recordNum, titles.size());
    // Searching must not add or drop documents: all seven remain.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 7);
}

void TestLists::searchFindsBodiesWrittenElsewhere()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    Library& library = StoreFixture::library();
    // Another writer (an import) puts a body in without its search text.
    QVERIFY(fixture.exec(
        QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID, "
                       "Code_Content) VALUES ('20200101000000', 'x', 1, 1, '{\\rtf1 lantern \\u20013?}')")));
    SearchCriteria criteria;
    criteria.inTitle = false;
    criteria.inContent = true;
    criteria.text = QStringLiteral("lantern");
    // Until the rebuild has run, a body search says so rather than missing the body.
    QCOMPARE(library.searchTextsComplete().value(), false);
    // A body search reports IndexBuilding, while a title-only search still succeeds.
    QCOMPARE(FillFindList(criteria, 1, 46).kind(), StoreErrorKind::IndexBuilding);
    criteria.inTitle = true;
    criteria.inContent = false;
    QVERIFY(FillFindList(criteria, 1, 46));
    criteria.inTitle = false;
    criteria.inContent = true;
    QVERIFY(library.rebuildSearchTexts());
    QCOMPARE(library.searchTextsComplete().value(), true);
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 1);
    criteria.text = QStringLiteral("中");
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 1);
    // After the bodies change, a second rebuild must drop the old term and take in the new one.
    QVERIFY(fixture.exec(QStringLiteral("UPDATE Code_Info SET Code_Content = 'other words'")));
    QVERIFY(library.rebuildSearchTexts());
    criteria.text = QStringLiteral("lantern");
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 0);
    criteria.text = QStringLiteral("other");
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 1);
    // A term of spaces only is refused as InvalidArgument.
    criteria.text = QStringLiteral("  ");
    QCOMPARE(FillFindList(criteria, 1, 46).kind(), StoreErrorKind::InvalidArgument);
}

void TestLists::searchPaging_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");
    // "doc" matches all 50 titles ("Doc n") regardless of case; at 46 a page that is two pages,
    // with 4 rows on the second.
    QTest::newRow("first page") << "doc" << 1 << 46 << 50;
    QTest::newRow("last page") << "doc" << 2 << 4 << 50;
    QTest::newRow("past the end") << "doc" << 3 << 0 << 50;
    QTest::newRow("page 0") << "doc" << 0 << 0 << 50;
    QTest::newRow("nothing matches") << "none" << 1 << 0 << 0;
    QTest::newRow("nothing matches, page 2") << "none" << 2 << 0 << 0;
    // Body terms of two characters take the scanning path, which counts in the same pass.
    QTest::newRow("body scan, first page") << "oc" << 1 << 46 << 50;
    QTest::newRow("body scan, last page") << "oc" << 2 << 4 << 50;
    QTest::newRow("body scan, past the end") << "oc" << 3 << 0 << 50;
    QTest::newRow("body scan, nothing matches") << "zq" << 1 << 0 << 0;
    QTest::newRow("body scan, nothing matches, page 2") << "zq" << 2 << 0 << 0;
}

void TestLists::searchPaging()
{
    QFETCH(QString, text);
    QFETCH(int, page);
    QFETCH(int, rows);
    QFETCH(int, total);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    addDocuments(50, 1, 1);
    SearchCriteria criteria;
    criteria.text = text;
    // For the two-character terms the titles are copied into the bodies and indexed again, and the
    // search looks at bodies only.
    if (text.size() == 2) {
        QVERIFY(fixture.exec(QStringLiteral("UPDATE Code_Info SET Code_Content = Code_Title")));
        QVERIFY(StoreFixture::library().rebuildSearchTexts());
        criteria.inTitle = false;
        criteria.inContent = true;
    }
    const auto result = FillFindList(criteria, page, 46);
    QVERIFY(result);
    QCOMPARE(int(result->nowPage()), rows);
    QCOMPARE(int(result->recordNum), total);
    // Every search here has either 50 matches or none, so the page count is 2 or 0, and the box is
    // on only when something matched.
    QCOMPARE(int(result->pageCount), total ? 2 : 0);
    QCOMPARE(result->pageBoxEnabled, total > 0);
    if (rows)
        QCOMPARE(result->rows.first().Code_ID,
                 DocumentId(QStringLiteral("2020%1").arg((page - 1) * 46, 10, 10, QLatin1Char('0'))));
}

void TestLists::pagesFarOut_data()
{
    // rows and pages are what every path must report for 50 documents; the page count is 50
    // divided by the page size, rounded up.
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("pageSize");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    const qint64 most = std::numeric_limits<qint64>::max();
    // (2^62 + 1 - 1) * 46 wraps to a negative offset, which SQLite reads as 0: page 1's rows.
    QTest::newRow("2^62 + 1") << (qint64(1) << 62) + 1 << qint64(46) << 0 << 2;
    QTest::newRow("largest page") << most << qint64(46) << 0 << 2;
    // With the largest page size, page 1 holds all 50 and any later page is empty.
    QTest::newRow("largest page size, page 2") << qint64(2) << most << 0 << 1;
    QTest::newRow("largest page and page size") << most << most << 0 << 1;
    QTest::newRow("largest page size, page 1") << qint64(1) << most << 50 << 1;
    // The lowest page behaves like page 0: no rows, but a full count.
    QTest::newRow("lowest page") << std::numeric_limits<qint64>::min() << qint64(46) << 0 << 2;
}

// Every way to a page: the listings, searches answered by an index, and searches that read every body.
void TestLists::pagesFarOut()
{
    QFETCH(qint64, page);
    QFETCH(qint64, pageSize);
    QFETCH(int, rows);
    QFETCH(int, pages);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    addDocuments(50, 1, 1);
    // Every body becomes "Doc", so each body search also matches all 50 documents.
    QVERIFY(fixture.exec(QStringLiteral("UPDATE Code_Info SET Code_Content = 'Doc'")));
    QVERIFY(StoreFixture::library().rebuildSearchTexts());
    // Each path is checked against the same row, and a failed check names the path in its message.
    auto check = [&](const StoreResult<CodePage>& list, const char* path) {
        QVERIFY2(list, path);
        QVERIFY2(int(list->nowPage()) == rows, path);
        QVERIFY2(list->recordNum == 50, path);
        QVERIFY2(list->pageCount == pages, path);
    };
    check(FillCodeList(ListScope::all(), page, pageSize), "all documents");
    check(FillCodeList(ListScope::bigClass(ClassId(1)), page, pageSize), "big class");
    check(FillCodeList(ListScope::smallClass(ClassId(1), SmallClassId(1)), page, pageSize), "small class");
    SearchCriteria criteria;
    criteria.text = QStringLiteral("doc");
    check(FillFindList(criteria, page, pageSize), "title");
    criteria.inTitle = false;
    criteria.inContent = true;
    check(FillFindList(criteria, page, pageSize), "body, 3 characters");
    criteria.text = QStringLiteral("oc");
    check(FillFindList(criteria, page, pageSize), "body, 2 characters");
    criteria.text = QStringLiteral("DOC");
    criteria.like = false;
    check(FillFindList(criteria, page, pageSize), "exact body");
    // While the short-term index is built, its terms are read from every body.
    if (StoreFixture::value(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'Code_Text_Short_Build'"))
            .isValid())
        QVERIFY(
            fixture.exec(QStringLiteral("INSERT INTO Code_Text_Short_Build SELECT 0, max(Text_ID) FROM Code_Text")));
    criteria.text = QStringLiteral("oc");
    criteria.like = true;
    check(FillFindList(criteria, page, pageSize), "body, 2 characters, read from every body");
}

void TestLists::refusedTerms_data()
{
    // kind -1 means the term is accepted; otherwise it is the StoreErrorKind the search must fail
    // with.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("columns"); // t = title, k = keywords, c = content
    QTest::addColumn<int>("kind");        // -1: accepted
    const int invalid = int(StoreErrorKind::InvalidArgument);
    const int tooLong = int(StoreErrorKind::TooLong);
    // Control characters, NUL included, are refused in any column, whether the search is like or
    // exact.
    QTest::newRow("NUL, body") << QStringLiteral("ab") + QChar(0) + QStringLiteral("c") << "c" << invalid;
    QTest::newRow("NUL, title") << QStringLiteral("Doc") + QChar(0) << "t" << invalid;
    QTest::newRow("NUL, short body term") << QStringLiteral("D") + QChar(0) << "c" << invalid;
    QTest::newRow("line break") << "Doc\n1"
                                << "t" << invalid;
    QTest::newRow("carriage return, exact body") << "Doc\r"
                                                 << "c" << invalid;
    QTest::newRow("tab, keywords") << "a\tb"
                                   << "k" << invalid;
    QTest::newRow("DEL") << "a\x7f"
                         << "t" << invalid;
    QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x85) << "c" << invalid;
    QTest::newRow("1,000 characters") << QString(1000, QLatin1Char('x')) << "tkc" << -1;
    // 1,000 characters outside the basic plane take 2,000 UTF-16 units yet are accepted, while
    // 1,001 plain ones are refused: the limit counts characters, not units.
    QTest::newRow("1,000 characters outside the basic plane")
        << QString::fromUcs4(std::u32string(1000, U'\U00020000').data(), 1000) << "tc" << -1;
    QTest::newRow("1,001 characters") << QString(1001, QLatin1Char('x')) << "c" << tooLong;
    // 17,000 characters of three UTF-8 bytes each make 51,000 bytes.
    QTest::newRow("title term of 51,000 bytes") << QString(17000, QChar(0x6570)) << "t" << tooLong;
    // A no-break space is accepted even though the C1 control 0x85 is refused.
    QTest::newRow("no-break space is text") << QStringLiteral("a") + QChar(0xa0) << "t" << -1;
}

void TestLists::refusedTerms()
{
    QFETCH(QString, text);
    QFETCH(QString, columns);
    QFETCH(int, kind);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    // Three documents titled "Doc n"; no accepted term here matches any of them.
    addDocuments(3, 1, 1);
    QVERIFY(StoreFixture::library().rebuildSearchTexts());
    SearchCriteria criteria;
    criteria.text = text;
    criteria.inTitle = columns.contains(QLatin1Char('t'));
    criteria.inKeys = columns.contains(QLatin1Char('k'));
    criteria.inContent = columns.contains(QLatin1Char('c'));
    // Only a term ending in a carriage return is searched exactly, so that row goes through the
    // exact body path.
    criteria.like = !text.endsWith(QLatin1Char('\r'));
    const auto result = FillFindList(criteria, 1, 46);
    if (kind < 0) {
        QVERIFY2(result, qPrintable(result.errorText()));
        QCOMPARE(result->recordNum, 0);
        return;
    }
    QVERIFY(!result);
    QCOMPARE(int(result.kind()), kind);
    // Every refusal's text starts with the same phrase, whatever its kind.
    QVERIFY2(result.errorText().startsWith(QLatin1String("A search text may")), qPrintable(result.errorText()));
}

QTEST_APPLESS_MAIN(TestLists)
#include "test_lists.moc"
