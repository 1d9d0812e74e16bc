/*
 * Tests of the store's maintenance calls: CleanData removing rows whose document or category is
 * gone, CompactDataFile rewriting a library file without its free pages and stale index entries,
 * and IsSameOwner comparing the owner rows of two files. Most tests build a library through
 * StoreFixture, fill it with the store's own calls or raw SQL, run one call, and then check rows
 * through dump() and count(), file sizes, modes, owners and the exact list of files left in the
 * folder. The base::Progress objects passed to CompactDataFile act as hooks at each step: they
 * watch the scratch files, cancel, rename another file over the library or start a second
 * compaction. Tests that hand files to another account need root and run the call inside
 * AsUnprivilegedUser.
 */
#include "store/Categories.h"
#include "store/Connection.h"
#include "store/DataBaseTest.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "store/Lookups.h"
#include "store/Maintenance.h"
#include "store/OwnerCheck.h"
#include "store/Schema.h"
#include "support/AsUnprivilegedUser.h"
#include "support/library/HeldWork.h"
#include "support/library/StoreFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <QDir>
#include <QFile>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;

namespace {

// Documents with large bodies, most of them deleted again: a file with free pages to compact away.
void fillAndThin(StoreFixture& fixture)
{
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    for (int i = 0; i < 20; ++i) {
        SaveRequest r;
        r.classId = ClassId(1);
        r.smallClassId = SmallClassId(1);
        r.title = QStringLiteral("t%1").arg(i);
        // Each body carries about 20000 characters, so each document spans many pages and deleting
        // it frees them.
        r.body = QStringLiteral("{\\rtf1 lantern %1}").arg(QString(20000, QLatin1Char('x'))).toUtf8();
        r.bodyChanged = true;
        QVERIFY(AddCodeContent(r));
    }
    // Keeping only t0 frees the pages of the other 19 documents, which gives the compaction
    // something to remove.
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Info WHERE Code_Title <> 't0'")));
    // Sizes compare the file alone: fold the log in.
    QVERIFY(StoreFixture::library().waitForLogFolded(60000));
}

QStringList filesIn(const QString& folder)
{
    // Hidden and system entries are included so that -wal, -shm and leftover scratch files count
    // too; the name order lets tests compare with fixed sorted lists.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The file's journal mode set by a connection of its own, which leaves no log behind.
bool setJournalMode(const QString& path, const QString& mode)
{
    bool set = false;
    {
        // A named connection of its own, separate from the program's connection, so that closing
        // it touches nothing else.
        QSqlDatabase tool = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal"));
        tool.setDatabaseName(path);
        QSqlQuery q(tool);
        set = tool.open() && q.exec(QStringLiteral("PRAGMA journal_mode = ") + mode) && q.next() &&
              q.value(0).toString() == mode;
        // The query is finished and the handle closed inside the block, so that no QSqlDatabase
        // object still refers to the connection when removeDatabase drops it.
        q.finish();
        tool.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("journal"));
    // A leftover -wal file would mean that a later reader sees a log as well, so the mode only
    // counts as set when none is left.
    return set && !QFile::exists(path + QStringLiteral("-wal"));
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which then compares unequal to any
    // non-empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct stat statOf(const QString& path)
{
    // Zero-filled first, because the result of stat is not checked: a failed call returns all
    // zeros.
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool setOwner(const QString& path, uid_t uid, gid_t gid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

// A new library alone in a folder of its own below `top`, which every user may enter, so that the test can
// give both to another account; empty when it could not be made.
QString libraryInAFolderOfItsOwn(const QTemporaryDir& top)
{
    const QString folder = top.filePath(QStringLiteral("library"));
    const QString path = folder + QStringLiteral("/Ravelo.db");
    // Each step runs only if the one before it succeeded; any failure gives the empty string that
    // callers test. Mode 0755 on `top` lets another account pass through it into the new folder.
    return setMode(top.path(), 0755) && QDir().mkdir(folder) && NewDataBase(path) ? path : QString();
}

// Text of many different words, so that its index entries fill pages.
QString wordsOf(int seed, int count)
{
    // The seed is spread by a multiplication; the +1 keeps seed 0 from starting at state 0. The
    // same seed always gives the same text, so a test can recompute a word it expects to find.
    quint32 state = quint32(seed) * 2654435761u + 1;
    QStringList words;
    for (int i = 0; i < count; ++i) {
        QString word;
        // The length comes from the state before this word's letters advance it: 3 plus state % 6,
        // so 3 to 8 letters; state % 6 == 2, for example, gives a five-letter word.
        for (int letters = 3 + int(state % 6); letters > 0; --letters) {
            // Each letter advances the state with a multiply-add step and takes its top eight
            // bits, reduced mod 26, as one of 'a' to 'z'.
            state = state * 1664525u + 1013904223u;
            word += QLatin1Char(char('a' + (state >> 24) % 26));
        }
        words << word;
    }
    return words.join(QLatin1Char(' '));
}

// Documents in two small classes, the second deleted again: its index entries stay behind as stale ones.
void fillWithStaleEntries(StoreFixture& fixture)
{
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    // A second small class, which is deleted below along with its documents.
    const auto b = AddSmallClass(ClassId(1), QStringLiteral("b"), QString());
    QVERIFY(b);
    for (int i = 0; i < 40; ++i) {
        SaveRequest r;
        r.classId = ClassId(1);
        // Documents 0 to 9 go to small class 1, and the other 30 go to b.
        r.smallClassId = i < 10 ? SmallClassId(1) : b->SmallClass_ID;
        r.title = QStringLiteral("t%1").arg(i);
        // 800 words each, so that the entries of every document fill index pages.
        r.body = QStringLiteral("{\\rtf1 lantern %1}").arg(wordsOf(i, 800)).toUtf8();
        r.bodyChanged = true;
        QVERIFY(AddCodeContent(r));
    }
    QVERIFY(DelSmallClass(b->SmallClass_ID));
    // Deleting b removed its 30 documents but left one stale index entry for each of them, which
    // is the state the compaction tests start from.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 30);
    QVERIFY(StoreFixture::library().waitForLogFolded(60000));
}

// At every step of a job: the largest total size of compaction's scratch files beside the library.
class ScratchWatch final : public base::Progress
{
public:
    explicit ScratchWatch(QString folder)
        : m_folder(std::move(folder))
    {
    }
    // Called at every progress step: it sums the sizes of all files matching *.compact* (the copy
    // and any side files of it) and keeps the largest total seen so far.
    bool step(qint64, qint64) override
    {
        qint64 scratch = 0;
        for (const QFileInfo& file : QDir(m_folder).entryInfoList({QStringLiteral("*.compact*")}, QDir::Files))
            scratch += file.size();
        m_peak = std::max(m_peak, scratch);
        // Returning true lets the job go on; a progress that returns false cancels it, as
        // compactCancelledWhileThePagesGoBack shows.
        return true;
    }
    qint64 peak() const { return m_peak; }

private:
    QString m_folder;
    qint64 m_peak = 0;
};

// The body search through both indexes: a long term and a one-character one.
qint64 bodyHits(const QString& text)
{
    SearchCriteria criteria;
    criteria.inTitle = false;
    criteria.inContent = true;
    criteria.text = text;
    // Searches only the bodies, not the titles.
    const auto found = FillFindList(criteria, 1, 46);
    // A failed search gives -1, which never equals a real count, so a failure shows up as a
    // mismatch.
    return found ? found->recordNum : -1;
}

} // namespace

// Qt Test runs each private slot as a test case; a slot ending in _data supplies the rows that its
// namesake without that suffix runs once per row.
class TestMaintenance final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanData_data();
    void cleanData();
    void compactWhileConnected();
    void compactStaleEntriesWithOneCopyBeside_data();
    void compactStaleEntriesWithOneCopyBeside();
    void compactStaleEntriesKeepsTheRest_data();
    void compactStaleEntriesKeepsTheRest();
    void compactStaleEntriesBesideAForeignVirtualTable();
    void compactOtherFileAndLeftover();
    void compactBesideAnotherConnection();
    void compactCancelledWhileThePagesGoBack();
    void aFullDiskWhileThePagesGoBackIsReported();
    void aFilePutInPlaceWhileThePagesGoBackTakesNothing();
    void anotherFileInRollbackModeIsLeftInIt_data();
    void anotherFileInRollbackModeIsLeftInIt();
    void aSecondCompactionOfTheLibraryInTheProcessIsRefused();
    void compactMissingFile();
    void compactRefusesAFileThatIsNoLibrary_data();
    void compactRefusesAFileThatIsNoLibrary();
    void compactKeepsModeAndOwner();
    void compactThroughSymbolicLink();
    void compactAFileWithMoreThanOneName_data();
    void compactAFileWithMoreThanOneName();
    void compactRefusesAFileTheUserMayNotWrite_data();
    void compactRefusesAFileTheUserMayNotWrite();
    void aLockFileOfAnotherAccountGoesOnceNobodyHoldsIt_data();
    void aLockFileOfAnotherAccountGoesOnceNobodyHoldsIt();
    void scratchOfAnInterruptedCompactionGoes_data();
    void scratchOfAnInterruptedCompactionGoes();
    void ownerCheck_data();
    void ownerCheck();
};

void TestMaintenance::cleanData_data()
{
    QTest::addColumn<QString>("setup");
    // The baseline holds 2 attachments, 2 documents and 2 small classes, so each row states what
    // one run of CleanData leaves of each.
    QTest::addColumn<QString>("survivors"); // files/docs/smalls left after one run
    // An empty setup runs no SQL, and the whole dump must then stay unchanged.
    QTest::newRow("consistent database untouched") << ""
                                                   << "2/2/2";
    // An attachment whose code_id names no document is removed, which brings the count back to 2.
    QTest::newRow("attachment of a missing document")
        << "INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('nobody', 'x', 0)"
        << "2/2/2";
    QTest::newRow("attachment of an unsaved document")
        << "INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('', 'x', 1)"
        << "2/2/2";
    // File type 3 with an .ico name survives even without a document: 3 files remain.
    QTest::newRow("stored icon kept") << "INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('', 'x.ico', 3)"
                                      << "3/2/2";
    // An attachment with a NULL type is kept although its document is missing.
    QTest::newRow("attachment without type kept")
        << "INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('nobody', 'x', NULL)"
        << "3/2/2";
    QTest::newRow("document of a missing small class")
        << "INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) VALUES ('1', 't', 1, 99)"
        << "2/2/2";
    // The document is removed and the count raised on small class 1 must drop back with it;
    // cleanData checks this with its Code_Num query.
    QTest::newRow("document of a missing big class, counted in its small class")
        << "INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) VALUES ('1', 't', 99, 1); "
           "UPDATE SmallClass_Info SET Code_Num = Code_Num + 1 WHERE SmallClass_ID = 1"
        << "2/2/2";
    // The documents a run removes take their attachments with them in the same run.
    QTest::newRow("attachment of a document of a missing small class")
        << "INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) VALUES ('1', 't', 1, 99); "
           "INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('1', 'x', 0)"
        << "2/2/2";
    QTest::newRow("attachment of a document of a missing big class")
        << "INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) VALUES ('1', 't', 99, 1); "
           "UPDATE SmallClass_Info SET Code_Num = Code_Num + 1 WHERE SmallClass_ID = 1; "
           "INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('1', 'x', 1)"
        << "2/2/2";
    // Small class 50 (whose class 99 does not exist) is removed, so 2 small classes remain, but
    // its document is still there after this run, so 3 documents remain.
    QTest::newRow("small class of a missing big class; its documents stay for the next run")
        << "INSERT INTO SmallClass_Info (SmallClass_ID, Class_ID, SmallClass_Name) VALUES (50, 99, 'lost'); "
           "INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) VALUES ('1', 't', 1, 50)"
        << "2/3/2";
}

void TestMaintenance::cleanData()
{
    QFETCH(QString, setup);
    QFETCH(QString, survivors);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("b"), QString()));
    // One document in each small class, each with one attachment of type 0, which makes the
    // baseline 2/2/2.
    for (qint64 small : {1, 2}) {
        SaveRequest r;
        r.classId = ClassId(1);
        r.smallClassId = SmallClassId(small);
        r.title = QStringLiteral("t");
        const auto saved = AddCodeContent(r);
        QVERIFY(saved);
        QVERIFY(
            fixture.exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES ('%1', 'f', 0)")
                             .arg(saved->codeId.text())));
    }
    // Taken before the setup runs, so that the empty-setup row can compare the whole database
    // against it.
    const QString consistent = StoreFixture::dump();
    // A row may hold several statements joined by ';'; SkipEmptyParts lets the empty setup run
    // nothing.
    for (const QString& sql : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        QVERIFY2(fixture.exec(sql), qPrintable(sql));
    QVERIFY(CleanData());
    const QString left = QStringLiteral("%1/%2/%3")
                             .arg(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")))
                             .arg(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")))
                             .arg(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info")));
    QCOMPARE(left, survivors);
    // The small classes that remain count exactly their documents.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM SmallClass_Info S WHERE S.Class_ID = 1 AND "
                                                "Code_Num <> (SELECT count(*) FROM Code_Info C "
                                                "WHERE C.SmallClass_ID = S.SmallClass_ID)")),
             0);
    // Only the consistent row can expect an identical dump; in the other rows CleanData is meant
    // to change rows.
    if (setup.isEmpty())
        QCOMPARE(StoreFixture::dump(), consistent);
}

void TestMaintenance::compactWhileConnected()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    // Thirty large documents, 29 of them deleted below, leave many free pages while the program's
    // connection stays open.
    for (int i = 0; i < 30; ++i) {
        SaveRequest r;
        r.classId = ClassId(1);
        r.smallClassId = SmallClassId(1);
        r.title = QStringLiteral("t%1").arg(i);
        r.body = QStringLiteral("{\\rtf1 lantern %1}").arg(QString(20000, QLatin1Char('x'))).toUtf8();
        r.bodyChanged = true;
        QVERIFY(AddCodeContent(r));
    }
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Info WHERE Code_Title <> 't0'")));
    const QString before = StoreFixture::dump();
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();
    // Compacts the file that the program's own connection has open.
    const auto compacted = CompactDataFile(fixture.path());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    // The program's connection is open again on the compacted file, with the same rows.
    QVERIFY(MainConnection::isOpen());
    QCOMPARE(StoreFixture::dump(), before);
    QVERIFY(QFileInfo(fixture.path()).size() < sizeBefore);
    // No scratch copy stays beside the file.
    QVERIFY(QDir(fixture.dir()).entryList({QStringLiteral("*.compact")}, QDir::Files).isEmpty());
    SearchCriteria criteria;
    criteria.inContent = true;
    criteria.text = QStringLiteral("lantern");
    // Only t0 is left with the word, so the search finds one document.
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 1);

    // A category deletion leaves index entries behind: searches ignore them, compaction drops them.
    const auto b = AddSmallClass(ClassId(1), QStringLiteral("b"), QString());
    QVERIFY(b);
    QVERIFY(!StoreFixture::saveDocument(ClassId(1), b->SmallClass_ID, QStringLiteral("gone"),
                                        QStringLiteral("{\\rtf1 lantern}"))
                 .isNew());
    // The new document in b is found beside t0.
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 2);
    // Deleting the small class leaves its index entry behind as a stale one, as the count of
    // Code_Text_Stale shows next.
    QVERIFY(DelSmallClass(LookupSmallClass(QStringLiteral("b")).value().value()));
    // The search already leaves out the deleted document, so the stale entry changes no result.
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 1);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 1);
    QVERIFY(CompactDataFile(fixture.path()));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 0);
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 1);
    // The full-text table itself now matches the word once, so the entry is gone from the index
    // and not only filtered out of the results.
    QCOMPARE(
        StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Fts WHERE Code_Text_Fts MATCH 'lantern'")),
        1);
    // Saving after the rebuild still keeps the index exact.
    QVERIFY(!StoreFixture::saveDocument(ClassId(1), SmallClassId(1), QStringLiteral("again"),
                                        QStringLiteral("{\\rtf1 lantern}"))
                 .isNew());
    // The new document is indexed after the rebuild: t0 and "again" make two hits.
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 2);
}

void TestMaintenance::compactStaleEntriesWithOneCopyBeside_data()
{
    QTest::addColumn<bool>("open"); // the program works on the file
    QTest::newRow("the program's library") << true;
    QTest::newRow("another file") << false;
}

void TestMaintenance::compactStaleEntriesWithOneCopyBeside()
{
    QFETCH(bool, open);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    fillWithStaleEntries(fixture);
    const qint64 lanterns = bodyHits(QStringLiteral("lantern"));
    // Only the 10 documents of small class 1 remain; the 30 of b were deleted.
    QCOMPARE(lanterns, 10);
    // A one-character term, taken from the first letter of the seed-3 word, so that the search
    // goes through the second index.
    const QString word = wordsOf(3, 1).left(1);
    const qint64 letters = bodyHits(word);
    const QString before = StoreFixture::dump();
    // With the program's connection closed, the file counts as another file rather than the
    // program's library.
    if (!open)
        MainConnection::close();
    ScratchWatch watch(fixture.dir());
    const auto compacted = CompactDataFile(fixture.path(), watch);
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    // The disk beside the file never held more than the compacted file itself.
    const qint64 after = QFileInfo(fixture.path()).size();
    // A peak above zero shows that the watch did see the scratch files while the job ran.
    QVERIFY(watch.peak() > 0);
    QVERIFY2(watch.peak() <= after,
             qPrintable(QStringLiteral("%1 bytes of scratch for a file of %2 bytes").arg(watch.peak()).arg(after)));
    if (!open)
        QVERIFY(MainConnection::open(fixture.path()));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 0);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Equal counts mean that every row of Code_Text has exactly one row in the full-text index
    // after the rebuild.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Fts")),
             StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text")));
    QCOMPARE(bodyHits(QStringLiteral("lantern")), lanterns);
    QCOMPARE(bodyHits(word), letters);
    // The expected dump is the earlier one without its Code_Text_Stale lines, since only those
    // should have gone.
    QStringList expected = before.split(QLatin1Char('\n'));
    expected.erase(
        std::remove_if(expected.begin(), expected.end(),
                       [](const QString& line) { return line.startsWith(QLatin1String("Code_Text_Stale")); }),
        expected.end());
    QCOMPARE(StoreFixture::dump().split(QLatin1Char('\n')), expected);
    // Neither the copy nor any side file of it is left behind.
    QVERIFY(QDir(fixture.dir()).entryList({QStringLiteral("*.compact*")}, QDir::Files).isEmpty());
}

// What a copy made table by table must keep as VACUUM INTO does: settings of the file, row ids of tables
// without a key of their own, counters of AUTOINCREMENT, statistics, views, triggers and other programs' tables.
void TestMaintenance::compactStaleEntriesKeepsTheRest_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("the program's library") << "open";
    QTest::newRow("another file") << "closed";
    // Read as immutable: nobody holds it and it has no log.
    QTest::newRow("another file left in write-ahead mode") << "wal";
}

void TestMaintenance::compactStaleEntriesKeepsTheRest()
{
    QFETCH(QString, file);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    fillWithStaleEntries(fixture);
    // Each statement sets up something that the copy has to carry over: header values, row 40 of
    // test as a gap, Class_ID 90 inserted and then deleted so that the counter stands at 90,
    // rowids out of order, a descending index, a table without a key, a view, a trigger, and
    // statistics from ANALYZE.
    for (const char* sql : {
             "PRAGMA user_version = 7",
             "PRAGMA application_id = 1234",
             "INSERT INTO test (rowid, temp_name) VALUES (40, 'gap')",
             "INSERT INTO Class_Info (Class_ID, Class_Name) VALUES (90, 'high')",
             "DELETE FROM Class_Info WHERE Class_ID = 90",
             "CREATE TABLE other_tool (note TEXT, size INTEGER CHECK (size < 10))",
             "INSERT INTO other_tool (rowid, note, size) VALUES (5, 'five', 1), (2, 'two', 2), (70, 'seventy', 3)",
             "CREATE INDEX other_tool_size ON other_tool (size DESC)",
             "CREATE TABLE other_keyless (note TEXT)",
             "INSERT INTO other_keyless (rowid, note) VALUES (9, 'nine'), (3, 'three')",
             "CREATE VIEW other_view AS SELECT note FROM other_keyless",
             "CREATE TRIGGER other_trigger AFTER INSERT ON other_keyless BEGIN "
             "INSERT INTO other_tool (note, size) VALUES (new.note, 0); END",
             "ANALYZE",
         })
        QVERIFY2(fixture.exec(QString::fromLatin1(sql)), sql);
    auto state = [] {
        QStringList lines;
        for (const char* sql : {
                 "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name",
                 "SELECT name, seq FROM sqlite_sequence ORDER BY name",
                 "SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY tbl, idx",
                 "SELECT rowid, * FROM test ORDER BY rowid",
                 "SELECT rowid, Code_ID FROM Code_Info ORDER BY rowid",
                 "SELECT rowid, * FROM other_tool ORDER BY rowid",
                 "SELECT rowid, * FROM other_keyless ORDER BY rowid",
                 "SELECT * FROM other_view",
                 "SELECT * FROM pragma_user_version, pragma_application_id, pragma_page_size, pragma_encoding, "
                 "pragma_auto_vacuum",
             }) {
            QSqlQuery q(StoreFixture::database());
            if (!q.exec(QString::fromLatin1(sql)))
                lines << QStringLiteral("failed: ") + QLatin1String(sql);
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << q.value(i).toString();
                lines << fields.join(QLatin1Char('|'));
            }
        }
        return lines;
    };
    const QStringList before = state();
    if (file != QLatin1String("open"))
        MainConnection::close();
    // Switches the closed file to write-ahead mode through a connection of its own; closing it
    // folds and removes the log, as the check on -wal confirms.
    if (file == QLatin1String("wal")) {
        QSqlDatabase tool = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tool"));
        tool.setDatabaseName(fixture.path());
        QVERIFY(tool.open());
        QVERIFY(QSqlQuery(tool).exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        tool.close();
        // Replaces the handle with an empty one, so that no reference is left when removeDatabase
        // drops the connection.
        tool = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tool"));
        QVERIFY(!QFile::exists(fixture.path() + QStringLiteral("-wal")));
    }
    const auto compacted = CompactDataFile(fixture.path());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    if (file != QLatin1String("open"))
        QVERIFY(MainConnection::open(fixture.path()));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 0);
    QCOMPARE(state(), before);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The copied trigger works, and the counters go on from where they were.
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO other_keyless (note) VALUES ('ten')")));
    // The highest rowid in other_keyless was 9, so the new row gets 10; the copy must have kept
    // rowids 3 and 9.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT rowid FROM other_keyless WHERE note = 'ten'")), 10);
    // The copied trigger fired and added the matching row to other_tool.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM other_tool WHERE note = 'ten'")), 1);
    const auto added = AddClass(QStringLiteral("next"), QString());
    QVERIFY(added);
    // The counter stood at 90 after the deleted class, so the next class gets 91, not one above
    // the highest remaining ID.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT Class_ID FROM Class_Info WHERE Class_Name = 'next'")), 91);
}

// A virtual table of a module this program lacks is copied as VACUUM copies it: as its entry and its stored
// tables, never made anew.
void TestMaintenance::compactStaleEntriesBesideAForeignVirtualTable()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    fillWithStaleEntries(fixture);
    // writable_schema lets the test put a row into sqlite_schema directly: a virtual table with
    // rootpage 0 whose module is not loaded in this process.
    QVERIFY(fixture.exec(QStringLiteral("PRAGMA writable_schema = ON")));
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO sqlite_schema (type, name, tbl_name, rootpage, sql) VALUES "
                                        "('table', 'elsewhere', 'elsewhere', 0, "
                                        "'CREATE VIRTUAL TABLE elsewhere USING other_program_module (x)')")));
    QVERIFY(fixture.exec(QStringLiteral("PRAGMA writable_schema = OFF")));
    // Reopening makes the connection read the schema that now includes the foreign entry.
    MainConnection::close();
    QVERIFY(MainConnection::open(fixture.path()));
    // A plain table that belongs with the foreign entry, holding one row that has to survive the
    // compaction.
    QVERIFY(fixture.exec(QStringLiteral("CREATE TABLE elsewhere_data (x)")));
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO elsewhere_data (x) VALUES ('kept')")));
    QStringList expected = StoreFixture::dump().split(QLatin1Char('\n'));
    expected.erase(
        std::remove_if(expected.begin(), expected.end(),
                       [](const QString& line) { return line.startsWith(QLatin1String("Code_Text_Stale")); }),
        expected.end());
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();
    const auto compacted = CompactDataFile(fixture.path());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QCOMPARE(StoreFixture::dump().split(QLatin1Char('\n')), expected);
    QCOMPARE(StoreFixture::value(QStringLiteral("SELECT x FROM elsewhere_data")).toString(), QStringLiteral("kept"));
    QVERIFY(QFileInfo(fixture.path()).size() < sizeBefore);
    // The entry is there exactly once: it was copied over and not created a second time.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'elsewhere'")), 1);
    QCOMPARE(bodyHits(QStringLiteral("lantern")), 10);
    QVERIFY(QDir(fixture.dir()).entryList({QStringLiteral("*.compact*")}, QDir::Files).isEmpty());
}

void TestMaintenance::compactOtherFileAndLeftover()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    // NewDataBase gives back the path of the file it made.
    QCOMPARE(NewDataBase(path).value(), path);
    // A scratch copy left by an earlier attempt neither stops this compaction nor survives it.
    QFile leftover(path + QStringLiteral(".compact"));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write("scraps of an interrupted attempt");
    leftover.close();
    {
        // Left in write-ahead mode by another tool that has closed it.
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tool"));
        w.setDatabaseName(path);
        QVERIFY(w.open());
        QSqlQuery q(w);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        // Written while the file is in write-ahead mode, so the compaction has to keep this row.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('B')")));
        q.finish();
        w.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tool"));
    const auto compacted = CompactDataFile(path);
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QVERIFY(!QFile::exists(path + QStringLiteral(".compact")));
    QVERIFY(MainConnection::open(path));
    // The only class in the file is the one written in write-ahead mode.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info")), 1);
    MainConnection::close();
    // After the compaction the file is still recognized as one of the program's libraries.
    QCOMPARE(TestDataBase(path), DataBase_Own);
}

void TestMaintenance::compactBesideAnotherConnection()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(AddSmallClass(ClassId(1), QStringLiteral("a"), QString()));
    // Free pages all through the file, so that a compacted copy lays its pages out differently.
    for (int i = 0; i < 20; ++i) {
        SaveRequest r;
        r.classId = ClassId(1);
        r.smallClassId = SmallClassId(1);
        r.title = QStringLiteral("t%1").arg(i);
        r.body = QStringLiteral("{\\rtf1 lantern %1}").arg(QString(8000, QLatin1Char('x'))).toUtf8();
        r.bodyChanged = true;
        QVERIFY(AddCodeContent(r));
        // Filler classes saved between the documents interleave their pages with the document
        // pages.
        QVERIFY(AddClass(QStringLiteral("Filler %1").arg(i), QString()));
    }
    // Only t19 and class A stay, which leaves free pages spread all through the file.
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Code_Info WHERE Code_Title <> 't19'")));
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM Class_Info WHERE Class_Name <> 'A'")));
    QVERIFY(StoreFixture::library().waitForLogFolded(60000));
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();
    {
        // Another connection has the file open and writes to it before and after, a statement of it still
        // open across the compaction.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other_program"));
        other.setDatabaseName(fixture.path());
        QVERIFY(other.open());
        QSqlQuery q(other);
        // The other connection writes once before the compaction and keeps its query object open
        // across it.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('B')")));
        const auto compacted = CompactDataFile(fixture.path());
        QVERIFY2(compacted, qPrintable(compacted.errorText()));
        // The compaction folded its log into the file beside the idle connection.
        QVERIFY(QFileInfo(fixture.path()).size() < sizeBefore);
        QVERIFY(MainConnection::isOpen());
        // The other connection can still write after the compaction and sees A, B and C, so it was
        // not cut off from the rewritten file.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('C')")));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Class_Info")) && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other_program"));
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info")), 3);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
    QVERIFY(QDir(fixture.dir()).entryList({QStringLiteral("*.compact*")}, QDir::Files).isEmpty());
}

// The copy's pages go back into the file in steps of one transaction, more of them than the connection keeps
// in memory: a cancel half way drops what was written of it, also what went to the log already.
void TestMaintenance::compactCancelledWhileThePagesGoBack()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    // The file's bytes are compared: the switch into write-ahead mode, left to a worker, is done before.
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::journalMode(), QStringLiteral("wal"), 30000);
    QVERIFY(fixture.exec(QStringLiteral("CREATE TABLE other_tool (data BLOB)")));
    // 6000 random blobs of 3000 bytes each, about 18 MB, which is more pages than the connection
    // keeps in memory.
    QVERIFY(
        fixture.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                                    "INSERT INTO other_tool (data) SELECT randomblob(3000) FROM n")));
    // Deleting every third row, 2000 of them, leaves free pages throughout the table.
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM other_tool WHERE rowid % 3 = 0")));
    QVERIFY(StoreFixture::library().waitForLogFolded(60000));
    // The blobs go into the comparison in full, as hex, so that any damaged page shows.
    const QString before =
        StoreFixture::dump() +
        StoreFixture::value(QStringLiteral("SELECT group_concat(hex(data)) FROM other_tool")).toString();
    // The raw bytes of the file after the log was folded in, compared again after the cancel.
    const QByteArray bytesBefore = bytesOf(fixture.path());
    // Cancels at the first step past the middle of putting the pages back.
    struct HalfWayBack final : base::Progress
    {
        // The done value at which the job is cancelled; -1 until then.
        qint64 at = -1;
        bool step(qint64 done, qint64 total) override
        {
            // The copy is the first half of the job, the pages going back the second.
            if (at < 0 && done > total * 3 / 4 && done < total)
                at = done;
            // Once `at` is set, every later step also returns false.
            return at < 0;
        }
    } cancel;
    const StoreStatus compacted = CompactDataFile(fixture.path(), cancel);
    // A positive `at` shows that a step past three quarters came at all, so the cancel happened
    // mid-way.
    QVERIFY2(cancel.at > 0, "no step half way back");
    QCOMPARE(compacted.kind(), StoreErrorKind::Cancelled);
    QCOMPARE(StoreFixture::dump() +
                 StoreFixture::value(QStringLiteral("SELECT group_concat(hex(data)) FROM other_tool")).toString(),
             before);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Whatever the cancelled write-back committed to the log goes into the file here, where its bytes show it.
    QVERIFY(StoreFixture::library().waitForLogFolded(60000));
    // The file is byte for byte as it was, so nothing that the write-back wrote stayed in it.
    QCOMPARE(bytesOf(fixture.path()), bytesBefore);
    QVERIFY(QDir(fixture.dir()).entryList({QStringLiteral("*.compact*")}, QDir::Files).isEmpty());
    QVERIFY(CompactDataFile(fixture.path()));
    // A later compaction of the same file still works and shrinks it.
    QVERIFY(QFileInfo(fixture.path()).size() < bytesBefore.size());
}

// A sync tool moves another file over the library while the copy's pages go back into it: the write-back never
// commits into the file that lost its name, and the compaction does not say that it is done.
void TestMaintenance::aFilePutInPlaceWhileThePagesGoBackTakesNothing()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::journalMode(), QStringLiteral("wal"), 30000);
    fillAndThin(fixture);
    // The incoming file lies in the same folder, so that the rename below replaces the library's
    // name in one step.
    const QString incoming = fixture.dir() + QStringLiteral("/incoming.txt");
    const QByteArray brought(8000, 'n');
    {
        QFile file(incoming);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(brought);
    }
    struct HalfWayBack final : base::Progress
    {
        QString from;
        QString to;
        bool moved = false;
        bool step(qint64 done, qint64 total) override
        {
            // Renames just once, at the first step past half the job, which is during the
            // write-back.
            if (!moved && done > total / 2)
                moved = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
            return true;
        }
    } replace;
    replace.from = incoming;
    replace.to = fixture.path();
    const StoreStatus compacted = CompactDataFile(fixture.path(), replace);
    QVERIFY(replace.moved);
    // The compaction reports that its file was replaced instead of reporting success.
    QCOMPARE(compacted.kind(), StoreErrorKind::Replaced);
    // The file now at the path is exactly the file moved in: the write-back put nothing into it.
    QCOMPARE(bytesOf(fixture.path()), brought);
}

// A disk that fills up while the copy's pages go back into the file: the compaction says what SQLite met, never
// that nothing went wrong, and the library is as it was. The disk is the limit on the size of this process's
// files, put on as the pages begin to go back.
void TestMaintenance::aFullDiskWhileThePagesGoBackIsReported()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    // Megabytes to put back, far more than the log may take.
    QVERIFY(fixture.exec(QStringLiteral("CREATE TABLE other_tool (data BLOB)")));
    // 3000 blobs of 3000 bytes, about 9 MB, which is well beyond the 64 KiB limit set below.
    QVERIFY(
        fixture.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                    "INSERT INTO other_tool (data) SELECT randomblob(3000) FROM n")));
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM other_tool WHERE rowid % 3 = 0")));
    const QString before = StoreFixture::dump() +
                           StoreFixture::value(QStringLiteral("SELECT sum(length(data)) FROM other_tool")).toString();
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();

    // The current limits are saved so that lift() can put them back.
    struct rlimit unlimited = {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
    // Past the limit a write fails (as on a full disk) instead of ending the process.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    // Restores both the limit and the earlier SIGXFSZ handler.
    auto lift = [&] {
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, signalBefore);
    };
    // Also restores them if a QVERIFY returns early, so that later tests run without the limit.
    const auto liftAnyway = qScopeGuard(lift);
    AtTheWriteBack full(fixture.path(), [&] {
        struct rlimit small = unlimited;
        // 64 KiB, far smaller than the file, so the first large write of the write-back fails.
        small.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    const StoreStatus compacted = CompactDataFile(fixture.path(), full);
    // Lifted before the checks, because reading and checking the library must not run into the
    // limit.
    lift();
    // Shows that the limit was really put on while the pages were going back.
    QVERIFY(full.reached());
    QVERIFY2(!compacted, "the compaction reported success");
    // The limit stands for the full disk here; the error says which of the two it met.
    QCOMPARE(compacted.kind(), StoreErrorKind::FileTooLarge);
    QVERIFY2(compacted.errorText().contains(QLatin1String("disk")) &&
                 !compacted.errorText().contains(QLatin1String("not an error")),
             qPrintable(compacted.errorText()));
    // A non-zero code: the error that SQLite met is carried through to the caller.
    QVERIFY(compacted.error().code != 0);
    QCOMPARE(StoreFixture::dump() +
                 StoreFixture::value(QStringLiteral("SELECT sum(length(data)) FROM other_tool")).toString(),
             before);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QVERIFY(QDir(fixture.dir()).entryList({QStringLiteral("*.compact*")}, QDir::Files).isEmpty());
    // With room on the disk again it goes through.
    const auto again = CompactDataFile(fixture.path());
    QVERIFY2(again, qPrintable(again.errorText()));
    QVERIFY(QFileInfo(fixture.path()).size() < sizeBefore);
}

void TestMaintenance::anotherFileInRollbackModeIsLeftInIt_data()
{
    QTest::addColumn<bool>("programOnAnother"); // else the program has no library open
    QTest::newRow("the program on another library") << true;
    QTest::newRow("no library open") << false;
}

// A library that is not the program's, in rollback mode, is in it again after its compaction, with no log beside
// it: other programs may read it without one.
void TestMaintenance::anotherFileInRollbackModeIsLeftInIt()
{
    QFETCH(bool, programOnAnother);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    fillAndThin(fixture);
    const QString before = StoreFixture::dump();
    // The file is closed so that it is not the program's library.
    MainConnection::close();
    // After closing, the file's header does not say write-ahead, which is the rollback case this
    // test needs.
    QVERIFY(!StoreFixture::headerSaysWriteAhead(fixture.path()));
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();
    if (programOnAnother) {
        const QString other = fixture.dir() + QStringLiteral("/Other.db");
        QVERIFY(NewDataBase(other));
        // The program works on a different library while this file is compacted.
        QVERIFY(MainConnection::open(other));
    }
    const auto compacted = CompactDataFile(fixture.path());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    // Still in rollback mode after the compaction, with none of the three side files present.
    QVERIFY(!StoreFixture::headerSaysWriteAhead(fixture.path()));
    for (const char* side : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(fixture.path() + QLatin1String(side)), side);
    QVERIFY(QFileInfo(fixture.path()).size() < sizeBefore);
    QVERIFY(MainConnection::open(fixture.path()));
    QCOMPARE(StoreFixture::dump(), before);
}

// One compaction of a library at a time in this process too: a second one started while the first writes its
// copy (a job of the window and a call of the program's own) is told that the library is being compacted, and
// leaves the first one's copy alone.
void TestMaintenance::aSecondCompactionOfTheLibraryInTheProcessIsRefused()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    fillAndThin(fixture);
    // Enough pages for the copy to take many steps.
    QVERIFY(fixture.exec(QStringLiteral("CREATE TABLE other_tool (data BLOB)")));
    QVERIFY(
        fixture.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                    "INSERT INTO other_tool (data) SELECT randomblob(3000) FROM n")));
    QVERIFY(fixture.exec(QStringLiteral("DELETE FROM other_tool WHERE rowid % 3 = 0")));
    QVERIFY(StoreFixture::library().waitForLogFolded(60000));
    const QString before = StoreFixture::dump() +
                           StoreFixture::value(QStringLiteral("SELECT sum(length(data)) FROM other_tool")).toString();
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();
    // Starts the second compaction while the first writes its copy: at the second step after the copy's file
    // appeared (the first comes before the copy begins).
    struct SecondDuringTheCopy final : base::Progress
    {
        QString copy;
        QString path;
        std::optional<StoreStatus> second;
        int seen = 0;
        bool inTheCopy = false;
        // Counts steps only once the copy file exists; on the second such step it starts the
        // nested compaction from inside the first one's progress callback.
        bool step(qint64 done, qint64 total) override
        {
            if (!second && QFile::exists(copy) && ++seen == 2) {
                // The copy is the first half of the job, so done below half of total means the
                // second call came while the copy was being written.
                inTheCopy = done < total / 2;
                second = CompactDataFile(path);
            }
            return true;
        }
    } during;
    during.path = fixture.path();
    during.copy = fixture.path() + QStringLiteral(".compact");
    // A worker Library of its own runs the first compaction, standing for a job of the window.
    Library job;
    QVERIFY(job.open(fixture.path(), Library::OpenMode::Worker));
    const StoreStatus first = job.compact(during);
    // Measured before close, while the job's library is still open.
    const qint64 sizeAfter = QFileInfo(fixture.path()).size();
    job.close();
    QVERIFY(during.second && during.inTheCopy);
    // The second compaction is refused as busy instead of waiting or running.
    QCOMPARE(during.second->kind(), StoreErrorKind::Busy);
    QVERIFY2(during.second->errorText().contains(QLatin1String("being compacted already")),
             qPrintable(during.second->errorText()));
    QVERIFY2(first, qPrintable(first.errorText()));
    QCOMPARE(StoreFixture::dump() +
                 StoreFixture::value(QStringLiteral("SELECT sum(length(data)) FROM other_tool")).toString(),
             before);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QVERIFY(sizeAfter < sizeBefore);
    // Only the library and its write-ahead files are left: neither compaction left a copy or a
    // lock file.
    QCOMPARE(filesIn(fixture.dir()), (QStringList{QStringLiteral("Ravelo.db"), QStringLiteral("Ravelo.db-shm"),
                                                  QStringLiteral("Ravelo.db-wal")}));
}

void TestMaintenance::compactMissingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.db"));
    // A missing file is reported as missing.
    QCOMPARE(CompactDataFile(path).kind(), StoreErrorKind::FileMissing);
    // No file is created, either at the path or beside it.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestMaintenance::compactRefusesAFileThatIsNoLibrary_data()
{
    QTest::addColumn<QString>("setup"); // SQL run on a new SQLite file; "<empty>" or "<text>" for no database
    QTest::newRow("empty file") << "<empty>";
    QTest::newRow("text file") << "<text>";
    // The deleted row leaves free space, so only the refusal explains why nothing changes.
    QTest::newRow("another program's database")
        << "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x'); DELETE FROM notes";
    // A file that has tables, but none of the current library's.
    QTest::newRow("library of the older layout")
        << "CREATE TABLE article (classid, Nclassid, title, content, dateandtime, writer, writefrom, name, Nkey); "
           "CREATE TABLE Aclass (classid, class); CREATE TABLE ANclass (Nclassid, Nclass, ClassID, ClassNum)";
}

void TestMaintenance::compactRefusesAFileThatIsNoLibrary()
{
    QFETCH(QString, setup);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ravelo.db"));
    {
        // An empty file to start with; the text row fills it with 5000 bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (setup == QLatin1String("<text>"))
            file.write(QByteArray(5000, 'x'));
    }
    // Rows whose setup is SQL turn the empty file into an SQLite database.
    if (!setup.startsWith(QLatin1Char('<'))) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Statements in the SQL rows are separated by "; ".
            for (const QString& statement : setup.split(QStringLiteral("; ")))
                QVERIFY2(q.exec(statement), qPrintable(statement));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    }
    const QByteArray before = bytesOf(path);
    const QStringList filesBefore = filesIn(dir.path());
    const auto compacted = CompactDataFile(path);
    QVERIFY(!compacted);
    // The error message names the refused file.
    QVERIFY2(compacted.errorText().contains(path), qPrintable(compacted.errorText()));
    QCOMPARE(bytesOf(path), before);
    // No scratch or side file is left in the folder.
    QCOMPARE(filesIn(dir.path()), filesBefore);
}

void TestMaintenance::compactKeepsModeAndOwner()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    fillAndThin(fixture);
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();
    // 0600, a mode other than the default, so that keeping it is actually tested.
    QVERIFY(setMode(fixture.path(), 0600));
    const bool root = ::geteuid() == 0;
    // As root the owner is changed to uid and gid 65534, so that keeping it differs from making
    // the file as the running account; otherwise the owner stays the running user.
    if (root)
        QVERIFY(setOwner(fixture.path(), 65534, 65534));
    const struct stat before = statOf(fixture.path());
    // While it is written, the copy is readable by its owner only.
    struct Watch final : base::Progress
    {
        QString copy;
        int seen = 0;
        mode_t modes = 0;
        bool step(qint64, qint64) override
        {
            struct stat info = {};
            if (::stat(QFile::encodeName(copy).constData(), &info) == 0) {
                ++seen;
                // ORs together the permission bits of every step, so a single step with wider
                // permissions would show in the result.
                modes |= info.st_mode & 07777;
            }
            return true;
        }
    } watch;
    watch.copy = fixture.path() + QStringLiteral(".compact");
    const auto compacted = CompactDataFile(fixture.path(), watch);
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QVERIFY(watch.seen > 0);
    // Only 0600 was ever seen, so the copy was never readable by others while it was being
    // written.
    QCOMPARE(watch.modes, mode_t(0600));
    const struct stat after = statOf(fixture.path());
    QVERIFY(QFileInfo(fixture.path()).size() < sizeBefore);
    // The compacted file keeps the permission bits, owner and group it had before.
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
}

void TestMaintenance::compactThroughSymbolicLink()
{
    QTemporaryDir elsewhere;
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    MainConnection::close();
    // The user keeps the library elsewhere and points the program at it through a link.
    const QString target = elsewhere.filePath(QStringLiteral("library.db"));
    // Moves the library elsewhere and leaves a symbolic link to it under the old name.
    QVERIFY(QFile::rename(fixture.path(), target));
    const QString link = fixture.path();
    QVERIFY(QFile::link(target, link));
    QVERIFY(MainConnection::open(link));
    fillAndThin(fixture);
    const qint64 sizeBefore = QFileInfo(target).size();
    const auto compacted = CompactDataFile(link);
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    // The link is still a link to the same target: the compaction did not put a regular file in
    // its place.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QVERIFY(QFileInfo(target).size() < sizeBefore);
    // Later saves go to the user's file.
    SaveRequest r;
    r.classId = ClassId(1);
    r.smallClassId = SmallClassId(1);
    r.title = QStringLiteral("after");
    QVERIFY(AddCodeContent(r));
    MainConnection::close();
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QVERIFY(MainConnection::open(target));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 2);
    MainConnection::close();
    // The fixture folder holds only the link, and no scratch file is left beside either name.
    QCOMPARE(filesIn(fixture.dir()), QStringList{QStringLiteral("Ravelo.db")});
    QCOMPARE(filesIn(elsewhere.path()), QStringList{QStringLiteral("library.db")});
}

void TestMaintenance::compactAFileWithMoreThanOneName_data()
{
    QTest::addColumn<bool>("open");  // the program works on the file through the second name
    QTest::addColumn<bool>("stale"); // a category deletion left index entries to drop
    QTest::newRow("the program's library") << true << false;
    QTest::newRow("the program's library, stale index entries") << true << true;
    QTest::newRow("another file") << false << false;
}

void TestMaintenance::compactAFileWithMoreThanOneName()
{
    QFETCH(bool, open);
    QFETCH(bool, stale);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    fillAndThin(fixture);
    if (stale) {
        const auto b = AddSmallClass(ClassId(1), QStringLiteral("b"), QString());
        QVERIFY(b);
        // A document in b, deleted along with b, leaves one stale index entry, so this row also
        // covers the index rebuild.
        QVERIFY(!StoreFixture::saveDocument(ClassId(1), b->SmallClass_ID, QStringLiteral("gone"),
                                            QStringLiteral("{\\rtf1 lantern}"))
                     .isNew());
        QVERIFY(DelSmallClass(b->SmallClass_ID));
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 1);
    }
    MainConnection::close();
    // A hard link: two names of one file. Replacing the file by a rename would part them.
    const QString real = fixture.path();
    const QString other = fixture.dir() + QStringLiteral("/other.db");
    // A second name for the same file, made with ::link.
    QVERIFY(::link(QFile::encodeName(real).constData(), QFile::encodeName(other).constData()) == 0);
    const qint64 sizeBefore = QFileInfo(real).size();
    if (open)
        QVERIFY(MainConnection::open(other));
    const auto compacted = CompactDataFile(other);
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    MainConnection::close();
    // Both names still point to one inode with two links, so the compaction wrote into the
    // existing file rather than renaming a new one into place.
    QCOMPARE(statOf(other).st_ino, statOf(real).st_ino);
    QCOMPARE(statOf(real).st_nlink, nlink_t(2));
    QVERIFY(QFileInfo(real).size() < sizeBefore);
    QCOMPARE(filesIn(fixture.dir()), (QStringList{QStringLiteral("Ravelo.db"), QStringLiteral("other.db")}));
    QVERIFY(MainConnection::open(real));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 1);
    // The stale entry is gone, whichever name the compaction used.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 0);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    SearchCriteria criteria;
    criteria.inContent = true;
    criteria.text = QStringLiteral("lantern");
    QCOMPARE(FillFindList(criteria, 1, 46)->recordNum, 1);
}

void TestMaintenance::compactRefusesAFileTheUserMayNotWrite_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<int>("fileMode");
    // "Own" means owned by uid and gid 65534, the account the test hands files to.
    QTest::addColumn<bool>("ownFolder"); // else the folder is root's: the user may not write it
    QTest::addColumn<bool>("ownFile");   // else the file is root's
    QTest::addColumn<bool>("compacts");
    QTest::addColumn<QString>("journal"); // the file's mode as the program left it
    // Each row gives the file mode, who owns the folder and the file, whether compacting may
    // succeed, and the journal mode the file is left in.
    QTest::newRow("read-only file") << false << 0444 << true << true << false << "wal";
    QTest::newRow("read-only file in rollback mode") << false << 0444 << true << true << false << "delete";
    QTest::newRow("read-only file, as root") << true << 0444 << true << true << false << "wal";
    QTest::newRow("folder the user may not write") << false << 0666 << false << true << false << "wal";
    // Written in place: it stays root's, as it stays whatever the user saves in it.
    QTest::newRow("another user's file the user may write") << false << 0666 << true << false << true << "wal";
}

void TestMaintenance::compactRefusesAFileTheUserMayNotWrite()
{
    QFETCH(bool, asRoot);
    QFETCH(int, fileMode);
    QFETCH(bool, ownFolder);
    QFETCH(bool, ownFile);
    QFETCH(bool, compacts);
    QFETCH(QString, journal);
    // Changing owners needs root, so the test skips without it.
    if (::geteuid() != 0)
        QSKIP("needs root to set up another user's files");
    QTemporaryDir top;
    const QString path = libraryInAFolderOfItsOwn(top);
    QVERIFY(!path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(MainConnection::open(path));
    // Adds a class and deletes it again, so that the file holds freed space.
    QVERIFY(AddClass(QStringLiteral("A"), QString()));
    QVERIFY(StoreFixture::exec(QStringLiteral("DELETE FROM Class_Info")));
    MainConnection::close();
    // Set after the program's connection has closed, through a connection that leaves no log
    // behind.
    QVERIFY(setJournalMode(path, journal));
    QVERIFY(setMode(path, mode_t(fileMode)));
    if (ownFile)
        QVERIFY(setOwner(path, 65534, 65534));
    if (ownFolder)
        QVERIFY(setOwner(folder, 65534, 65534));
    const QByteArray before = bytesOf(path);
    const QStringList filesBefore = filesIn(folder);
    StoreStatus compacted;
    if (asRoot) {
        // The read-only row run as root is refused too, though root could write the file.
        compacted = CompactDataFile(path);
    } else {
        // Inside this block the compaction runs as the unprivileged account.
        AsUnprivilegedUser user;
        QVERIFY(user.ok());
        compacted = CompactDataFile(path);
    }
    // A successful compaction leaves the file root's with its mode, and no new file appears in the
    // folder.
    if (compacts) {
        QVERIFY2(compacted, qPrintable(compacted.errorText()));
        QCOMPARE(statOf(path).st_uid, uid_t(0));
        QCOMPARE(statOf(path).st_mode & 07777, mode_t(fileMode));
        QCOMPARE(filesIn(folder).join(QLatin1Char(' ')), filesBefore.join(QLatin1Char(' ')));
        return;
    }
    QVERIFY(!compacted);
    QCOMPARE(compacted.kind(), StoreErrorKind::ReadOnly);
    // The error names the file when the user owns the folder, and otherwise names the folder that
    // cannot be written.
    QVERIFY2(compacted.errorText().contains(ownFolder ? path : folder), qPrintable(compacted.errorText()));
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(fileMode));
    QCOMPARE(filesIn(folder).join(QLatin1Char(' ')), filesBefore.join(QLatin1Char(' ')));
}

void TestMaintenance::aLockFileOfAnotherAccountGoesOnceNobodyHoldsIt_data()
{
    QTest::addColumn<QString>("by"); // what the user does next: compact, or open the library
    QTest::addColumn<bool>("held");  // the other account's compaction still runs
    QTest::newRow("compacting") << "compaction" << false;
    QTest::newRow("opening") << "program" << false;
    QTest::newRow("compacting while it is held") << "compaction" << true;
    QTest::newRow("opening while it is held") << "program" << true;
}

void TestMaintenance::aLockFileOfAnotherAccountGoesOnceNobodyHoldsIt()
{
    QFETCH(QString, by);
    QFETCH(bool, held);
    if (::geteuid() != 0)
        QSKIP("needs root to leave a lock file of another account");
    QTemporaryDir top;
    const QString path = libraryInAFolderOfItsOwn(top);
    QVERIFY(!path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(setOwner(path, 65534, 65534));
    QVERIFY(setOwner(folder, 65534, 65534));
    // Left by a compaction run as root and killed, or by one that still runs: root's, for root's eyes only.
    const QString lock = path + QStringLiteral(".compact.lock");
    // Created by root with mode 0600, so the unprivileged account cannot open it.
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    // Closing the descriptor at the end also releases any flock held on it.
    const auto closeLock = qScopeGuard([fd] { ::close(fd); });
    if (held)
        QVERIFY(::flock(fd, LOCK_EX | LOCK_NB) == 0);
    StoreStatus outcome;
    {
        AsUnprivilegedUser user;
        QVERIFY(user.ok());
        if (by == QLatin1String("compaction")) {
            outcome = CompactDataFile(path);
        } else {
            // Opening the library also runs against the lock file; the connection is closed again
            // right away.
            outcome = MainConnection::open(path);
            MainConnection::close();
        }
    }
    // Only a compaction while the lock is held is refused; opening succeeds either way.
    if (held && by == QLatin1String("compaction")) {
        QCOMPARE(outcome.kind(), StoreErrorKind::Busy);
        QVERIFY2(outcome.errorText().contains(QLatin1String("being compacted already")),
                 qPrintable(outcome.errorText()));
    } else {
        QVERIFY2(outcome, qPrintable(outcome.errorText()));
    }
    // The lock file is removed exactly when nobody holds it. Removing a file needs write
    // permission on its folder, not on the file, so the user can delete root's lock.
    QCOMPARE(QFile::exists(lock), held);
    if (held)
        QCOMPARE(statOf(lock).st_uid, uid_t(0));
    QCOMPARE(filesIn(folder), held
                                  ? (QStringList{QStringLiteral("Ravelo.db"), QStringLiteral("Ravelo.db.compact.lock")})
                                  : QStringList{QStringLiteral("Ravelo.db")});
}

void TestMaintenance::scratchOfAnInterruptedCompactionGoes_data()
{
    QTest::addColumn<QStringList>("leftovers");
    QTest::addColumn<QString>("by"); // what comes next: the program opens the file, a job does, or a compaction
    // The copy's possible names with their journal, write-ahead and shared-memory side files, in
    // two numbered forms.
    const QStringList all{QStringLiteral(".compact"),     QStringLiteral(".compact-journal"),
                          QStringLiteral(".compact-wal"), QStringLiteral(".compact-shm"),
                          QStringLiteral(".compact.2"),   QStringLiteral(".compact.2-journal")};
    // Only the copy and its journal.
    QTest::newRow("copy and its journal, opening") << all.mid(0, 2) << "program";
    QTest::newRow("every scratch name, opening") << all << "program";
    QTest::newRow("every scratch name, opening as a library") << all << "library";
    // Killed after its claim, before its first write.
    QTest::newRow("the lock file alone, opening") << QStringList{QStringLiteral(".compact.lock")} << "program";
    // A job's connection opens beside a compaction of the program's, which the scratch may belong to.
    QTest::newRow("every scratch name, opening for a job: left") << all << "job";
    QTest::newRow("every scratch name, compacting") << all << "compaction";
}

void TestMaintenance::scratchOfAnInterruptedCompactionGoes()
{
    QFETCH(QStringList, leftovers);
    QFETCH(QString, by);
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    MainConnection::close();
    for (const QString& suffix : leftovers) {
        QFile file(fixture.path() + suffix);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("scraps of an interrupted attempt");
    }
    // Not ours: a name that merely starts the same way stays.
    QFile other(fixture.path() + QStringLiteral(".compacted-by-hand"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    if (by == QLatin1String("program")) {
        QVERIFY(MainConnection::open(fixture.path()));
    } else if (by == QLatin1String("library") || by == QLatin1String("job")) {
        Library library;
        // A job opens as a worker, and the library row opens as the program would.
        const auto opened = library.open(fixture.path(), by == QLatin1String("job") ? Library::OpenMode::Worker
                                                                                    : Library::OpenMode::Program);
        QVERIFY2(opened, qPrintable(opened.errorText()));
    } else {
        const auto compacted = CompactDataFile(fixture.path());
        QVERIFY2(compacted, qPrintable(compacted.errorText()));
    }
    MainConnection::close();
    // The library and the file made by hand always remain; the job row expects every leftover to
    // remain too.
    QStringList left{QStringLiteral("Ravelo.db"), QStringLiteral("Ravelo.db.compacted-by-hand")};
    if (by == QLatin1String("job")) {
        for (const QString& suffix : leftovers)
            left << QStringLiteral("Ravelo.db") + suffix;
        // Sorted because filesIn lists the files by name.
        left.sort();
    }
    QCOMPARE(filesIn(fixture.dir()), left);
}

void TestMaintenance::ownerCheck_data()
{
    QTest::addColumn<QVariant>("current");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("failure");
    // A null QVariant, which is bound as SQL NULL below.
    const QVariant null;
    // Owners count as the same when they are equal, when the other one is empty, or when either
    // one is null; the comparison is case-sensitive.
    QTest::newRow("equal") << QVariant("Ravelo") << QVariant("Ravelo") << true << false;
    QTest::newRow("both empty") << QVariant("") << QVariant("") << true << false;
    QTest::newRow("other empty") << QVariant("Ravelo") << QVariant("") << true << false;
    QTest::newRow("current empty") << QVariant("") << QVariant("Ravelo") << false << false;
    QTest::newRow("differ") << QVariant("Ravelo") << QVariant("Someone") << false << false;
    QTest::newRow("differ in case") << QVariant("Ravelo") << QVariant("ravelo") << false << false;
    QTest::newRow("other null") << QVariant("Ravelo") << null << true << false;
    QTest::newRow("current null") << null << QVariant("Ravelo") << true << false;
    // The markers in the rows stand for a file without an owner row, without the test table, or
    // without a file at all, and each of these fails the check.
    QTest::newRow("other has no owner row") << QVariant("Ravelo") << QVariant("<no row>") << false << true;
    QTest::newRow("other has no test table") << QVariant("Ravelo") << QVariant("<no table>") << false << true;
    QTest::newRow("other missing") << QVariant("Ravelo") << QVariant("<no file>") << false << true;
}

void TestMaintenance::ownerCheck()
{
    QFETCH(QVariant, current);
    QFETCH(QVariant, other);
    QFETCH(bool, same);
    QFETCH(bool, failure);
    QTemporaryDir dir;
    const QString currentPath = dir.filePath(QStringLiteral("current.db"));
    const QString otherPath = dir.filePath(QStringLiteral("other.db"));
    QVERIFY(NewDataBase(currentPath));
    // Each file gets its owner row first, which setOwner then changes or removes.
    QVERIFY(AddDefaultUser(currentPath));
    // This local lambda hides the chown helper of the same name: it opens the file, writes or
    // removes the owner row in test, and closes it again.
    auto setOwner = [](const QString& path, const QVariant& name) {
        QVERIFY(MainConnection::open(path));
        QSqlQuery q(StoreFixture::database());
        if (name == QVariant("<no row>")) {
            QVERIFY(q.exec(QStringLiteral("DELETE FROM test")));
        } else if (name == QVariant("<no table>")) {
            QVERIFY(q.exec(QStringLiteral("DROP TABLE test")));
        } else {
            // A bound value, so that a null QVariant is stored as NULL and not as text.
            q.prepare(QStringLiteral("UPDATE test SET temp_name = ?"));
            q.addBindValue(name);
            QVERIFY(q.exec());
        }
        q.finish();
        MainConnection::close();
    };
    setOwner(currentPath, current);
    if (other != QVariant("<no file>")) {
        QVERIFY(NewDataBase(otherPath));
        QVERIFY(AddDefaultUser(otherPath));
        setOwner(otherPath, other);
    }
    // The current file is held by the program's connection (in write-ahead mode) while it is compared.
    QVERIFY(MainConnection::open(currentPath));
    const auto result = IsSameOwner(currentPath, otherPath);
    // After the comparison the current file is still recognized as the program's library.
    QCOMPARE(TestDataBase(currentPath), DataBase_Own);
    MainConnection::close();
    // Each failure row reports an error instead of a value.
    QCOMPARE(!result.ok(), failure);
    // A failed check falls back to false, which the failure rows expect for `same`.
    QCOMPARE(result.valueOr(false), same);
    // The check creates no file at a missing path.
    QCOMPARE(QFile::exists(otherPath), other != QVariant("<no file>"));
}

// A main function for the test class that starts no application object.
QTEST_APPLESS_MAIN(TestMaintenance)
#include "test_maintenance.moc"
