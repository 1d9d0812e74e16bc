#include "store/Connection.h"
#include "store/DataBaseTest.h"
#include "store/Library.h"
#include "store/Schema.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/library/StoreFixture.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace store;

// A library at rest is its file alone: what the program saved is in the file, not only in its log, so a copy, a
// backup or a sync of the file takes it whole; and when another program puts another file at the library's name,
// that file, its log included, stays as it came, whatever reads it while the program runs or after it quits.
class TestLibraryAtRest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFileAloneHoldsWhatWasSaved_data();
    void theFileAloneHoldsWhatWasSaved();
    void aWriteOnAJobsConnectionIsFoldedIn();
    void aProgramKilledAtRestLeavesNothingForAnotherFile_data();
    void aProgramKilledAtRestLeavesNothingForAnotherFile();
    void aFoldIsDoneOnlyWhenTheWholeLogIsIn();
    void aWriteWhoseReadBeganBeforeTheEmptyingIsNotFailed();
    void savesRacingTheFoldNeverFail();
};

namespace {

QString driver()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lock_driver");
}

bool waitForLine(QProcess& process, QByteArray* line)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return false;
    }
    *line = process.readLine().trimmed();
    return true;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the statements on `path` as a plain SQLite program that opens it, reads and closes; the first value of the
// last statement's rows.
QString readAsAnotherProgram(const QString& path, const QStringList& statements)
{
    static int serial = 0;
    const QString name = QStringLiteral("outside%1").arg(++serial);
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            for (const QString& statement : statements) {
                if (!q.exec(statement))
                    value = QStringLiteral("error: ") + q.lastError().text();
                else if (q.next())
                    value = q.value(0).toString();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

QString titleIn(const QString& path)
{
    return readAsAnotherProgram(path, {QStringLiteral("SELECT Code_Title FROM Code_Info")});
}

// The file alone, as a copy of it holds it: its log, if it has one, left behind.
QString titleInTheFileAlone(const QString& path, const QString& copy)
{
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    if (!QFile::copy(path, copy))
        return QString();
    return titleIn(copy);
}

// A library of one document, made and closed by this process.
bool makeLibrary(const QString& path)
{
    StoreFixture fixture;
    if (!fixture.ok())
        return false;
    Library& library = StoreFixture::library();
    const auto big = library.addClass(QStringLiteral("Letters"), QString());
    if (!big)
        return false;
    const auto small = library.addSmallClass(big->Class_ID, QStringLiteral("Sent"), QString());
    if (!small || StoreFixture::saveDocument(big->Class_ID, small->SmallClass_ID, QStringLiteral("first"),
                                             QStringLiteral("{\\rtf1 first}"))
                      .isNew())
        return false;
    MainConnection::close();
    return QFile::rename(fixture.path(), path);
}

// Another program's library, in write-ahead or rollback mode; with `logged`, its last change still in its log,
// which comes in a file of its own.
bool makeOtherLibrary(const QString& path, const QString& mode, bool logged)
{
    if (!NewDataBase(path))
        return false;
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        done = db.open() && q.exec(QStringLiteral("PRAGMA journal_mode = ") + mode) &&
               q.exec(QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('Elsewhere')"));
        if (done && logged) {
            // The copies are taken while the change is in the log only, as a sync tool takes them.
            done = q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")) &&
                   q.exec(QStringLiteral("UPDATE Class_Info SET Class_Name = 'Elsewhere, logged'")) &&
                   QFile::copy(path, path + QStringLiteral(".copy")) &&
                   QFile::copy(path + QStringLiteral("-wal"), path + QStringLiteral(".copy-wal"));
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    if (done && logged) {
        QFile::remove(path);
        done = QFile::rename(path + QStringLiteral(".copy"), path) &&
               QFile::rename(path + QStringLiteral(".copy-wal"), path + QStringLiteral(".log"));
    }
    return done;
}

// Writes `bytes` into the file at `path` as cp and rsync --inplace do: the same file, its content replaced.
bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Runs the statements on `path` through a plain connection of its own.
bool runOn(const QString& path, const QStringList& statements)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(path);
        done = db.open();
        QSqlQuery q(db);
        for (const QString& statement : statements)
            done = done && q.exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    return done;
}

// A plain SQLite connection of another program, kept open, that reads in a transaction of its own until it ends.
class OutsideReader
{
public:
    explicit OutsideReader(const QString& path)
        : m_name(QStringLiteral("reader%1").arg(++s_serial))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~OutsideReader()
    {
        end();
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // Begins its read where the log and the file stand now.
    bool begin()
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("SELECT count(*) FROM Class_Info")) && q.next();
    }
    void end() { QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("COMMIT")); }

private:
    static inline int s_serial = 0;
    QString m_name;
};

// The names of the big classes, as the file alone holds them.
QString classesInTheFileAlone(const QString& path, const QString& copy)
{
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return QString();
    return readAsAnotherProgram(copy, {QStringLiteral("SELECT group_concat(Class_Name) FROM "
                                                      "(SELECT Class_Name FROM Class_Info ORDER BY Class_ID)")});
}

// A file of another program's: sound, with a table of its own.
bool makeUnrelatedFile(const QString& path)
{
    QStringList statements{QStringLiteral("CREATE TABLE notes (body TEXT)")};
    for (int i = 0; i < 50; ++i)
        statements << QStringLiteral("INSERT INTO notes VALUES ('%1')").arg(QString(400, QLatin1Char('a' + i % 26)));
    return runOn(path, statements);
}

} // namespace

void TestLibraryAtRest::theFileAloneHoldsWhatWasSaved_data()
{
    QTest::addColumn<QString>("then"); // what a backup or sync tool does once the program has saved
    QTest::addColumn<QString>("mode"); // of the other library it brings, if any
    QTest::newRow("a copy of the file") << "copy"
                                        << "";
    QTest::newRow("a new copy of it renamed over it") << "recopy"
                                                      << "";
    QTest::newRow("another library renamed over it, then read") << "other"
                                                                << "wal";
    QTest::newRow("another library in rollback mode renamed over it, then read") << "other"
                                                                                 << "delete";
    QTest::newRow("another library's log written into its log, that library renamed over it") << "log"
                                                                                              << "wal";
}

void TestLibraryAtRest::theFileAloneHoldsWhatWasSaved()
{
    QFETCH(QString, then);
    QFETCH(QString, mode);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Ravelo.db"));
    const QString copy = folder.filePath(QStringLiteral("copy.db"));
    QVERIFY(makeLibrary(path));
    QProcess program;
    program.start(driver(), {QStringLiteral("hold"), path, QStringLiteral("none")});
    QByteArray line;
    QVERIFY2(waitForLine(program, &line) && line == "ready", program.readAllStandardError().constData());
    program.write("saved before\n");
    QVERIFY(waitForLine(program, &line) && line == "saved");

    // At rest the file alone holds it.
    QTRY_COMPARE_WITH_TIMEOUT(titleInTheFileAlone(path, copy), QStringLiteral("saved before"), 60000);

    const QString other = folder.filePath(QStringLiteral("other.db"));
    QByteArray otherBytes;
    QByteArray otherLog;
    if (then == QLatin1String("recopy")) {
        QVERIFY(renameOver(copy, path));
    } else if (then == QLatin1String("other") || then == QLatin1String("log")) {
        const bool logged = then == QLatin1String("log");
        QVERIFY(makeOtherLibrary(other, mode, logged));
        otherBytes = bytesOf(other);
        if (logged) {
            otherLog = bytesOf(other + QStringLiteral(".log"));
            QVERIFY(!otherLog.isEmpty());
            // On a slow disk the program leaves its library in rollback mode until a worker has switched it: then
            // there is no log of its own to write into.
            if (!QTest::qWaitFor([&] { return QFileInfo::exists(path + QStringLiteral("-wal")); }, 10000))
                QSKIP("the program is still in rollback mode: it has no log to write another into");
            QVERIFY(writeInPlace(path + QStringLiteral("-wal"), otherLog));
        }
        QVERIFY(renameOver(other, path));
    }
    if (then != QLatin1String("copy")) {
        // The program refuses to write into a file nobody finds any more.
        program.write("saved after\n");
        QVERIFY(waitForLine(program, &line));
        QVERIFY2(line.startsWith("= error"), line.constData());
    }
    if (then == QLatin1String("other")) {
        // Another program reads the file at the name while ours runs, and closes it.
        QCOMPARE(readAsAnotherProgram(path, {QStringLiteral("PRAGMA integrity_check")}), QStringLiteral("ok"));
        QCOMPARE(bytesOf(path), otherBytes);
    }

    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);

    if (then == QLatin1String("copy") || then == QLatin1String("recopy")) {
        QCOMPARE(titleIn(path), QStringLiteral("saved before"));
        return;
    }
    // The other library is as it came, its log too, and reads whole, its last change included.
    QCOMPARE(bytesOf(path), otherBytes);
    if (!otherLog.isEmpty())
        QCOMPARE(bytesOf(path + QStringLiteral("-wal")), otherLog);
    QCOMPARE(readAsAnotherProgram(path, {QStringLiteral("PRAGMA integrity_check")}), QStringLiteral("ok"));
    QCOMPARE(readAsAnotherProgram(path, {QStringLiteral("SELECT Class_Name FROM Class_Info")}),
             then == QLatin1String("log") ? QStringLiteral("Elsewhere, logged") : QStringLiteral("Elsewhere"));
    QCOMPARE(readAsAnotherProgram(path, {QStringLiteral("SELECT count(*) FROM Code_Info")}), QStringLiteral("0"));
}

// A long job writes on a connection of its own; the program's folds what it wrote in.
void TestLibraryAtRest::aWriteOnAJobsConnectionIsFoldedIn()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::journalMode(), QStringLiteral("wal"), 30000);
    Library job;
    QVERIFY(job.open(fixture.path(), Library::OpenMode::Worker));
    QVERIFY(job.addClass(QStringLiteral("Written by a job"), QString()));
    job.close();
    const QString copy = fixture.dir() + QStringLiteral("/copy.db");
    const QStringList names{QStringLiteral("SELECT group_concat(Class_Name) FROM Class_Info")};
    QTRY_COMPARE_WITH_TIMEOUT(
        (QFile::remove(copy), QFile::copy(fixture.path(), copy), readAsAnotherProgram(copy, names)),
        QStringLiteral("Written by a job"), 60000);
    QVERIFY(StoreFixture::library().waitForLogFolded(60000));
}

void TestLibraryAtRest::aProgramKilledAtRestLeavesNothingForAnotherFile_data()
{
    QTest::addColumn<bool>("save");     // else the start's own writes only: an older library gets its id mark
    QTest::addColumn<QString>("other"); // what a sync tool then puts at the name
    QTest::newRow("after a save, another library") << true << "library";
    QTest::newRow("after a start that saved nothing, another library") << false << "library";
    QTest::newRow("after a save, a file of another program") << true << "unrelated";
}

// The program is killed at rest (a crash, a power cut, a session ended), and a sync tool renames another file over
// the library, our log and its index left beside it: whatever reads that file next, a plain SQLite program or the
// program's next start, reads it as it came.
void TestLibraryAtRest::aProgramKilledAtRestLeavesNothingForAnotherFile()
{
    QFETCH(bool, save);
    QFETCH(QString, other);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Ravelo.db"));
    QVERIFY(makeLibrary(path));
    // In write-ahead mode already, as the program leaves a library it was killed on: its start writes into the log.
    QStringList older{QStringLiteral("PRAGMA journal_mode = WAL")};
    if (!save)
        older << QStringLiteral("DROP TABLE Code_ID_Issued");
    QVERIFY(runOn(path, older));
    QProcess program;
    program.start(driver(), {QStringLiteral("hold"), path, QStringLiteral("none")});
    QByteArray line;
    QVERIFY2(waitForLine(program, &line) && line == "ready", program.readAllStandardError().constData());
    if (save) {
        program.write("saved before the kill\n");
        QVERIFY(waitForLine(program, &line) && line == "saved");
    }
    program.write("?\n");
    QVERIFY(waitForLine(program, &line));
    QCOMPARE(line, QByteArray("at rest"));
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished(30000));

    const QString incoming = folder.filePath(QStringLiteral(".incoming"));
    QVERIFY(other == QLatin1String("library") ? makeOtherLibrary(incoming, QStringLiteral("delete"), false)
                                              : makeUnrelatedFile(incoming));
    const QByteArray bytes = bytesOf(incoming);
    QVERIFY(renameOver(incoming, path));

    // A plain SQLite program reads it first, and changes nothing.
    QCOMPARE(readAsAnotherProgram(path, {QStringLiteral("PRAGMA integrity_check")}), QStringLiteral("ok"));
    QCOMPARE(bytesOf(path), bytes);
    const QStringList contents = other == QLatin1String("library")
                                     ? QStringList{QStringLiteral("SELECT group_concat(Class_Name) FROM Class_Info"),
                                                   QStringLiteral("SELECT count(*) FROM Code_Info")}
                                     : QStringList{QStringLiteral("SELECT count(*) FROM notes")};
    const QString expected = other == QLatin1String("library") ? QStringLiteral("Elsewhere|0") : QStringLiteral("50");
    const auto read = [&] {
        QStringList values;
        for (const QString& statement : contents)
            values << readAsAnotherProgram(path, {statement});
        return values.join(QLatin1Char('|'));
    };
    QCOMPARE(read(), expected);

    // Then the program's next start: a library of another computer is opened as it is, another file is not ours.
    if (other == QLatin1String("library")) {
        QProcess next;
        next.start(driver(), {QStringLiteral("visit"), path});
        QVERIFY(next.waitForFinished(30000));
        QVERIFY2(next.exitCode() == 0, next.readAllStandardError().constData());
    } else {
        const DataBaseTestResult tested = TestDataBaseFindings(path);
        QCOMPARE(tested.kind, DataBase_Invalid);
        QVERIFY2(tested.error.kind == StoreErrorKind::MissingTable, qPrintable(tested.error.text));
        QCOMPARE(bytesOf(path), bytes);
    }
    QCOMPARE(readAsAnotherProgram(path, {QStringLiteral("PRAGMA integrity_check")}), QStringLiteral("ok"));
    QCOMPARE(read(), expected);
}

// Another program reads on a part of the log: the fold is done (the log empty) only once that reader has moved on and
// the rest is in too.
void TestLibraryAtRest::aFoldIsDoneOnlyWhenTheWholeLogIsIn()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QTRY_COMPARE(StoreFixture::journalMode(), QStringLiteral("wal"));
    Library& library = StoreFixture::library();
    const QString copy = fixture.dir() + QStringLiteral("/copy.db");
    QVERIFY(library.addClass(QStringLiteral("Before"), QString()));
    QVERIFY(library.waitForLogFolded(10000));
    // One reads the file alone, which keeps anything new from going into it; another then reads with the log.
    OutsideReader onTheFile(fixture.path());
    QVERIFY(onTheFile.begin());
    QVERIFY(library.addClass(QStringLiteral("Held"), QString()));
    OutsideReader onTheLog(fixture.path());
    QVERIFY(onTheLog.begin());
    onTheFile.end();
    QVERIFY(library.addClass(QStringLiteral("After"), QString()));

    // The part before that read can go in, the rest not: the fold is not done, and the log stays. Which pages of the
    // part go into the file is SQLite's affair (a page written again after it waits with its later version).
    QVERIFY(!library.waitForLogFolded(1000));
    QVERIFY(QFileInfo(fixture.path() + QStringLiteral("-wal")).size() > 0);

    onTheLog.end();
    QVERIFY(library.waitForLogFolded(10000));
    QCOMPARE(classesInTheFileAlone(fixture.path(), copy), QStringLiteral("Before,Held,After"));
    QCOMPARE(QFileInfo(fixture.path() + QStringLiteral("-wal")).size(), 0);
}

// A connection of ours begins to read while the log is folded in but still kept by a reader on it, and writes after
// that reader has gone: the log is not emptied under its read, so its write goes in, and the log is emptied after.
void TestLibraryAtRest::aWriteWhoseReadBeganBeforeTheEmptyingIsNotFailed()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QTRY_COMPARE(StoreFixture::journalMode(), QStringLiteral("wal"));
    Library& library = StoreFixture::library();
    const QString copy = fixture.dir() + QStringLiteral("/copy.db");
    QVERIFY(library.addClass(QStringLiteral("Before"), QString()));
    QVERIFY(library.waitForLogFolded(10000));
    OutsideReader onTheFile(fixture.path());
    QVERIFY(onTheFile.begin());
    QVERIFY(library.addClass(QStringLiteral("Saved"), QString()));
    OutsideReader onTheLog(fixture.path());
    QVERIFY(onTheLog.begin());
    onTheFile.end();
    // Folded in, and kept from being emptied by the reader on the log.
    QTRY_COMPARE_WITH_TIMEOUT(classesInTheFileAlone(fixture.path(), copy), QStringLiteral("Before,Saved"), 30000);
    QVERIFY(!library.waitForLogFolded(1000));
    auto opened = ScopedConnection::open(fixture.path(), ScopedConnection::Access::ReadWrite);
    QVERIFY(opened);
    std::unique_ptr<ScopedConnection> ours = std::move(opened.value());
    QSqlQuery q(ours->database());
    QVERIFY(q.exec(QStringLiteral("BEGIN")));
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Class_Info")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    q.finish();
    onTheLog.end();
    // The fold's time to empty the log, had it not waited for the read of ours.
    library.waitForLogFolded(1000);

    const bool written = q.exec(QStringLiteral("UPDATE Class_Info SET Class_Name = 'Renamed' WHERE "
                                               "Class_Name = 'Before'"));
    QVERIFY2(written, qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(QStringLiteral("COMMIT")), qPrintable(q.lastError().text()));
    q.finish();
    QVERIFY(library.waitForLogFolded(10000));
    QCOMPARE(classesInTheFileAlone(fixture.path(), copy), QStringLiteral("Renamed,Saved"));
    QCOMPARE(QFileInfo(fixture.path() + QStringLiteral("-wal")).size(), 0);
}

// Saves on the program's connection and on a job's, one after another, while the log is folded and emptied after
// each and a reader of ours reads all along: none fails, and at rest the file alone holds them all.
void TestLibraryAtRest::savesRacingTheFoldNeverFail()
{
    StoreFixture fixture;
    QVERIFY(fixture.ok());
    QTRY_COMPARE(StoreFixture::journalMode(), QStringLiteral("wal"));
    Library& library = StoreFixture::library();
    const auto letters = library.addClass(QStringLiteral("Letters"), QString());
    QVERIFY(letters);
    const auto sent = library.addSmallClass(letters->Class_ID, QStringLiteral("Sent"), QString());
    QVERIFY(sent);
    constexpr int kSaves = 150;
    const QString path = fixture.path();
    std::atomic_bool done{false};
    QStringList failures;
    std::mutex failed;
    const auto fail = [&](const QString& why) {
        const std::lock_guard lock(failed);
        failures << why;
    };
    std::thread reader([&] {
        auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadOnly);
        if (!connection)
            return fail(connection.errorText());
        QSqlQuery q(connection.value()->database());
        while (!done) {
            if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SELECT count(*) FROM Code_Info")) ||
                !q.next())
                fail(QStringLiteral("read: ") + q.lastError().text());
            q.finish();
            q.exec(QStringLiteral("COMMIT"));
        }
    });
    std::thread job([&] {
        Library jobs;
        if (auto opened = jobs.open(path, Library::OpenMode::Worker); !opened)
            return fail(opened.errorText());
        for (int i = 0; i < kSaves; ++i) {
            auto transaction = jobs.transaction();
            if (!transaction)
                return fail(QStringLiteral("job: ") + transaction.errorText());
            if (auto added = jobs.addClass(QStringLiteral("Job %1").arg(i), QString()); !added)
                return fail(QStringLiteral("job: ") + added.errorText());
            if (auto committed = transaction->commit(); !committed)
                return fail(QStringLiteral("job: ") + committed.errorText());
        }
    });
    DocumentId id;
    for (int i = 0; i < kSaves; ++i) {
        SaveRequest request;
        request.classId = letters->Class_ID;
        request.smallClassId = sent->SmallClass_ID;
        request.codeId = id;
        request.title = QStringLiteral("Save %1").arg(i);
        request.body = QStringLiteral("{\\rtf1 save %1}").arg(i).toUtf8();
        request.bodyChanged = true;
        const auto saved = library.addCodeContent(request);
        if (!saved) {
            fail(QStringLiteral("save: ") + saved.errorText());
            break;
        }
        if (id.isNew())
            id = saved->codeId;
    }
    job.join();
    done = true;
    reader.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

    QVERIFY(library.waitForLogFolded(30000));
    QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    const QString copy = fixture.dir() + QStringLiteral("/copy.db");
    QVERIFY(QFile::copy(path, copy));
    QCOMPARE(readAsAnotherProgram(copy, {QStringLiteral("SELECT Code_Title FROM Code_Info")}),
             QStringLiteral("Save %1").arg(kSaves - 1));
    QCOMPARE(readAsAnotherProgram(copy, {QStringLiteral("SELECT count(*) FROM Class_Info WHERE Class_Name LIKE "
                                                        "'Job %'")}),
             QString::number(kSaves));
}

QTEST_GUILESS_MAIN(TestLibraryAtRest)
#include "test_libraryatrest.moc"
