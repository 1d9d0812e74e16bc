#include "store/Connection.h"
#include "store/JobRunner.h"
#include "store/Library.h"
#include "store/Maintenance.h"
#include "store/Schema.h"
#include "store/sqlite/ScopedConnection.h"
#include "support/library/HeldWork.h"
#include "support/library/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace store;

// A compaction while other processes have the library open: a plain SQLite connection of another program
// opened before ours and idle across the compaction, a second start of the program saving through the store
// while the compacted copy is written. Whatever they wrote before, during or after the compaction is in the
// file afterwards, and the file stays sound for all of them.
class TestCompactionBesideOthers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anIdleConnectionOpenedBeforeKeepsASoundFile_data();
    void anIdleConnectionOpenedBeforeKeepsASoundFile();
    void savesOfAnotherProcessDuringTheCopyAreKept_data();
    void savesOfAnotherProcessDuringTheCopyAreKept();
    void anotherProgramThatKeepsTheFileMakesItRefuse_data();
    void anotherProgramThatKeepsTheFileMakesItRefuse();
    void aSaveOfASecondStartWhileThePagesGoBackIsToldOfTheCompaction();
    void aCopyWhoseNameIsTakenIsNeverPutBack();
    void theProgramsOwnCountIsNoOtherProgram();
    void aSaveDuringTheCopyOfAFileStillInRollbackModeGoesIn();
    void aLockFileTakenAsItIsReplacedKeepsItsHolderAlone();
};

namespace {

QString driver()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lock_driver");
}

// Documents with large bodies, most of them deleted again, so that the compacted file lays its pages out
// anew; the first one is the one the other processes change. Enough of them are kept for the copy to take
// many steps.
bool fillAndThin()
{
    Library& library = StoreFixture::library();
    const auto big = library.addClass(QStringLiteral("Letters"), QString());
    const auto small = big ? library.addSmallClass(big->Class_ID, QStringLiteral("Sent"), QString())
                           : StoreResult<SmallClassInfo>(big.error());
    if (!small)
        return false;
    for (int i = 0; i < 400; ++i) {
        const QString body = QStringLiteral("{\\rtf1 river lantern %1 %2}").arg(i).arg(QString(4000, QLatin1Char('x')));
        if (StoreFixture::saveDocument(big->Class_ID, small->SmallClass_ID, QStringLiteral("d%1").arg(i), body).isNew())
            return false;
    }
    return StoreFixture::exec(QStringLiteral("DELETE FROM Code_Info WHERE rowid % 4 = 2"));
}

const QString FirstTitle = QStringLiteral("SELECT Code_Title FROM Code_Info ORDER BY Code_ID LIMIT 1");

// The other program's SQLite shell: one line of SQL in, its rows and "= ok" or "= error: ..." out.
class OutsideShell
{
public:
    bool start(const QString& path)
    {
        m_process.start(driver(), {QStringLiteral("shell"), path});
        return m_process.waitForStarted(30000);
    }
    // The rows, then "= ok" or the error, joined by new lines.
    QString run(const QString& sql)
    {
        m_process.write(sql.toUtf8() + '\n');
        QStringList lines;
        while (lines.isEmpty() || !lines.last().startsWith(u"= ")) {
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(30000))
                    return lines.join(u'\n') + QStringLiteral("\n(no answer)");
            }
            lines << QString::fromUtf8(m_process.readLine()).trimmed();
        }
        return lines.join(u'\n');
    }
    bool quit()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(30000) && m_process.exitCode() == 0;
    }
    ~OutsideShell()
    {
        if (m_process.state() != QProcess::NotRunning && !quit())
            m_process.kill();
    }

private:
    QProcess m_process;
};

// A second start of the program: saves the title of the first document for each line it is given.
class SecondStart
{
public:
    bool start(const QString& path)
    {
        m_process.start(driver(), {QStringLiteral("hold"), path, QStringLiteral("none")});
        return readLine() == "ready";
    }
    bool save(const QString& title) { return saveAnswer(title) == "saved"; }
    // "saved", or "= error " and why not.
    QByteArray saveAnswer(const QString& title)
    {
        m_process.write(title.toUtf8() + '\n');
        return readLine();
    }
    // The program is ended as a person ends it.
    bool quit()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(30000) && m_process.exitCode() == 0;
    }
    QByteArray errors() { return m_process.readAllStandardError(); }
    // As a crash or a power cut would end it: whatever it saved must be in the file.
    ~SecondStart()
    {
        if (m_process.state() != QProcess::NotRunning)
            ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
    }

private:
    QByteArray readLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return QByteArray();
        }
        return m_process.readLine().trimmed();
    }
    QProcess m_process;
};

// Runs `action` once, at the compaction's second step after its copy's file has appeared: while the copy is
// being written (the first such step comes before the copy begins to read the library). Whether it was still
// in the copy's part of the job (the first half, before the copy's pages go back into the file) is kept.
class DuringTheCopy final : public base::Progress
{
public:
    DuringTheCopy(QString copy, std::function<void()> action)
        : m_copy(std::move(copy))
        , m_action(std::move(action))
    {
    }
    bool step(qint64 done, qint64 total) override
    {
        if (!m_done && QFile::exists(m_copy) && ++m_seen == 2) {
            m_done = true;
            m_inTheCopy = done < total / 2;
            m_action();
        }
        return true;
    }
    bool done() const { return m_done; }
    bool inTheCopy() const { return m_inTheCopy; }

private:
    QString m_copy;
    std::function<void()> m_action;
    int m_seen = 0;
    bool m_done = false;
    bool m_inTheCopy = false;
};

// The file as a new connection finds it.
QString freshValue(const QString& path, const QString& sql)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fresh"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            value = q.exec(sql) && q.next() ? q.value(0).toString() : q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fresh"));
    return value;
}

} // namespace

void TestCompactionBesideOthers::anIdleConnectionOpenedBeforeKeepsASoundFile_data()
{
    QTest::addColumn<bool>("programEnds"); // before the other program writes
    QTest::newRow("the program still running") << false;
    QTest::newRow("the program ended") << true;
}

void TestCompactionBesideOthers::anIdleConnectionOpenedBeforeKeepsASoundFile()
{
    QFETCH(bool, programEnds);
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillAndThin());
    MainConnection::close();

    // The other program opens the library while ours is not running, reads, and stays open.
    OutsideShell shell;
    QVERIFY(shell.start(fixture.path()));
    QCOMPARE(shell.run(QStringLiteral("SELECT count(*) FROM Code_Info")), QStringLiteral("300\n= ok"));

    QVERIFY(MainConnection::open(fixture.path()));
    const qint64 sizeBefore = QFileInfo(fixture.path()).size();
    const StoreStatus compacted = CompactDataFile(fixture.path());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    if (programEnds)
        MainConnection::close();

    QCOMPARE(shell.run(QStringLiteral("SELECT count(*) FROM Code_Info")), QStringLiteral("300\n= ok"));
    QCOMPARE(shell.run(QStringLiteral("UPDATE Code_Info SET Code_Title = 'changed outside' WHERE Code_Title = 'd0'; "
                                      "SELECT changes()")),
             QStringLiteral("1\n= ok"));
    QCOMPARE(shell.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok\n= ok"));

    if (programEnds)
        QVERIFY(MainConnection::open(fixture.path()));
    QCOMPARE(StoreFixture::value(FirstTitle).toString(), QStringLiteral("changed outside"));
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(freshValue(fixture.path(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), 300);
    MainConnection::close();
    QVERIFY(QFileInfo(fixture.path()).size() < sizeBefore);
}

void TestCompactionBesideOthers::savesOfAnotherProcessDuringTheCopyAreKept_data()
{
    QTest::addColumn<bool>("secondStart"); // else another program's SQLite shell
    QTest::addColumn<bool>("endsAfterwards");
    QTest::newRow("another program's UPDATE, then it ends") << false << true;
    QTest::newRow("another program's UPDATE, it stays open") << false << false;
    QTest::newRow("a second start of the program saving, then it ends") << true << true;
    QTest::newRow("a second start of the program saving, it stays open") << true << false;
}

void TestCompactionBesideOthers::savesOfAnotherProcessDuringTheCopyAreKept()
{
    QFETCH(bool, secondStart);
    QFETCH(bool, endsAfterwards);
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillAndThin());

    OutsideShell shell;
    SecondStart second;
    if (secondStart)
        QVERIFY2(second.start(fixture.path()), second.errors().constData());
    else
        QVERIFY(shell.start(fixture.path()));
    auto save = [&](const QString& title) {
        if (secondStart)
            return second.save(title);
        return shell.run(QStringLiteral("UPDATE Code_Info SET Code_Title = '%1' WHERE Code_ID = (SELECT min(Code_ID) "
                                        "FROM Code_Info)")
                             .arg(title)) == QLatin1String("= ok");
    };
    QVERIFY(save(QStringLiteral("before the compaction")));

    bool savedDuring = false;
    DuringTheCopy during(fixture.path() + QStringLiteral(".compact"), [&] {
        savedDuring = save(QStringLiteral("during the copy"));
        if (endsAfterwards)
            savedDuring = savedDuring && (secondStart ? second.quit() : shell.quit());
    });
    const StoreStatus compacted = CompactDataFile(fixture.path(), during);
    QVERIFY(during.done() && during.inTheCopy());
    QVERIFY2(savedDuring, second.errors().constData());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QCOMPARE(StoreFixture::value(FirstTitle).toString(), QStringLiteral("during the copy"));
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    if (endsAfterwards)
        return;

    QVERIFY(save(QStringLiteral("after the compaction")));
    QCOMPARE(StoreFixture::value(FirstTitle).toString(), QStringLiteral("after the compaction"));
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(freshValue(fixture.path(), FirstTitle), QStringLiteral("after the compaction"));
}

void TestCompactionBesideOthers::anotherProgramThatKeepsTheFileMakesItRefuse_data()
{
    // "running": the program has the library open in write-ahead mode; "in rollback mode": open, but not yet
    // switched; "ended": closed, the file in rollback mode.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("held"); // what the other program began and keeps open
    QTest::newRow("a read of a file in rollback mode") << "ended"
                                                       << "BEGIN; SELECT count(*) FROM Code_Info";
    QTest::newRow("a write longer than the compaction waits")
        << "running"
        << "BEGIN IMMEDIATE; UPDATE Code_Info SET Code_Title = 'held' WHERE Code_Title = 'd0'";
    QTest::newRow("an exclusive write of a file in rollback mode")
        << "ended"
        << "BEGIN EXCLUSIVE; UPDATE Code_Info SET Code_Title = 'held' WHERE Code_Title = 'd0'";
    QTest::newRow("an exclusive write while the program has the file in rollback mode")
        << "in rollback mode"
        << "BEGIN EXCLUSIVE; UPDATE Code_Info SET Code_Title = 'held' WHERE Code_Title = 'd0'";
}

// Another program that keeps the file the compaction needs: the compaction says that another program uses
// the library, never that it is done nor SQLite's own "database is locked", and leaves the file and the other
// program's work as they were.
void TestCompactionBesideOthers::anotherProgramThatKeepsTheFileMakesItRefuse()
{
    QFETCH(QString, program);
    QFETCH(QString, held);
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillAndThin());
    const QString before = StoreFixture::dump();
    const HeldFlush flush;
    if (program == QLatin1String("in rollback mode"))
        QVERIFY(flush.reopen(fixture.path()));
    if (program == QLatin1String("ended"))
        MainConnection::close();
    OutsideShell shell;
    QVERIFY(shell.start(fixture.path()));
    if (program != QLatin1String("running"))
        QCOMPARE(shell.run(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete\n= ok"));
    QVERIFY(shell.run(held).endsWith(QLatin1String("= ok")));
    const StoreStatus compacted = CompactDataFile(fixture.path());
    QCOMPARE(compacted.kind(), StoreErrorKind::Busy);
    QVERIFY2(compacted.errorText().contains(QLatin1String("in use by another program")) &&
                 !compacted.errorText().contains(QLatin1String("locked")),
             qPrintable(compacted.errorText()));
    QCOMPARE(shell.run(QStringLiteral("COMMIT")), QStringLiteral("= ok"));
    QCOMPARE(shell.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok\n= ok"));
    if (program == QLatin1String("ended"))
        QVERIFY(MainConnection::open(fixture.path()));
    QCOMPARE(StoreFixture::dump(), held.contains(QLatin1String("UPDATE"))
                                       ? QString(before).replace(QStringLiteral("d0"), QStringLiteral("held"))
                                       : before);
    QVERIFY(QDir(fixture.dir()).entryList({QStringLiteral("*.compact*")}, QDir::Files).isEmpty());
}

// A second start of the program that saves while the compaction puts its pages back waits as long as a save
// waits for any busy file, which is less than the compaction may keep the file: it is told that the library is
// being compacted and that nothing was written, and once the compaction is done the same save goes in.
void TestCompactionBesideOthers::aSaveOfASecondStartWhileThePagesGoBackIsToldOfTheCompaction()
{
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillAndThin());
    SecondStart second;
    QVERIFY2(second.start(fixture.path()), second.errors().constData());
    QVERIFY(second.save(QStringLiteral("before the compaction")));

    QByteArray answer;
    AtTheWriteBack during(fixture.path(), [&] { answer = second.saveAnswer(QStringLiteral("during the compaction")); });
    const StoreStatus compacted = CompactDataFile(fixture.path(), during);
    QVERIFY(during.reached());
    QVERIFY2(answer.startsWith("= error ") && answer.contains("is being compacted") && answer.contains("Try again"),
             answer.constData());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QCOMPARE(StoreFixture::value(FirstTitle).toString(), QStringLiteral("before the compaction"));
    QVERIFY(second.save(QStringLiteral("during the compaction")));
    QCOMPARE(StoreFixture::value(FirstTitle).toString(), QStringLiteral("during the compaction"));
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Another compaction of the library that starts while this one writes its copy again under the write lock (one
// of another account can, when it replaces a lock file that nobody held a moment before) gives the copy's
// name to an empty file of its own, which this one's copy then goes into. What the write-back puts into the
// library is what its own connection reads: never an empty file, nor the placeholder it began with.
void TestCompactionBesideOthers::aCopyWhoseNameIsTakenIsNeverPutBack()
{
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // Free pages to compact away, and no index entries left by deletions: the copy is VACUUM INTO's.
    QVERIFY(StoreFixture::exec(QStringLiteral("CREATE TABLE other_tool (data BLOB)")));
    QVERIFY(StoreFixture::exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO other_tool (data) SELECT randomblob(3000) FROM n")));
    QVERIFY(StoreFixture::exec(QStringLiteral("DELETE FROM other_tool WHERE rowid % 3 = 0")));
    QVERIFY(StoreFixture::exec(QStringLiteral("INSERT INTO Class_Info (Class_Name) VALUES ('Letters')")));
    const QString copy = fixture.path() + QStringLiteral(".compact");
    OutsideShell shell;
    QVERIFY(shell.start(fixture.path()));

    // The other program's commit during the copy has it written again; as that begins, the name is taken.
    struct TakenDuringTheCopyAgain final : base::Progress
    {
        QString copy;
        std::function<bool()> commit;
        qint64 firstTotal = 0;
        int seen = 0;
        bool committed = false;
        bool taken = false;
        bool step(qint64, qint64 total) override
        {
            if (firstTotal == 0)
                firstTotal = total;
            if (!committed && QFile::exists(copy) && ++seen == 2)
                committed = commit();
            if (!taken && total > firstTotal) {
                QFile::remove(copy);
                QFile mine(copy);
                taken = mine.open(QIODevice::WriteOnly | QIODevice::NewOnly);
            }
            return true;
        }
    } during;
    during.copy = copy;
    during.commit = [&] { return shell.run(QStringLiteral("UPDATE Class_Info SET Class_Name = 'Sent'")) == "= ok"; };
    const StoreStatus compacted = CompactDataFile(fixture.path(), during);
    QVERIFY(during.committed);
    QVERIFY(during.taken);
    QVERIFY2(!compacted, "the compaction reported success");
    QCOMPARE(compacted.kind(), StoreErrorKind::File);
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM other_tool")), 2000);
    QCOMPARE(StoreFixture::value(QStringLiteral("SELECT Class_Name FROM Class_Info")).toString(),
             QStringLiteral("Sent"));
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(shell.run(QStringLiteral("SELECT count(*) FROM other_tool")), QStringLiteral("2000\n= ok"));
}

// While the program's file is still in rollback mode, the program's own count reads beside the compaction:
// it is no other program that keeps the file, and it gives way when the compaction needs the file alone.
void TestCompactionBesideOthers::theProgramsOwnCountIsNoOtherProgram()
{
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillAndThin());
    const HeldFlush held;
    QVERIFY(held.reopen(fixture.path()));
    const QString before = StoreFixture::dump();

    JobRunner count;
    QSignalSpy counted(&count, &JobRunner::finished);
    std::atomic_bool reading = false;
    QVERIFY(count.start(fixture.path(), heldCount(reading)));
    QTRY_VERIFY_WITH_TIMEOUT(reading, 30000);
    const StoreStatus compacted = CompactDataFile(fixture.path());
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QVERIFY(counted.wait(30000) || !counted.isEmpty());
    QCOMPARE(count.result().kind(), StoreErrorKind::Cancelled);
    QCOMPARE(StoreFixture::dump(), before);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// While the program's file is still in rollback mode, the compaction's copy is read beside the program's
// saves as in write-ahead mode: a save made while it is written goes in at once, and is in the compacted file.
void TestCompactionBesideOthers::aSaveDuringTheCopyOfAFileStillInRollbackModeGoesIn()
{
    StoreFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    QVERIFY(fillAndThin());
    const HeldFlush held;
    QVERIFY(held.reopen(fixture.path()));

    // The compaction's job, held while it writes its copy.
    struct HeldInTheCopy final : base::Progress
    {
        QString copy;
        std::mutex mutex;
        std::condition_variable changed;
        int seen = 0;
        bool reached = false;
        bool released = false;
        bool step(qint64, qint64) override
        {
            std::unique_lock lock(mutex);
            if (reached || !QFile::exists(copy) || ++seen < 2)
                return true;
            reached = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
            return true;
        }
        void release()
        {
            const std::lock_guard lock(mutex);
            reached = released = true;
            changed.notify_all();
        }
    } during;
    during.copy = fixture.path() + QStringLiteral(".compact");
    StoreStatus compacted;
    std::thread job([&] {
        Library worker;
        compacted = worker.open(fixture.path(), Library::OpenMode::Worker);
        if (compacted)
            compacted = worker.compact(during);
        during.release();
    });
    auto endJob = [&] {
        during.release();
        if (job.joinable())
            job.join();
    };
    const auto endJobAnyway = qScopeGuard(endJob);
    {
        std::unique_lock lock(during.mutex);
        during.changed.wait(lock, [&] { return during.reached; });
    }
    const DocumentId saved = StoreFixture::saveDocument(ClassId(1), SmallClassId(1), QStringLiteral("saved during"),
                                                        QStringLiteral("{\\rtf1 saved during the copy}"));
    QVERIFY(!saved.isNew());
    endJob();
    QVERIFY2(compacted, qPrintable(compacted.errorText()));
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info WHERE Code_Title = 'saved during'")),
             1);
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A lock file of another account that nobody held is replaced by one of the user's; should that account's
// compaction take the old one after it was found free and before the new one took its name, that compaction
// holds a lock file that is gone, and this one must not run beside it.
void TestCompactionBesideOthers::aLockFileTakenAsItIsReplacedKeepsItsHolderAlone()
{
    if (::geteuid() != 0)
        QSKIP("needs root to be another account and to leave its lock file");
    constexpr uid_t kUser = 65534;
    QTemporaryDir top;
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    const QString folder = top.filePath(QStringLiteral("library"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Ravelo.db");
    QVERIFY(NewDataBase(path));
    for (const QString& owned : {folder, path})
        QVERIFY(::chown(QFile::encodeName(owned).constData(), kUser, kUser) == 0);
    // Left by a compaction of root's, killed: for root's eyes only, held by nobody.
    const QString lock = path + QStringLiteral(".compact.lock");
    const QByteArray lockName = QFile::encodeName(lock);
    const int old = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(old >= 0);
    const auto closeOld = qScopeGuard([old] { ::close(old); });

    QProcess user;
    user.start(driver(), {QStringLiteral("compact"), path, QString::number(kUser)});
    QVERIFY(user.waitForStarted(30000));
    auto readLine = [&user] {
        while (!user.canReadLine()) {
            if (!user.waitForReadyRead(30000))
                return QByteArray();
        }
        return user.readLine().trimmed();
    };
    QCOMPARE(readLine(), QByteArray("renaming"));
    // Root's compaction takes the old lock file, as it takes one: locked, and still under its name.
    struct stat opened = {};
    struct stat named = {};
    QVERIFY(::flock(old, LOCK_EX | LOCK_NB) == 0);
    QVERIFY(::fstat(old, &opened) == 0 && ::stat(lockName.constData(), &named) == 0);
    QCOMPARE(opened.st_ino, named.st_ino);
    user.write("go\n");
    const QByteArray outcome = readLine();
    QVERIFY(user.waitForFinished(30000));
    const QByteArray busy = "= error " + QByteArray::number(int(StoreErrorKind::Busy)) + ' ';
    QVERIFY2(outcome.startsWith(busy), outcome.constData());
    QVERIFY2(outcome.contains("being compacted already"), outcome.constData());
}

QTEST_GUILESS_MAIN(TestCompactionBesideOthers)
#include "test_compactionbesideothers.moc"
