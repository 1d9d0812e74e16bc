/*
 * Qt Test suite for the document store. It covers saving documents into categories, issuing
 * 14-character ids from a clock, deleting and loading documents, category lookups and two small
 * helpers. Each test builds a fresh StoreFixture and seeds two big classes and three small classes
 * through addCategories. It then calls the store's free functions and checks both their returned
 * values and the database state, read directly through StoreFixture's SQL helpers. Tests that
 * steer ids install a FakeClock on the shared Library and pass nullptr back to setClock before
 * they end, so later tests see the real clock again.
 */
#include "store/Categories.h"
#include "store/Connection.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "store/Lookups.h"
#include "support/library/FakeClock.h"
#include "support/library/StoreFixture.h"

#include <QtTest>

using namespace store;

// QTest runs each private slot as one test, and a slot ending in _data supplies the rows that the
// slot of the same name without the suffix runs once per row.
class TestDocuments final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saves_data();
    void saves();
    void unchangedBodyIsNotRewritten();
    void firstSaveAdoptsAttachments();
    void sameSecondGetsDistinctIds();
    void deletedIdsAreNeverIssuedAgain();
    void idMarkOfAnOlderFile();
    void outlyingIdsDoNotStopSaves_data();
    void outlyingIdsDoNotStopSaves();
    void saveToMissingCategoryFails();
    void forcedFailureLeavesDatabaseUnchanged_data();
    void forcedFailureLeavesDatabaseUnchanged();
    void delCode();
    void loadCodeInfo();
    void bodiesReadBackAsStored_data();
    void bodiesReadBackAsStored();
    void lookups();
    void helpers_data();
    void helpers();
};

namespace {

// Ids of the seeded small classes, returned by addCategories so tests can ask for per-class counts
// without repeating the numbers.
struct Categories
{
    SmallClassId a;
    SmallClassId b;
    SmallClassId c; // under another big class
};

// Adds big classes first and second, then two small classes under ClassId(1) and one under
// ClassId(2). The request helper below relies on this order giving small-class ids 1, 2 and 3 in
// an empty fixture. The apostrophes in the names let the lookup and load tests check that such
// names come back unchanged.
Categories addCategories()
{
    Categories ids;
    (void)AddClass(QStringLiteral("Letters"), QStringLiteral("book.ico"));
    (void)AddClass(QStringLiteral("Work's"), QStringLiteral("book.ico"));
    // ClassId(1) is the first big class added above, since the fixture starts without classes; the
    // AddClass results are discarded and the ids assumed.
    ids.a = AddSmallClass(ClassId(1), QStringLiteral("Private"), QString())->SmallClass_ID;
    ids.b = AddSmallClass(ClassId(1), QStringLiteral("Public"), QString())->SmallClass_ID;
    ids.c = AddSmallClass(ClassId(2), QStringLiteral("O'Brien"), QString())->SmallClass_ID;
    return ids;
}

// Small classes 1 and 2 are Private and Public of Letters (1), 3 is O'Brien of Work's (2).
SaveRequest request(const QString& small, const DocumentId& codeId = DocumentId())
{
    // Any name other than the third class or "Public" falls through to small class 1, so a
    // misspelt name silently saves into "Private".
    SaveRequest r;
    const bool obrien = small == QLatin1String("O'Brien");
    r.classId = ClassId(obrien ? 2 : 1);
    r.smallClassId = SmallClassId(obrien ? 3 : small == QLatin1String("Public") ? 2 : 1);
    r.title = QStringLiteral("A title");
    // An RTF body whose plain-text form is "hello" followed by a newline;
    // unchangedBodyIsNotRewritten checks that text in Code_Text.
    r.body = QByteArrayLiteral("{\\rtf1\\ansi hello\\par}");
    // Set so that every request built here writes its body; tests that need the other case clear
    // it themselves.
    r.bodyChanged = true;
    r.keys = QStringLiteral("k");
    // A default DocumentId is new, which makes AddCodeContent insert; passing an existing id makes
    // it save that document again.
    r.codeId = codeId;
    return r;
}

} // namespace

// A step is "new:Name" or "first:Name", where Name picks the small class through request. For
// example, "move to another big class" inserts twice into Private, then moves the first document
// to the third class, leaving counts 1, 0 and 1.
void TestDocuments::saves_data()
{
    // Each step saves into a small class: "new" inserts, otherwise the first document is saved again.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<qint64>>("counts"); // Private, Public, O'Brien after the last step
    QTest::newRow("insert") << QStringList{QStringLiteral("new:Private")} << QList<qint64>{1, 0, 0};
    QTest::newRow("update in place") << QStringList{QStringLiteral("new:Private"), QStringLiteral("first:Private")}
                                     << QList<qint64>{1, 0, 0};
    QTest::newRow("move within big class")
        << QStringList{QStringLiteral("new:Private"), QStringLiteral("first:Public")} << QList<qint64>{0, 1, 0};
    QTest::newRow("move to another big class")
        << QStringList{QStringLiteral("new:Private"), QStringLiteral("new:Private"), QStringLiteral("first:O'Brien")}
        << QList<qint64>{1, 0, 1};
    // Inserted into Public, moved to Private, then back, so Public ends with the only document and
    // Private's count has returned to zero.
    QTest::newRow("move there and back") << QStringList{QStringLiteral("new:Public"), QStringLiteral("first:Private"),
                                                        QStringLiteral("first:Public")}
                                         << QList<qint64>{0, 1, 0};
}

// Replays the steps of one row. Only the first step's id is remembered, and every "first" step
// passes it back so the store updates that document instead of inserting. After each step the test
// checks the returned captions and the stored per-class counts, so a count left wrong by a move
// fails at the step that caused it.
void TestDocuments::saves()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<qint64>, counts);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    const Categories ids = addCategories();
    DocumentId first;
    for (const QString& step : steps) {
        // section with only a start index returns everything after the first colon, e.g.
        // "first:Public" gives "Public".
        const QString small = step.section(QLatin1Char(':'), 1);
        const bool isNew = step.startsWith(QLatin1String("new"));
        const auto saved = AddCodeContent(request(small, isNew ? DocumentId() : first));
        QVERIFY2(saved, qPrintable(saved.errorText()));
        // The store reports whether it inserted; it must match the step, so an update that wrongly
        // inserts is caught here.
        QCOMPARE(saved->inserted, isNew);
        QCOMPARE(saved->codeId.text().size(), 14);
        // True only until the first save, so the id kept is the one from the first step.
        if (first.isNew())
            first = saved->codeId;
        // The captions handed back are those now stored.
        for (const SmallClassCaption& caption : saved->captions)
            QCOMPARE(caption.caption.section(QLatin1Char('['), 1).chopped(1).toLongLong(),
                     StoreFixture::codeNum(caption.SmallClass_ID));
        // Code_Num equals the documents filed in each small class after every save.
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info s WHERE Code_Num <> "
                                                    "(SELECT count(*) FROM Code_Info d WHERE d.SmallClass_ID = "
                                                    "s.SmallClass_ID)")),
                 0);
    }
    QCOMPARE(StoreFixture::codeNum(ids.a), counts[0]);
    QCOMPARE(StoreFixture::codeNum(ids.b), counts[1]);
    QCOMPARE(StoreFixture::codeNum(ids.c), counts[2]);
}

// A save with bodyChanged false leaves the stored body as it was, including on insert, where
// Code_Content stays NULL. Here it is then written once by a normal save, and a third save with a
// different body but the flag cleared must keep that content while still storing the new title.
void TestDocuments::unchangedBodyIsNotRewritten()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    SaveRequest clean = request(QStringLiteral("Private"));
    clean.bodyChanged = false;
    const auto saved = AddCodeContent(clean);
    QVERIFY(saved);
    QVERIFY(StoreFixture::value(QStringLiteral("SELECT Code_Content FROM Code_Info")).isNull());

    SaveRequest edit = request(QStringLiteral("Private"), saved->codeId);
    QVERIFY(AddCodeContent(edit));
    SaveRequest again = request(QStringLiteral("Private"), saved->codeId);
    // This body differs from the stored one, yet it must be ignored because the flag below is
    // false.
    again.body = QByteArrayLiteral("{\\rtf1 something else}");
    again.bodyChanged = false;
    again.title = QStringLiteral("New title");
    QVERIFY(AddCodeContent(again));
    QCOMPARE(StoreFixture::value(QStringLiteral("SELECT Code_Content FROM Code_Info")).toString(),
             QString::fromUtf8(edit.body));
    QCOMPARE(StoreFixture::value(QStringLiteral("SELECT Code_Title FROM Code_Info")).toString(),
             QStringLiteral("New title"));
    // Code_Text holds the plain text drawn from the RTF of the second save: the control words are
    // dropped and \par becomes a newline.
    QCOMPARE(StoreFixture::value(QStringLiteral("SELECT Plain_Text FROM Code_Text")).toString(),
             QStringLiteral("hello\n"));
}

// Rows in tab_file with an empty code_id are attachments waiting for a document. The first insert
// takes over types 0 and 1 (a.txt and the link), giving 2 rows. It leaves the type 3 icon and the
// row of 'other' alone.
void TestDocuments::firstSaveAdoptsAttachments()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES "
                                        "('', 'a.txt', 0), ('', 'https://example.org', 1), ('', 'home.ico', 3), "
                                        "('other', 'b.txt', 0)")));
    const auto saved = AddCodeContent(request(QStringLiteral("Private")));
    QVERIFY(saved);
    QCOMPARE(StoreFixture::count(
                 QStringLiteral("SELECT count(*) FROM tab_file WHERE code_id = '%1'").arg(saved->codeId.text())),
             2);
    // A stored icon belongs to no document, and an attachment of another document stays where it is.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE code_id = '' AND file_type = 3")),
             1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE code_id = 'other'")), 1);
    // A later save adopts nothing more.
    QVERIFY(
        fixture.exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('', 'c.txt', 0)")));
    QVERIFY(AddCodeContent(request(QStringLiteral("Private"), saved->codeId)));
    // The two rows still without a document are the icon and c.txt, since the update at 173 adopts
    // nothing.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE code_id = ''")), 2);
}

// Checks that ids differ within one second and, with a fixed clock, that an id already in
// Code_Info is skipped. For example, at 00:00:59 with the ids for :59 and 01:00 taken, the next
// free id is the one ending 000101, carrying seconds into minutes.
void TestDocuments::sameSecondGetsDistinctIds()
{
    {
        StoreFixture fixture;
        QVERIFY(fixture.ok());
        const Categories ids = addCategories();
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            const auto saved = AddCodeContent(request(QStringLiteral("Private")));
            QVERIFY(saved);
            QVERIFY(!seen.contains(saved->codeId.text()));
            QCOMPARE(saved->codeId.text().size(), 14);
            // Each id must parse as a yyyyMMddHHmmss timestamp, not only be 14 characters long.
            QVERIFY(QDateTime::fromString(saved->codeId.text(), QStringLiteral("yyyyMMddHHmmss")).isValid());
            seen << saved->codeId.text();
        }
        QCOMPARE(StoreFixture::codeNum(ids.a), 5);
    }

    // The clock decides the id; a second already taken moves the id on to the next free one.
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    FakeClock clock(QDateTime(QDate(2020, 1, 1), QTime(0, 0, 59)));
    Library& library = StoreFixture::library();
    library.setClock(&clock);
    QCOMPARE(library.newCodeId()->text(), QStringLiteral("20200101000059"));
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title) VALUES ('20200101000059', 't'), "
                                        "('20200101000100', 't')")));
    QCOMPARE(library.newCodeId()->text(), QStringLiteral("20200101000101"));
    const auto saved = AddCodeContent(request(QStringLiteral("Private")));
    QVERIFY(saved);
    QCOMPARE(saved->codeId.text(), QStringLiteral("20200101000101"));
    // The Library is shared between tests, so the fake clock must be taken off before it goes out
    // of scope.
    library.setClock(nullptr);
}

// With the clock standing still, each save takes the next second after the highest id issued so
// far: 120000, then 120001. Deleting 120001 does not lower that mark, so the next save gets
// 120002. newCodeId only reports the next id without using it up, since the stale save below still
// receives 120003.
void TestDocuments::deletedIdsAreNeverIssuedAgain()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    const Categories ids = addCategories();
    // Saves faster than one a second: ids run ahead of the clock, which stands still here.
    FakeClock clock(QDateTime(QDate(2021, 6, 1), QTime(12, 0, 0)));
    Library& library = StoreFixture::library();
    library.setClock(&clock);
    auto saveNew = [](const QString& title) {
        SaveRequest r = request(QStringLiteral("Private"));
        r.title = title;
        return AddCodeContent(r);
    };
    QCOMPARE(saveNew(QStringLiteral("one"))->codeId.text(), QStringLiteral("20210601120000"));
    const DocumentId two = saveNew(QStringLiteral("two"))->codeId;
    QCOMPARE(two.text(), QStringLiteral("20210601120001"));
    QVERIFY(DelCode(two));
    const auto three = saveNew(QStringLiteral("three"));
    QCOMPARE(three->codeId.text(), QStringLiteral("20210601120002"));
    QCOMPARE(library.newCodeId()->text(), QStringLiteral("20210601120003"));

    // The editor still holds the deleted document: its save inserts a document and leaves "three" alone.
    SaveRequest stale = request(QStringLiteral("Public"), two);
    stale.title = QStringLiteral("two again");
    const auto again = AddCodeContent(stale);
    QVERIFY(again);
    QVERIFY(again->inserted);
    QCOMPARE(again->codeId.text(), QStringLiteral("20210601120003"));
    QCOMPARE(StoreFixture::value(
                 QStringLiteral("SELECT Code_Title FROM Code_Info WHERE Code_ID = '%1'").arg(three->codeId.text()))
                 .toString(),
             QStringLiteral("three"));
    QCOMPARE(StoreFixture::codeNum(ids.a), 2);
    QCOMPARE(StoreFixture::codeNum(ids.b), 1);

    // The mark lives in the file: deleting the newest documents and opening again issues none of them.
    QVERIFY(DelCode(again->codeId));
    QVERIFY(DelCode(three->codeId));
    // Closing and reopening drops anything held in memory, so the id that follows can come only
    // from what the database file keeps.
    MainConnection::close();
    QVERIFY(MainConnection::open(fixture.path()));
    QCOMPARE(saveNew(QStringLiteral("four"))->codeId.text(), QStringLiteral("20210601120004"));
    // Documents written by others count as issued too.
    CodeInfo imported;
    imported.Code_ID = DocumentId(QStringLiteral("20210601130000"));
    imported.Class_ID = ClassId(1);
    imported.SmallClass_ID = ids.a;
    imported.Code_Title = QStringLiteral("imported");
    QVERIFY(library.insertCodeRow(imported));
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Info WHERE Code_ID = '20210601130000'")));
    QCOMPARE(library.newCodeId()->text(), QStringLiteral("20210601130001"));
    library.setClock(nullptr);
}

// Dropping Code_ID_Issued makes the file look like one written before the mark table existed. On
// reopening, the mark is rebuilt from the highest id that parses as a time. It ends 120500, which
// outranks the bogus 9999 month only because that id is not a valid time, and "imported-1" is
// skipped. The row is deleted after the reopen, yet 120501 is still issued.
void TestDocuments::idMarkOfAnOlderFile()
{
    // A file written before the mark existed gets it when opened, from its highest id.
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    FakeClock clock(QDateTime(QDate(2021, 6, 1), QTime(12, 0, 0)));
    Library& library = StoreFixture::library();
    library.setClock(&clock);
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title) VALUES ('20210601120500', 't'), "
                                        "('20219999999999', 'not a time'), ('imported-1', 'u')")));
    QVERIFY(fixture.exec(QStringLiteral("DROP TABLE Code_ID_Issued")));
    MainConnection::close();
    QVERIFY(MainConnection::open(fixture.path()));
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Info WHERE Code_ID = '20210601120500'")));
    QCOMPARE(library.newCodeId()->text(), QStringLiteral("20210601120501"));
    library.setClock(nullptr);
}

void TestDocuments::outlyingIdsDoNotStopSaves_data()
{
    // A document whose id lies ahead of the clock: written by a machine in another time zone, or under a
    // clock set wrong. The clock here reads 2021-06-01 12:00:00.
    QTest::addColumn<QString>("how"); // "imported", "older version" (its mark followed any id), "no mark"
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("next"); // the id the next save gets
    // Ids at the end of the range or a year ahead are not followed, and the clock's own second is
    // used. With a stored mark at that value the expected next id is one second later, ending
    // 120001.
    QTest::newRow("last second there is, imported") << "imported"
                                                    << "99991231235959"
                                                    << "20210601120000";
    QTest::newRow("last second there is, mark of an older version") << "older version"
                                                                    << "99991231235959"
                                                                    << "20210601120001";
    QTest::newRow("last second there is, file without a mark") << "no mark"
                                                               << "99991231235959"
                                                               << "20210601120000";
    QTest::newRow("a year ahead, imported") << "imported"
                                            << "20220601120000"
                                            << "20210601120000";
    // Close ahead, as from another time zone: new ids follow it, so that it is never issued again.
    QTest::newRow("hours ahead, imported") << "imported"
                                           << "20210601230000"
                                           << "20210601230001";
    QTest::newRow("hours ahead, file without a mark") << "no mark"
                                                      << "20210601230000"
                                                      << "20210601230001";
}

// Puts one outlying document in place as the row's "how" says, saves a new document and compares
// its id with "next". Ids are fixed-width digit strings, so comparing the strings with > orders
// them as times. The second save checks that deleting the outlier neither stalls later ids nor
// frees its own id.
void TestDocuments::outlyingIdsDoNotStopSaves()
{
    QFETCH(QString, how);
    QFETCH(QString, id);
    QFETCH(QString, next);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    const Categories ids = addCategories();
    FakeClock clock(QDateTime(QDate(2021, 6, 1), QTime(12, 0, 0)));
    Library& library = StoreFixture::library();
    library.setClock(&clock);
    if (how == QLatin1String("imported")) {
        CodeInfo imported;
        imported.Code_ID = DocumentId(id);
        imported.Class_ID = ClassId(1);
        imported.SmallClass_ID = ids.a;
        imported.Code_Title = QStringLiteral("outlier");
        QVERIFY(library.insertCodeRow(imported));
    } else {
        QVERIFY(fixture.exec(
            QStringLiteral("INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title) VALUES ('%1', 1, %2, "
                           "'outlier')")
                .arg(id)
                .arg(ids.a.value())));
        // Setting Highest_ID to the outlier reproduces a file whose mark was raised by the outlier
        // itself.
        QVERIFY(fixture.exec(how == QLatin1String("no mark")
                                 ? QStringLiteral("DROP TABLE Code_ID_Issued")
                                 : QStringLiteral("UPDATE Code_ID_Issued SET Highest_ID = '%1'").arg(id)));
        MainConnection::close();
        QVERIFY(MainConnection::open(fixture.path()));
    }
    const auto first = AddCodeContent(request(QStringLiteral("Private")));
    QVERIFY2(first, qPrintable(first.errorText()));
    QCOMPARE(first->codeId.text(), next);
    // Deleting the outlier changes nothing for later ids, and its own id is never issued.
    QVERIFY(DelCode(DocumentId(id)));
    const auto second = AddCodeContent(request(QStringLiteral("Private")));
    QVERIFY2(second, qPrintable(second.errorText()));
    QVERIFY(second->codeId.text() > next);
    QVERIFY(second->codeId.text() != id);
    QVERIFY(QDateTime::fromString(second->codeId.text(), QStringLiteral("yyyyMMddHHmmss")).isValid());
    library.setClock(nullptr);
}

// Each failing save must return its error kind and leave the dump identical to the one taken
// before. Small class 99 does not exist. Small class 3 exists but belongs to big class 2 while the
// request names class 1. A 51-character title is rejected as TooLong.
void TestDocuments::saveToMissingCategoryFails()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    const QString before = StoreFixture::dump();
    SaveRequest r = request(QStringLiteral("Private"));
    r.smallClassId = SmallClassId(99);
    QCOMPARE(AddCodeContent(r).kind(), StoreErrorKind::NotFound);
    // A small class of another big class is no category of this one.
    r.smallClassId = SmallClassId(3);
    QCOMPARE(AddCodeContent(r).kind(), StoreErrorKind::NotFound);
    r = request(QStringLiteral("Private"));
    r.title = QString(51, QLatin1Char('t'));
    QCOMPARE(AddCodeContent(r).kind(), StoreErrorKind::TooLong);
    QCOMPARE(StoreFixture::dump(), before);
}

// Each row gives the body of a trigger that aborts with the message 'forced', and names the
// operation that should hit it. The move row's WHEN clause lets an update that lowers a count
// through and aborts only the one that raises it, so part of the move has already run when it
// fails.
void TestDocuments::forcedFailureLeavesDatabaseUnchanged_data()
{
    // A trigger makes one statement of the operation fail after others have run.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("operation");
    QTest::newRow("insert: adopting attachments fails") << "BEFORE UPDATE ON tab_file"
                                                        << "insert";
    QTest::newRow("insert: count fails") << "BEFORE UPDATE ON SmallClass_Info"
                                         << "insert";
    QTest::newRow("move: raising the new count fails")
        << "BEFORE UPDATE ON SmallClass_Info WHEN new.Code_Num > old.Code_Num"
        << "move";
    QTest::newRow("body update: shadow fails") << "BEFORE INSERT ON Code_Text"
                                               << "update";
    QTest::newRow("delete: attachments fail") << "BEFORE DELETE ON tab_file"
                                              << "delete";
    QTest::newRow("delete class: documents fail") << "BEFORE DELETE ON Code_Info"
                                                  << "delclass";
    QTest::newRow("delete small class: documents fail") << "BEFORE DELETE ON Code_Info"
                                                        << "delsmall";
    QTest::newRow("rename: fails") << "BEFORE UPDATE ON Class_Info"
                                   << "rename";
}

// Sets up one document in Private, one attachment waiting for a document and one attached to it,
// so insert has something to adopt and delete something to remove. Only then is the trigger added
// and the dump taken. The operation must fail with an Sql error carrying the trigger's message,
// and the dump must be unchanged, showing that everything done before the abort was undone.
void TestDocuments::forcedFailureLeavesDatabaseUnchanged()
{
    QFETCH(QString, trigger);
    QFETCH(QString, operation);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    const Categories ids = addCategories();
    const auto first = AddCodeContent(request(QStringLiteral("Private")));
    QVERIFY(first);
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('', 'a', 0), "
                                        "('%1', 'b', 0)")
                             .arg(first->codeId.text())));
    QVERIFY(
        fixture.exec(QStringLiteral("CREATE TRIGGER forced %1 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(trigger)));
    const QString before = StoreFixture::dump();
    StoreError error;
    // Works for any result type that converts to bool and offers error() and ok(), so one helper
    // serves saves, deletes and renames.
    auto keep = [&error](const auto& result) {
        if (!result)
            error = result.error();
        return result.ok();
    };
    // Starts true so that a row whose operation matches no branch fails QVERIFY(!ok) rather than
    // passing unnoticed.
    bool ok = true;
    if (operation == QLatin1String("insert")) {
        ok = keep(AddCodeContent(request(QStringLiteral("Public"))));
    } else if (operation == QLatin1String("move")) {
        ok = keep(AddCodeContent(request(QStringLiteral("O'Brien"), first->codeId)));
    } else if (operation == QLatin1String("update")) {
        SaveRequest r = request(QStringLiteral("Private"), first->codeId);
        r.body = QByteArrayLiteral("{\\rtf1 changed}");
        ok = keep(AddCodeContent(r));
    } else if (operation == QLatin1String("delete")) {
        ok = keep(DelCode(first->codeId));
    } else if (operation == QLatin1String("delclass")) {
        ok = keep(DelClass(ClassId(1)));
    } else if (operation == QLatin1String("delsmall")) {
        ok = keep(DelSmallClass(ids.a));
    } else if (operation == QLatin1String("rename")) {
        ok = keep(ReNameClass(ClassId(1), QStringLiteral("Mail"), QString()));
    }
    QVERIFY(!ok);
    QCOMPARE(error.kind, StoreErrorKind::Sql);
    QVERIFY2(error.text.contains(QLatin1String("forced")), qPrintable(error.text));
    QCOMPARE(StoreFixture::dump(), before);
}

// Deleting the first document removes its two tab_file rows and its Code_Text row, and lowers
// Private's count. The result carries the small class and its updated caption "Private[1]". A
// second delete of the same id is NotFound. An id built like an SQL condition must neither succeed
// nor delete the other document.
void TestDocuments::delCode()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    const Categories ids = addCategories();
    const auto one = AddCodeContent(request(QStringLiteral("Private")));
    const auto two = AddCodeContent(request(QStringLiteral("Private")));
    QVERIFY(one && two);
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('%1', 'a', 0), "
                                        "('%1', 'https://example.org', 1), ('%2', 'c', 0)")
                             .arg(one->codeId.text(), two->codeId.text())));
    const auto deleted = DelCode(one->codeId);
    QVERIFY(deleted && deleted.value());
    QCOMPARE(deleted.value()->SmallClass_ID, ids.a);
    QCOMPARE(deleted.value()->caption, QStringLiteral("Private[1]"));
    QCOMPARE(StoreFixture::codeNum(ids.a), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text")), 1);
    QCOMPARE(DelCode(one->codeId).kind(), StoreErrorKind::NotFound);
    QVERIFY(!DelCode(DocumentId(QStringLiteral("x' OR '1'='1"))));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
}

// LoadCodeInfo turns the stored "</P>" into CRLF and fills in the class and small-class names from
// their ids. For a row inserted by SQL with NULL content and keys and SmallClass_ID 0, the NULLs
// read as empty strings and the small-class name stays empty. An unknown id gives NotFound.
void TestDocuments::loadCodeInfo()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    SaveRequest r = request(QStringLiteral("O'Brien"));
    r.body = QByteArrayLiteral("line</P>next");
    const auto saved = AddCodeContent(r);
    QVERIFY(saved);
    const auto loaded = LoadCodeInfo(saved->codeId);
    QVERIFY(loaded);
    QCOMPARE(loaded->Code_Content, QStringLiteral("line\r\nnext"));
    QCOMPARE(loaded->Class_Name, QStringLiteral("Work's"));
    QCOMPARE(loaded->SmallClass_Name, QStringLiteral("O'Brien"));
    QCOMPARE(loaded->Code_Keys, QStringLiteral("k"));
    // Null fields read as "", a document without a small class has no small-class name.
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) "
                                        "VALUES ('20200101000000', 't', 1, 0)")));
    const auto bare = LoadCodeInfo(DocumentId(QStringLiteral("20200101000000")));
    QVERIFY(bare);
    QVERIFY(bare->Code_Content.isEmpty() && bare->Code_Keys.isEmpty());
    QCOMPARE(bare->Class_Name, QStringLiteral("Letters"));
    QVERIFY(bare->SmallClass_Name.isEmpty());
    QCOMPARE(LoadCodeInfo(DocumentId(QStringLiteral("nope"))).kind(), StoreErrorKind::NotFound);
}

// Bodies come back as they were saved, however long: a character is not split where a long body is read in
// pieces, and what another writer left (a mark of byte order, bytes that are no UTF-8, a blob) reads as before.
void TestDocuments::bodiesReadBackAsStored_data()
{
    // An SQL expression placed verbatim into the VALUES list of the INSERT below.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // 4 characters of 3 UTF-8 bytes each, repeated 300000 times, give 3.6 million bytes.
    const QString chinese = QString::fromUtf8("中文资料").repeated(300000); // 3.6 MB as UTF-8
    QTest::newRow("empty") << QStringLiteral("''") << QString();
    QTest::newRow("null") << QStringLiteral("NULL") << QString();
    QTest::newRow("characters of three bytes across megabytes") << QStringLiteral("'%1'").arg(chinese) << chinese;
    QTest::newRow("a mark of byte order first")
        << QStringLiteral("char(65279) || 'text'") << QStringLiteral("\uFEFFtext");
    // The invalid byte 0xff decodes to one replacement character between A and B.
    QTest::newRow("bytes that are no UTF-8") << QStringLiteral("CAST(x'41ff42' AS TEXT)") << QStringLiteral("A\uFFFDB");
    // A blob whose bytes are the UTF-8 of "{\rtf1}", read back as text.
    QTest::newRow("a blob") << QStringLiteral("x'7b5c727466317d'") << QStringLiteral("{\\rtf1}");
}

// Writes Code_Content by SQL rather than through AddCodeContent, so only the reading path is
// tested. An empty string and NULL both compare equal to an empty QString.
void TestDocuments::bodiesReadBackAsStored()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID, "
                                        "Code_Content) VALUES ('20200101000000', 't', 1, 1, %1)")
                             .arg(stored)));
    const auto loaded = LoadCodeInfo(DocumentId(QStringLiteral("20200101000000")));
    QVERIFY(loaded);
    QCOMPARE(loaded->Code_Content, expected);
}

// Adding "Private" again under the second big class gives small-class id 4, so lookups by name
// alone and by name within a class can be told apart. Missing names or ids return a successful
// result holding an empty optional, not an error.
void TestDocuments::lookups()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    addCategories();
    QVERIFY(AddSmallClass(ClassId(2), QStringLiteral("Private"), QString()));
    QCOMPARE(LookupClass(QStringLiteral("Work's")).value(), std::optional<ClassId>(ClassId(2)));
    QCOMPARE(LookupClass(QStringLiteral("Nothing")).value(), std::optional<ClassId>());
    QCOMPARE(LookupClass(ClassId(1)).value(), std::optional<QString>(QStringLiteral("Letters")));
    QCOMPARE(LookupClass(ClassId(9)).value(), std::optional<QString>());
    // Without a class, "Private" resolves to id 1, the one under the first big class.
    QCOMPARE(LookupSmallClass(QStringLiteral("Private")).value(), std::optional<SmallClassId>(SmallClassId(1)));
    QCOMPARE(LookupSmallClass(QStringLiteral("Private"), ClassId(2)).value(),
             std::optional<SmallClassId>(SmallClassId(4)));
    QCOMPARE(LookupSmallClass(SmallClassId(3)).value(), std::optional<QString>(QStringLiteral("O'Brien")));
    auto comboNames = [](ClassId id) {
        QStringList names;
        const auto rows = FillSmallClassCombo(id);
        for (const SmallClassInfo& row : rows.value())
            names << row.SmallClass_Name;
        return names;
    };
    QCOMPARE(comboNames(ClassId(1)), (QStringList{QStringLiteral("Private"), QStringLiteral("Public")}));
    QCOMPARE(comboNames(ClassId(2)), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("Private")}));
    const auto lists = BuildClassNameLists();
    QVERIFY(lists);
    QCOMPARE(lists->classNames, (QStringList{QStringLiteral("Letters"), QStringLiteral("Work's")}));
    QCOMPARE(NameFromList(lists->smallClasses, SmallClassId(3)), QStringLiteral("O'Brien"));
    QCOMPARE(NameFromList(lists->classes, ClassId(99)), QString());

    // Previews keep up to 20 characters and append "..." when the body is longer: a 20-character
    // body comes back whole, a 21-character one as its first 20 characters plus "...".
    SaveRequest r = request(QStringLiteral("Private"));
    r.body = QString(20, QLatin1Char('x')).toUtf8();
    const auto twenty = AddCodeContent(r);
    r.body = QString(21, QLatin1Char('y')).toUtf8();
    const auto longer = AddCodeContent(r);
    QCOMPARE(GetContentPreview(twenty->codeId).value(), QString(20, QLatin1Char('x')));
    QCOMPARE(GetContentPreview(longer->codeId).value(), QString(20, QLatin1Char('y')) + QStringLiteral("..."));
    QCOMPARE(GetContentPreview(DocumentId(QStringLiteral("none"))).kind(), StoreErrorKind::NotFound);
}

void TestDocuments::helpers_data()
{
    // The name is the text after the last '/' or '\', with surrounding spaces trimmed; a path
    // ending in a separator gives an empty name.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("unix") << "/home/a/b.txt"
                          << "b.txt";
    QTest::newRow("windows") << "C:\\a\\b c.doc "
                             << "b c.doc";
    // The last separator is the backslash before " d.rtf ", and trimming then leaves "d.rtf".
    QTest::newRow("mixed, last wins") << "a\\b/c\\ d.rtf "
                                      << "d.rtf";
    QTest::newRow("trailing separator") << "C:\\a\\"
                                        << "";
    QTest::newRow("no separator") << "  plain.txt "
                                  << "plain.txt";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDocuments::helpers()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(FileNameOfPath(path), name);
    // Independent of the row, so it runs once per row. It shows NewCodeId pads each field to two
    // digits: 9:05:03 on March 7 gives "090503" after "20080307".
    QCOMPARE(NewCodeId(QDateTime(QDate(2008, 3, 7), QTime(9, 5, 3))), QStringLiteral("20080307090503"));
}

// Builds main without creating a QApplication. The moc include supplies the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestDocuments)
#include "test_documents.moc"
