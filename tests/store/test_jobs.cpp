#include "store/Connection.h"
#include "store/Jobs.h"
#include "store/Library.h"
#include "store/Maintenance.h"
#include "support/library/SampleLibrary.h"
#include "support/library/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <limits>
#include <unistd.h>

using namespace store;

// Long jobs: cancelled at any step they leave the database exactly as it was (the search-text rebuild: every
// table but the derived search texts, which it resumes); on a JobRunner they run on a connection of their own
// beside the program's.
class TestJobs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cancelAtStep_data();
    void cancelAtStep();
    void runnerReportsAndFinishes();
    void runnerCancels();
    void runnerCompactsTheProgramsFile();

private:
    QTemporaryDir m_dir;
    QString m_template;
    SampleLibraryInfo m_info;
};

namespace {

// Says stop at its n-th step and at every step after it; counts the steps it was asked about. With
// `orAtEnd` it also stops at a job's own last step (done == total): SQLite's progress calls inside a
// full-text index's own statements may come a few more or fewer from one run to the next.
class CancelAt final : public base::Progress
{
public:
    explicit CancelAt(qint64 n = std::numeric_limits<qint64>::max(), bool orAtEnd = false)
        : m_n(n)
        , m_orAtEnd(orAtEnd)
    {
    }
    bool step(qint64 done, qint64 total) override
    {
        if (m_orAtEnd && total > 0 && done >= total)
            m_n = std::min(m_n, m_steps + 1);
        return ++m_steps < m_n;
    }
    qint64 steps() const { return m_steps; }

private:
    qint64 m_n;
    bool m_orAtEnd;
    qint64 m_steps = 0;
};

QStringList compactLeftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.compact*")}, QDir::Files);
}

// What body searches answer: the hits of terms of one to four characters, in list order.
QString bodySearchResults(Library& library)
{
    QStringList terms{QStringLiteral("e"), QStringLiteral("er"), QStringLiteral("ive"), QStringLiteral("zq")};
    for (const QString& word : sampleEnglishWords().mid(0, 6) + sampleChineseWords().mid(0, 6))
        terms << word << word.left(1) << word.right(2);
    QStringList results;
    for (const QString& term : terms) {
        SearchCriteria criteria;
        criteria.text = term;
        criteria.inTitle = false;
        criteria.inContent = true;
        const auto hits = library.findHits(criteria);
        QStringList ids;
        for (const DocumentId& id : hits.valueOr({}))
            ids << id.text();
        results << term + QLatin1Char(':') + (hits ? ids.join(QLatin1Char(',')) : hits.errorText());
    }
    return results.join(QLatin1Char('\n'));
}

} // namespace

void TestJobs::initTestCase()
{
    SampleLibraryOptions options;
    options.documents = 450;
    options.bigClasses = 2;
    options.smallClassesPerBig = 2;
    options.largeClassDocuments = 250; // more than one batch of a category delete
    options.attachments = 40;
    options.bodyMinBytes = 200;
    options.bodyMaxBytes = 2000;
    options.attachmentMaxBytes = 4096;
    m_template = m_dir.filePath(QStringLiteral("template.db"));
    QString error;
    QVERIFY2(buildSampleLibrary(m_template, options, &m_info, &error), qPrintable(error));
}

void TestJobs::cleanup()
{
    MainConnection::close();
}

void TestJobs::cancelAtStep_data()
{
    QTest::addColumn<QString>("job");
    for (const char* job : {"rebuild search texts", "clean", "delete big class", "delete small class", "compact",
                            "compact with stale index entries", "compact a file of two names", "body scan"})
        QTest::newRow(job) << QString::fromLatin1(job);
}

void TestJobs::cancelAtStep()
{
    QFETCH(QString, job);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ravelo.db"));
    QVERIFY(QFile::copy(m_template, path));
    if (job == QLatin1String("compact a file of two names")) // both names keep it
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("other.db")).constData()) ==
                0);
    QVERIFY(MainConnection::open(path));
    Library& library = MainConnection::library();
    if (job.startsWith(QLatin1String("rebuild")))
        QVERIFY(StoreFixture::exec(QStringLiteral("DELETE FROM Code_Text")));
    if (job == QLatin1String("clean"))
        QVERIFY(StoreFixture::exec(
            QStringLiteral("DELETE FROM Class_Info WHERE Class_ID = %1").arg(m_info.classIds.last().value())));
    if (job.contains(QLatin1String("stale")))
        QVERIFY(library.delSmallClass(m_info.smallClassIds.last()));

    // Batches of a few documents, so that a cancel half way leaves some done.
    constexpr qint64 kRebuildBatchBytes = 16 * 1024;
    const bool derived = job.startsWith(QLatin1String("rebuild"));
    auto run = [&](base::Progress& progress) -> StoreStatus {
        if (derived)
            return library.rebuildSearchTexts(progress, kRebuildBatchBytes);
        if (job == QLatin1String("clean"))
            return library.cleanData(progress);
        if (job == QLatin1String("delete big class")) {
            const auto deleted = library.delClass(m_info.classIds.first(), progress);
            return deleted ? StoreStatus() : StoreStatus(deleted.error());
        }
        if (job == QLatin1String("delete small class"))
            return library.delSmallClass(m_info.smallClassIds.first(), progress);
        if (job.startsWith(QLatin1String("compact")))
            return library.compact(progress);
        // An exact body search reads every body.
        SearchCriteria criteria;
        criteria.text = QStringLiteral("er");
        criteria.inContent = true;
        criteria.like = false;
        const auto found = library.fillFindList(criteria, 1, 46, progress);
        return found ? StoreStatus() : StoreStatus(found.error());
    };

    const QString before = StoreFixture::dump();
    // The search texts are derived from the documents: a cancelled rebuild keeps the batches it finished,
    // and the user's tables stay as they were.
    const QString userBefore = derived ? StoreFixture::userDump() : before;
    // A full run, inside a transaction of the test's that is then rolled back, counts the steps; what an
    // uncancelled rebuild answers is kept for the resumed one.
    // A compaction cannot run in a transaction: it is counted up to its last step, where a cancel still leaves
    // the file as it was.
    const bool compacts = job.startsWith(QLatin1String("compact"));
    CancelAt counter(std::numeric_limits<qint64>::max(), compacts);
    QString texts;
    QString results;
    {
        std::optional<Transaction> transaction;
        if (!compacts)
            transaction.emplace(library.transaction().value());
        const StoreStatus done = run(counter);
        if (compacts)
            QCOMPARE(done.kind(), StoreErrorKind::Cancelled);
        else
            QVERIFY2(done, qPrintable(done.errorText()));
        if (!compacts && !job.startsWith(QLatin1String("body")))
            QVERIFY(StoreFixture::dump() != before);
        if (derived) {
            QCOMPARE(library.searchTextsComplete().value(), true);
            texts = StoreFixture::searchTextDump();
            results = bodySearchResults(library);
        }
    }
    QCOMPARE(StoreFixture::dump(), before);
    QVERIFY2(counter.steps() >= 3, qPrintable(QString::number(counter.steps())));

    for (const qint64 n : {qint64(1), qint64(2), counter.steps() / 2, counter.steps()}) {
        CancelAt cancel(n, n == counter.steps());
        const StoreStatus cancelled = run(cancel);
        QVERIFY2(!cancelled, qPrintable(QStringLiteral("step %1 of %2").arg(n).arg(counter.steps())));
        QCOMPARE(cancelled.kind(), StoreErrorKind::Cancelled);
        QVERIFY(!library.inTransaction());
        QCOMPARE(derived ? StoreFixture::userDump() : StoreFixture::dump(), userBefore);
        QVERIFY(compactLeftovers(dir.path()).isEmpty());
        if (derived)
            QCOMPARE(library.searchTextsComplete().value(), false);
    }
    if (derived) {
        // Half way through, some batches were kept.
        QVERIFY(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text")) > 0);
        // The next rebuild goes on from there and answers as the uncancelled one did.
        QVERIFY(library.rebuildSearchTexts(base::NoProgress::instance(), kRebuildBatchBytes));
        QCOMPARE(library.searchTextsComplete().value(), true);
        QCOMPARE(StoreFixture::searchTextDump(), texts);
        QCOMPARE(bodySearchResults(library), results);
        QCOMPARE(StoreFixture::userDump(), userBefore);
        for (const char* index : {"Code_Text_Fts", "Code_Text_Short"})
            QVERIFY(StoreFixture::exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(index)));
    }
    QCOMPARE(StoreFixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestJobs::runnerReportsAndFinishes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ravelo.db"));
    QVERIFY(QFile::copy(m_template, path));
    QVERIFY(MainConnection::open(path));
    QVERIFY(StoreFixture::exec(QStringLiteral("DELETE FROM Code_Text")));
    QCOMPARE(MainConnection::library().searchTextsComplete().value(), false);

    JobRunner runner;
    QSignalSpy progressed(&runner, &JobRunner::progressed);
    QSignalSpy finished(&runner, &JobRunner::finished);
    QVERIFY(runner.start(path, rebuildSearchTextsJob()));
    QVERIFY(runner.isRunning());
    QVERIFY(!runner.start(path, cleanDataJob())); // one job at a time
    // The program's connection reads beside the job.
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info")), m_info.documents);
    QVERIFY(finished.wait(30000));
    QVERIFY2(runner.result(), qPrintable(runner.result().errorText()));
    QVERIFY(!runner.isRunning());
    QVERIFY(!progressed.isEmpty());
    QCOMPARE(progressed.last().at(0).toLongLong(), m_info.documents);
    QCOMPARE(progressed.last().at(1).toLongLong(), m_info.documents);
    QCOMPARE(MainConnection::library().searchTextsComplete().value(), true);

    // A job that finds nothing to do succeeds as well, and the values of a job reach the caller.
    auto changed = std::make_shared<QList<SmallClassCaption>>();
    QVERIFY(runner.start(path, delClassJob(m_info.classIds.first(), changed)));
    QVERIFY(finished.wait(30000));
    QVERIFY2(runner.result(), qPrintable(runner.result().errorText()));
    QCOMPARE(MainConnection::library().classNames()->size(), m_info.classIds.size() - 1);
}

void TestJobs::runnerCancels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ravelo.db"));
    QVERIFY(QFile::copy(m_template, path));
    QVERIFY(MainConnection::open(path));
    const QString before = StoreFixture::dump();

    JobRunner runner;
    QSignalSpy finished(&runner, &JobRunner::finished);
    // The job asks its runner to stop half way, as a Cancel button would from the window's thread.
    LongJob job = delSmallClassJob(m_info.smallClassIds.first());
    LongJob stopping{[&runner, run = job.run](Library& library, base::Progress& progress) {
                         class Stopper final : public base::Progress
                         {
                         public:
                             Stopper(JobRunner& runner, base::Progress& inner)
                                 : m_runner(runner)
                                 , m_inner(inner)
                             {
                             }
                             bool step(qint64 done, qint64 total) override
                             {
                                 if (done > 0)
                                     m_runner.cancel();
                                 return m_inner.step(done, total);
                             }

                         private:
                             JobRunner& m_runner;
                             base::Progress& m_inner;
                         } stopper(runner, progress);
                         return run(library, stopper);
                     },
                     {},
                     {}};
    QVERIFY(runner.start(path, stopping));
    QVERIFY(finished.wait(30000));
    QCOMPARE(runner.result().kind(), StoreErrorKind::Cancelled);
    QCOMPARE(StoreFixture::dump(), before);
}

void TestJobs::runnerCompactsTheProgramsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ravelo.db"));
    QVERIFY(QFile::copy(m_template, path));
    QVERIFY(MainConnection::open(path));
    QVERIFY(MainConnection::library().delSmallClass(m_info.smallClassIds.first()));
    const QString before = StoreFixture::dump();
    const qint64 sizeBefore = QFileInfo(path).size();

    JobRunner runner;
    QSignalSpy finished(&runner, &JobRunner::finished);
    QVERIFY(runner.start(path, compactionJob()));
    QVERIFY(finished.wait(30000));
    QVERIFY2(runner.result(), qPrintable(runner.result().errorText()));
    QVERIFY(MainConnection::isOpen());
    QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Text_Stale")), 0);
    // Everything but the index entries that compaction drops.
    const QStringList after = StoreFixture::dump().split(QLatin1Char('\n'));
    QStringList expected = before.split(QLatin1Char('\n'));
    expected.erase(
        std::remove_if(expected.begin(), expected.end(),
                       [](const QString& line) { return line.startsWith(QLatin1String("Code_Text_Stale")); }),
        expected.end());
    QCOMPARE(after, expected);
    QVERIFY(QFileInfo(path).size() < sizeBefore);
    QVERIFY(compactLeftovers(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestJobs)
#include "test_jobs.moc"
