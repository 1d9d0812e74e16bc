#include "store/Connection.h"
#include "store/Library.h"
#include "store/Schema.h"
#include "support/library/StoreFixture.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <cstdio>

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

QTEST_GUILESS_MAIN(TestLibraryAtRest)
#include "test_libraryatrest.moc"
