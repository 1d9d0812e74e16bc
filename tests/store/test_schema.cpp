/*
 * Exercises how the store creates, checks, opens and upgrades its database files, using real
 * SQLite files in temporary folders. Helpers build files the program would never make itself, take
 * byte snapshots of whole folders to show that nothing was written, and fork an OtherProcess that
 * holds a lock or dies mid-write. With that process, opening meets foreign locks, leftover
 * write-ahead logs and hot journals. Besides the returned status kind, most cases check that no
 * QSqlDatabase connection stays registered afterwards. Cases that read as an unprivileged user
 * over a read-only folder skip where that user cannot be taken.
 */
#include "store/Connection.h"
#include "store/CopyRows.h"
#include "store/DataBaseTest.h"
#include "store/Library.h"
#include "store/Lookups.h"
#include "store/OwnerCheck.h"
#include "store/Schema.h"
#include "store/internal/Schema.h"
#include "store/sqlite/Sql.h"
#include "support/AsUnprivilegedUser.h"
#include "support/library/StoreFixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace store;

namespace {

// Builds a file through a private connection, for files the program would not make itself.
void writeFile(const QString& path, const QStringList& statements)
{
    {
        // The fixed connection name lets removeDatabase find it below; the inner scope destroys
        // this handle first, since Qt warns about removing a connection that a live handle still
        // uses.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Each statement is checked on its own, so a failure prints the SQL that broke.
        for (const QString& sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// A file that cannot be opened reads as empty bytes, the same as a zero-byte file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder with its bytes: equal snapshots mean nothing was written, created or removed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // QMap orders its keys by name, so two snapshots compare equal only with the same names
    // holding the same bytes.
    QMap<QString, QByteArray> files;
    // QDir::Hidden adds dot files; the -wal, -journal and -shm files beside a database are
    // ordinary names and are already listed through QDir::Files.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readAll(QDir(folder).filePath(name)));
    return files;
}

// Another process on the file: it runs `sql` through SQLite itself, tells us when it is done, then holds
// whatever it got until release() (or ends without closing anything when `crash` is set).
class OtherProcess
{
public:
    // Two pipes link the processes: the child writes one byte on `ready`, 'y' only if both open
    // and exec succeeded; nothing is ever written on `release`, and the child's read ends when the
    // parent closes its end, so closing is the signal to go.
    OtherProcess(const QString& path, const QByteArray& sql, bool crash = false)
    {
        int ready[2];
        int release[2];
        // If a pipe cannot be made, m_pid stays -1 and m_ok false, so ok() reports failure and
        // wait() has nothing to do.
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        // In the child, the ends only the parent uses are closed, so the parent's close of
        // release[1] drops the last write end and the child's read sees end of file.
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // The child goes through SQLite directly, not the store, so the locks, journals and
            // logs it leaves are those of any other SQLite program.
            sqlite3* db = nullptr;
            const bool ran = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                             sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = ran ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            // With crash set, _exit skips sqlite3_close and every destructor and atexit handler
            // copied from the parent: an open transaction, its journal or its log stay exactly as
            // a killed program would leave them.
            if (crash)
                ::_exit(0);
            // Blocks until the parent closes m_release; the child then exits without closing, so
            // an uncommitted transaction is never committed.
            char byte;
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // The only handle kept for the child; closing it in wait() releases it.
        m_release = release[1];
        // Starts at 'n', so a failed or short read counts as failure.
        char answer = 'n';
        // The parent blocks here until the child's SQL has run, so the lock, journal or log exists
        // by the time the constructor returns.
        m_ok = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
        // A crashing child exits at once; reaping it here means its leftover files are final
        // before the caller looks at them.
        if (crash)
            wait();
    }
    // Releasing in the destructor frees the other process's lock even when a failed QVERIFY
    // returns early from the case.
    ~OtherProcess() { wait(); }
    bool ok() const { return m_ok; }
    // Both fields are reset to -1, so calling wait() again, as the destructor does after an
    // explicit call, closes and reaps nothing twice.
    void wait()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    // 0 only in the child, which leaves through _exit and never returns from the constructor.
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_ok = false;
};

} // namespace

// Each slot is a Qt Test case; a slot ending in _data supplies the rows for the case of the same
// name.
class TestSchema final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDataBaseTakesAFreeName();
    void newDataBaseInMissingFolderFails();
    void openThatCannotCompleteLeavesNoConnection();
    void openRefusesUnusableFiles_data();
    void openRefusesUnusableFiles();
    void openReportsALockHeldElsewhere();
    void openExplainsAStuckWriteAheadLog();
    void openRollsBackAnInterruptedWrite();
    void defaultUserRow();
    void constraints_data();
    void constraints();
    void upgradeFileTable();
    void createTestTable();
    void testDataBase_data();
    void testDataBase();
    void testDataBaseReport();
    void readingAFileLeavesItsFolderAsItWas_data();
    void readingAFileLeavesItsFolderAsItWas();
};

// The wanted name is taken by a file of other bytes: NewDataBase must leave it alone and pick the
// next free name.
void TestSchema::newDataBaseTakesAFreeName()
{
    QTemporaryDir dir;
    const QString wanted = dir.filePath(QStringLiteral("x.db"));
    QFile existing(wanted);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    const QString path = NewDataBase(wanted).value();
    // With x.db taken, the first free name is x0.db; the second call finds x0.db taken too and
    // gets x1.db.
    QCOMPARE(path, dir.filePath(QStringLiteral("x0.db")));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    // The existing file keeps its bytes, so the free name was found without overwriting anything.
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
    QCOMPARE(NewDataBase(wanted).value(), dir.filePath(QStringLiteral("x1.db")));
    // The file made under the new name is recognised as the program's own.
    QCOMPARE(TestDataBase(path), DataBase_Own);
}

void TestSchema::newDataBaseInMissingFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.db"));
    // NewDataBase makes no folders: a missing parent gives a File error and leaves nothing at the
    // path.
    QCOMPARE(NewDataBase(path).kind(), StoreErrorKind::File);
    QVERIFY(!QFile::exists(path));
}

void TestSchema::openThatCannotCompleteLeavesNoConnection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.db"));
    // Our document table, and an index whose name the search shadow needs.
    writeFile(path, {QStringLiteral("CREATE TABLE Code_Info (Code_ID TEXT PRIMARY KEY, Class_ID INTEGER, "
                                    "SmallClass_ID INTEGER, Code_Title TEXT, Code_Explain TEXT, Code_Content TEXT, "
                                    "Code_Update TEXT, Code_Promulgator TEXT, Code_Provenance TEXT, "
                                    "Code_Author TEXT, Code_Keys TEXT)"),
                     QStringLiteral("CREATE INDEX Code_Text ON Code_Info (Code_Title)")});
    // The file passes the schema test, so the failure can come only later, part way through
    // opening.
    QCOMPARE(TestDataBase(path), DataBase_Own);
    // Any warning at all during the failed open fails the case, for example one about removing a
    // connection still in use.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
    QVERIFY(!MainConnection::open(path));
    QVERIFY(!MainConnection::isOpen());
    // No named connection stays registered, so the next open starts as if this one never happened.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

// `kind` picks how the file is built below; `error` is the StoreErrorKind the open must report,
// stored as an int.
void TestSchema::openRefusesUnusableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    // SQLite treats a zero-byte file as an empty database, so it fails for its missing table
    // rather than as an SQL error.
    QTest::newRow("zero bytes") << "empty" << int(StoreErrorKind::MissingTable);
    QTest::newRow("garbage") << "text" << int(StoreErrorKind::Sql);
    // A real database cut in half, so pages listed in its header lie past the end of the file.
    QTest::newRow("truncated") << "truncated" << int(StoreErrorKind::Sql);
    QTest::newRow("foreign schema") << "article" << int(StoreErrorKind::MissingTable);
    QTest::newRow("own schema lacking a column") << "own-broken" << int(StoreErrorKind::MissingColumn);
}

void TestSchema::openRefusesUnusableFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    if (kind == QLatin1String("article")) {
        writeFile(path, {QStringLiteral("CREATE TABLE article (classid INTEGER, Nclassid INTEGER, title TEXT, "
                                        "content TEXT, dateandtime TEXT, writer TEXT, writefrom TEXT, name TEXT, "
                                        "Nkey TEXT)"),
                         QStringLiteral("CREATE TABLE Aclass (classid INTEGER, class TEXT)"),
                         QStringLiteral("CREATE TABLE ANclass (Nclassid INTEGER, Nclass TEXT, ClassID INTEGER, "
                                        "ClassNum INTEGER)"),
                         QStringLiteral("INSERT INTO Aclass VALUES (1, 'x')")});
    } else if (kind == QLatin1String("own-broken")) {
        // Our main table, but with only two of its columns.
        writeFile(path, {QStringLiteral("CREATE TABLE Code_Info (Code_ID TEXT, Class_ID INTEGER)")});
    } else if (kind == QLatin1String("truncated")) {
        // Forty rows of about 4000 characters each make the file large enough that halving it cuts
        // off data pages.
        QVERIFY(NewDataBase(path));
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows << QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Code_Content) VALUES ('%1', 't', '%2')")
                        .arg(i)
                        .arg(QString(4000, QLatin1Char('x')));
        writeFile(path, rows);
        QFile file(path);
        QVERIFY(file.resize(file.size() / 2));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The "empty" kind falls into this branch too and is closed with no bytes written.
        if (kind == QLatin1String("text"))
            file.write(QByteArray("This is not a database, only some text.\n").repeated(100));
    }
    // Taken just before the open so that any file written, created or removed by the failed open
    // shows up in the comparison.
    const auto before = snapshot(dir.path());
    const auto opened = MainConnection::open(path);
    QVERIFY(!opened);
    QCOMPARE(int(opened.kind()), error);
    QVERIFY(!opened.errorText().isEmpty());
    QVERIFY(!MainConnection::isOpen());
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    // Not a byte written: a zero-byte file gets no header, a foreign file keeps its header's counters.
    QCOMPARE(snapshot(dir.path()), before);
}

void TestSchema::openReportsALockHeldElsewhere()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    // Closing the fixture's connection leaves the file free for the other process to lock.
    MainConnection::close(); // back in rollback mode, as the program leaves it
    // BEGIN EXCLUSIVE takes the write lock and the insert stays uncommitted while the other
    // process waits for its release.
    OtherProcess other(fixture.path(),
                       "BEGIN EXCLUSIVE; INSERT INTO Class_Info (Class_Name) VALUES ('held by another program');");
    QVERIFY(other.ok());
    // Times the open, to show it gives up instead of waiting for the lock to go.
    QElapsedTimer waited;
    waited.start();
    const auto opened = MainConnection::open(fixture.path());
    QVERIFY(!opened);
    QCOMPARE(opened.kind(), StoreErrorKind::Busy);
    QVERIFY2(opened.errorText().contains(QLatin1String("another program")), qPrintable(opened.errorText()));
    QVERIFY(!MainConnection::isOpen());
    // Reported while the lock is still held, not after the other program let go (generous guard).
    QVERIFY(waited.elapsed() < 20000);
    // Releases the other process, which exits without committing, so its insert is rolled back.
    other.wait();
    QVERIFY(MainConnection::open(fixture.path()));
    // Zero rows: the held insert never reached the file.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info")), 0);
}

void TestSchema::openExplainsAStuckWriteAheadLog()
{
    QTemporaryDir top;
    // The top folder may be passed through and read by other users, so the unprivileged user can
    // reach the library folder.
    QVERIFY(QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                  QFile::ExeGroup));
    const QString folder = top.filePath(QStringLiteral("library"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Ravelo.db");
    QVERIFY(NewDataBase(path));
    // The program ended without closing the file: the log and its index are left beside it.
    OtherProcess crashed(path, "PRAGMA journal_mode = WAL; INSERT INTO Class_Info (Class_Name) VALUES ('in the log');",
                         true);
    QVERIFY(crashed.ok());
    // The crashed process left its log beside the file, holding the committed insert.
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
    // Every file in the folder is given another owner before the folder is locked.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QVERIFY(::chown(QFile::encodeName(QDir(folder).filePath(name)).constData(), 65534, 65534) == 0);
    // Mode 0555 lets everyone read and enter the folder but nobody create or remove files in it,
    // so the log's index cannot be made there.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    const auto before = snapshot(folder);
    // Declared outside the scope so the result survives the end of the unprivileged user's scope.
    StoreStatus opened;
    {
        AsUnprivilegedUser user;
        if (!user.ok())
            QSKIP("cannot run as an unprivileged user");
        opened = MainConnection::open(path);
    }
    QVERIFY(!opened);
    // The error is ReadOnly and its text names the folder and the write-ahead log, telling the
    // user where the stuck files are.
    QCOMPARE(opened.kind(), StoreErrorKind::ReadOnly);
    QVERIFY2(opened.errorText().contains(folder), qPrintable(opened.errorText()));
    QVERIFY2(opened.errorText().contains(QLatin1String("write-ahead")), qPrintable(opened.errorText()));
    QVERIFY(!MainConnection::isOpen());
    // The failed open wrote, created and removed nothing.
    QCOMPARE(snapshot(folder), before);
    // Once the folder may be written again, the log is recovered and nothing is lost.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    // With the folder writable again and run as the current user, opening recovers the log: one
    // row, the one the crashed process committed.
    QVERIFY(MainConnection::open(path));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Class_Info")), 1);
    MainConnection::close();
}

void TestSchema::openRollsBackAnInterruptedWrite()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    MainConnection::close();
    // Another program died half way through a large write in rollback mode: pages of it are in the file
    // already, and the journal beside it is needed to undo them, which a read-only test cannot do.
    OtherProcess crashed(fixture.path(),
                         "PRAGMA cache_size = 2; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 2000) INSERT INTO tab_file (file_name) SELECT printf('%0500d', i) FROM n;",
                         true);
    QVERIFY(crashed.ok());
    // A non-empty journal beside the file marks a write that must be rolled back.
    QVERIFY(QFileInfo(fixture.path() + QStringLiteral("-journal")).size() > 0);
    const auto opened = MainConnection::open(fixture.path());
    QVERIFY2(opened, qPrintable(opened.errorText()));
    // The open rolled the journal back: none of the 2000 rows remains and the file checks whole.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file")), 0);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestSchema::defaultUserRow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ravelo.db"));
    QVERIFY(NewDataBase(path));
    QVERIFY(MainConnection::open(path));
    // A new database has the test table but no row in it.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM test")), 0);
    MainConnection::close();
    // The default user row is added through the file's path, with the main connection closed.
    QVERIFY(AddDefaultUser(path));
    QVERIFY(MainConnection::open(path));
    const auto user = ReadUserInfo();
    QVERIFY(user);
    QCOMPARE(user->temp_name, QStringLiteral("Ravelo"));
    QCOMPARE(user->temp_txt, QStringLiteral("Home.ico"));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM test")), 1);
    MainConnection::close();
}

void TestSchema::constraints_data()
{
    // Every statement but the last must succeed; `lastSucceeds` judges the last one and `code` is
    // its native SQLite error code, 0 where it succeeds.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("lastSucceeds");
    QTest::addColumn<int>("code");
    const QString a = QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('Letters')");
    QTest::newRow("duplicate big class") << QStringList{a, a} << false << 2067;
    // Class names are unique regardless of case: 'LETTERS' clashes with 'Letters'.
    QTest::newRow("duplicate big class, other case")
        << QStringList{a, QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('LETTERS')")} << false << 2067;
    const QString s1 = QStringLiteral("INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name) VALUES (1, 'Private')");
    QTest::newRow("duplicate small class") << QStringList{s1, s1} << false << 2067;
    // Small class names are unique only within one big class.
    QTest::newRow("same small class under another big class")
        << QStringList{s1,
                       QStringLiteral("INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name) VALUES (2, 'Private')")}
        << true << 0;
    // Icon_Name takes at most 20 characters: the 21-character name fails with code 275 and the
    // 20-character one passes.
    QTest::newRow("icon name of 21 characters")
        << QStringList{QStringLiteral(
               "INSERT INTO Class_Info (Class_Name, Icon_Name) VALUES ('A', '123456789012345678901')")}
        << false << 275;
    QTest::newRow("icon name of 20 characters")
        << QStringList{QStringLiteral(
               "INSERT INTO Class_Info (Class_Name, Icon_Name) VALUES ('A', '12345678901234567890')")}
        << true << 0;
    // A 300-character name and a 501-character path are both accepted.
    QTest::newRow("long attachment name and path")
        << QStringList{QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_path) VALUES ('', '%1', '/%2')")
                           .arg(QString(300, QLatin1Char('n')), QString(500, QLatin1Char('p')))}
        << true << 0;
    QTest::newRow("password hash fits temp_add")
        << QStringList{QStringLiteral("INSERT INTO test (temp_add) VALUES ('%1')").arg(QString(120, QLatin1Char('h')))}
        << true << 0;
    // A second document with the same Code_ID fails with code 1555.
    QTest::newRow("duplicate document id")
        << QStringList{QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title) VALUES ('20200101000000', 't')"),
                       QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title) VALUES ('20200101000000', 'u')")}
        << false << 1555;
}

void TestSchema::constraints()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, lastSucceeds);
    QFETCH(int, code);
    // Each row gets a fresh fixture, so inserts from one row never meet those of another.
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QSqlQuery q(StoreFixture::database());
    for (int i = 0; i < statements.size() - 1; ++i)
        QVERIFY(q.exec(statements[i]));
    QCOMPARE(q.exec(statements.last()), lastSucceeds);
    if (!lastSucceeds) {
        QCOMPARE(q.lastError().nativeErrorCode().toInt(), code);
        // The two duplicate codes must also be classified as Duplicate by sqlError; code 275 is
        // checked only as a number.
        if (code == 2067 || code == 1555)
            QCOMPARE(sqlError(q.lastError()).kind, StoreErrorKind::Duplicate);
    }
}

void TestSchema::upgradeFileTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.db"));
    // Builds a current file, then replaces tab_file below with its older layout holding two rows.
    QVERIFY(NewDataBase(path));
    // An older file: tab_file without its four newer columns.
    writeFile(path, {QStringLiteral("DROP TABLE tab_file"),
                     QStringLiteral("CREATE TABLE tab_file (file_id INTEGER PRIMARY KEY AUTOINCREMENT, code_id TEXT, "
                                    "file_name TEXT, file_cont BLOB, file_size TEXT, file_date TEXT, file_path TEXT)"),
                     QStringLiteral("INSERT INTO tab_file (code_id, file_name) VALUES ('1', 'a.txt')"),
                     QStringLiteral("INSERT INTO tab_file (code_id, file_name) VALUES ('2', 'b.txt')")});
    QVERIFY(MainConnection::open(path));
    // The old table lacks file_type, so the upgrade has work to do.
    QVERIFY(!hasColumn(StoreFixture::database(), QStringLiteral("tab_file"), QStringLiteral("file_type")));
    // The upgrade adds the columns to existing rows: both old rows get file_type 0 and NULL in the
    // three file_var columns.
    QVERIFY(UpgradeFileTable());
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE file_type = 0")), 2);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE file_var1 IS NULL AND "
                                                "file_var2 IS NULL AND file_var3 IS NULL")),
             2);
    // Running it on a current table changes nothing.
    StoreFixture::exec(QStringLiteral("UPDATE tab_file SET file_type = 1 WHERE code_id = '2'"));
    // A second run on an already current table must keep the file_type of 1 set just above.
    QVERIFY(UpgradeFileTable());
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT file_type FROM tab_file WHERE code_id = '2'")), 1);
    MainConnection::close();
}

void TestSchema::createTestTable()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    // Dropping the table leaves a file that CreateTestTable must complete.
    QVERIFY(fixture.exec(QStringLiteral("DROP TABLE test")));
    QVERIFY(CreateTestTable());
    QCOMPARE(ReadUserInfo()->temp_name, QStringLiteral("Ravelo"));
    // A second call returns false and adds no second default row.
    QVERIFY(!CreateTestTable());
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM test")), 1);
}

void TestSchema::testDataBase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("own") << "own" << int(DataBase_Own);
    QTest::newRow("foreign article") << "article" << int(DataBase_Article);
    // A file holding both schemas is judged by its article tables.
    QTest::newRow("article and own in one file") << "both" << int(DataBase_Article);
    // Built on top of our own schema, so a broken article table makes the file invalid even beside
    // valid tables of our own.
    QTest::newRow("article lacking a column") << "article-broken" << int(DataBase_Invalid);
    QTest::newRow("empty file") << "empty" << int(DataBase_Invalid);
    QTest::newRow("not a database") << "text" << int(DataBase_Invalid);
    QTest::newRow("own lacking a column") << "own-broken" << int(DataBase_Invalid);
    // No branch builds a file for "missing", so the path stays absent.
    QTest::newRow("missing file") << "missing" << int(DataBase_Invalid);
}

void TestSchema::testDataBase()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    const QStringList article{
        QStringLiteral("CREATE TABLE article (classid INTEGER, Nclassid INTEGER, title TEXT, content TEXT, "
                       "dateandtime TEXT, writer TEXT, writefrom TEXT, name TEXT, Nkey TEXT)"),
        QStringLiteral("CREATE TABLE Aclass (classid INTEGER, class TEXT)"),
        QStringLiteral("CREATE TABLE ANclass (Nclassid INTEGER, Nclass TEXT, ClassID INTEGER, ClassNum INTEGER)")};
    if (kind == QLatin1String("own")) {
        QVERIFY(NewDataBase(path));
    } else if (kind == QLatin1String("article")) {
        writeFile(path, article);
    } else if (kind == QLatin1String("both")) {
        QVERIFY(NewDataBase(path));
        writeFile(path, article);
    } else if (kind == QLatin1String("article-broken")) {
        QStringList broken = article;
        broken[0] = QStringLiteral("CREATE TABLE article (classid INTEGER, Nclassid INTEGER, title TEXT)");
        QVERIFY(NewDataBase(path));
        writeFile(path, broken);
    } else if (kind == QLatin1String("own-broken")) {
        writeFile(path, {QStringLiteral("CREATE TABLE Code_Info (Code_ID TEXT, Class_ID INTEGER)")});
    } else if (kind == QLatin1String("empty") || kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            file.write(QByteArray("This is not a database, only some text.\n").repeated(100));
    }
    // The bytes before the test; empty for a missing or empty file.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The plain test and the report must agree on the kind, and an invalid report must carry an
    // error.
    QCOMPARE(int(TestDataBase(path)), expected);
    const DataBaseTestResult report = TestDataBaseReport(path);
    QCOMPARE(int(report.kind), expected);
    if (expected == DataBase_Invalid)
        QVERIFY(report.error.kind != StoreErrorKind::None);
    // Testing writes nothing, and creates nothing where there was no file.
    QCOMPARE(QFile::exists(path), kind != QLatin1String("missing"));
    QFile after(path);
    // Bytes are compared only where the file exists.
    if (after.open(QIODevice::ReadOnly))
        QCOMPARE(after.readAll(), before);
}

void TestSchema::testDataBaseReport()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('Letters')")));
    // Private stores a Code_Num of 2 and Work a Code_Num of 0.
    QVERIFY(fixture.exec(QStringLiteral("INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name, Code_Num) VALUES "
                                        "(1, 'Private', 2), (1, 'Work', 0)")));
    // Ids ...00 and ...01 go to small class 1 and ...02 to small class 2.
    for (int i = 0; i < 3; ++i)
        QVERIFY(fixture.exec(QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Class_ID, SmallClass_ID) "
                                            "VALUES ('2020010100000%1', 't', 1, %2)")
                                 .arg(i)
                                 .arg(i < 2 ? 1 : 2)));
    const DataBaseTestResult result = TestDataBaseReport(fixture.path());
    QCOMPARE(result.kind, DataBase_Own);
    const QStringList lines = DataBaseTestReportLines(result, DataBaseTestTexts());
    // total:3 counts the three documents; only Private is listed by name, and the remaining
    // document, 3 - 2 = 1, appears under others although Work's Code_Num is 0.
    const QStringList expected{QString(),
                               QStringLiteral("Testing database..."),
                               QStringLiteral("database infor."),
                               QStringLiteral("total:3"),
                               QString(),
                               QStringLiteral("Letters-Private: 2Num."),
                               QStringLiteral("others: 1Num.")};
    QCOMPARE(lines, expected);

    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("n.db"));
    QVERIFY(NewDataBase(fresh));
    // A new file reports total:0 and no class or others lines.
    const QStringList empty = DataBaseTestReportLines(TestDataBaseReport(fresh), DataBaseTestTexts());
    QCOMPARE(empty, (QStringList{QString(), QStringLiteral("Testing database..."), QStringLiteral("database infor."),
                                 QStringLiteral("total:0"), QString()}));
}

void TestSchema::readingAFileLeavesItsFolderAsItWas_data()
{
    // A source is read by the test, the owner check, the compare and the merge; none may create the
    // write-ahead log or its index beside a file in write-ahead mode, nor fail where the folder is locked.
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("lockedFolder"); // read by a user who may not write the folder
    QTest::addColumn<QString>("reader");
    // Three file states, two folder modes and three readers give 18 rows.
    const QStringList states{QStringLiteral("closed in write-ahead mode"), QStringLiteral("held by another program"),
                             QStringLiteral("log left without its index")};
    for (const QString& state : states) {
        for (const bool locked : {false, true}) {
            // A row name reads like "held by another program, locked folder, owner check".
            for (const char* reader : {"test", "owner check", "categories"})
                QTest::addRow("%s%s, %s", qPrintable(state), locked ? ", locked folder" : "", reader)
                    << state << locked << QString::fromLatin1(reader);
        }
    }
}

void TestSchema::readingAFileLeavesItsFolderAsItWas()
{
    QFETCH(QString, state);
    QFETCH(bool, lockedFolder);
    QFETCH(QString, reader);
    QTemporaryDir top;
    // Lets another user pass through the temporary folder to reach the library.
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    const QString folder = top.filePath(QStringLiteral("library"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/other.db");
    QVERIFY(NewDataBase(path));
    QVERIFY(AddDefaultUser(path));
    // Closing this last connection writes the log back into the file and removes it, so the folder
    // holds only the database.
    writeFile(path, {QStringLiteral("PRAGMA journal_mode = WAL"),
                     QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('in the file')")});
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("other.db")});
    std::optional<OtherProcess> other;
    if (state != QLatin1String("closed in write-ahead mode")) {
        // Its last write is in the log only.
        const bool crash = state == QLatin1String("log left without its index");
        // The other process's insert commits into the log only; held open, it keeps both the log
        // and its index beside the file.
        other.emplace(path, "INSERT INTO Class_Info (Class_Name) VALUES ('in the log');", crash);
        QVERIFY(other->ok());
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        // A crashed process leaves its log; removing the index gives a log with no index beside
        // it.
        if (crash) // as when the file and its log were copied elsewhere
            QVERIFY(QFile::remove(path + QStringLiteral("-shm")));
    }
    // The row in the log must be read as well, except where there is no log.
    const QStringList expected = state == QLatin1String("closed in write-ahead mode")
                                     ? QStringList{QStringLiteral("in the file")}
                                     : QStringList{QStringLiteral("in the file"), QStringLiteral("in the log")};
    if (lockedFolder)
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    // Snapshot of the folder just before the read, with the log and index the other process left.
    auto before = snapshot(folder);
    // The index of a log in use is the other program's, which readers also write to.
    before.remove(QStringLiteral("other.db-shm"));
    {
        // Only locked-folder rows switch user; other rows read as the current user.
        std::optional<AsUnprivilegedUser> user;
        if (lockedFolder) {
            user.emplace();
            if (!user->ok())
                QSKIP("cannot run as an unprivileged user");
        }
        if (reader == QLatin1String("test")) {
            const DataBaseTestResult tested = TestDataBaseReport(path);
            QVERIFY2(tested.kind == DataBase_Own, qPrintable(tested.error.text));
        } else if (reader == QLatin1String("owner check")) {
            // The file is compared with itself, so the result must be a success holding true.
            const auto same = IsSameOwner(path, path);
            QVERIFY2(same && same.value(), qPrintable(same.errorText()));
        } else {
            Library library;
            const auto opened = library.open(path, Library::OpenMode::ReadOnly);
            QVERIFY2(opened, qPrintable(opened.errorText()));
            // Reads the class rows through a read-only library, so rows still in the log must be
            // seen without writing to the folder.
            const auto classes = readClassRows(library);
            QVERIFY2(classes, qPrintable(classes.errorText()));
            QStringList names;
            for (const ClassInfo& info : classes.value())
                names << info.Class_Name;
            QCOMPARE(names, expected);
        }
    }
    auto after = snapshot(folder);
    after.remove(QStringLiteral("other.db-shm"));
    QCOMPARE(after, before);
    // After the read, an index exists only where the other process still holds one; the reader
    // made none where there was none.
    QCOMPARE(QFile::exists(path + QStringLiteral("-shm")), state == QLatin1String("held by another program"));
    // Restores write access so the temporary folder and its files can be removed.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
}

// QTEST_APPLESS_MAIN runs the cases without creating any application object.
QTEST_APPLESS_MAIN(TestSchema)
#include "test_schema.moc"
