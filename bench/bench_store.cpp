#include "Bench.h"
#include "bench_search.h"

#include "store/Categories.h"
#include "store/CategoryTree.h"
#include "store/Connection.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/Jobs.h"
#include "store/Library.h"
#include "store/Lookups.h"
#include "support/library/SampleLibrary.h"
#include "support/library/StoreFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const QString kTerm = QStringLiteral("全文检索");
// Planted with kTerm: the sample words hold no "q", so "q" and "qu" are rare Latin terms.
const QString kLatinTerm = QStringLiteral("Quartz");

SampleLibraryOptions libraryOptions(double size)
{
    SampleLibraryOptions options;
    options.documents = scaled(size, 100000, 200);
    options.bigClasses = int(scaled(size, 50, 2));
    options.smallClassesPerBig = 10;
    options.largeClassDocuments = scaled(size, 10000, 50);
    options.mediumClassDocuments = scaled(size, 1000, 10);
    options.mediumClasses = 3; // one per timed delete
    options.attachments = scaled(size, 10000, 20);
    options.bodyMinBytes = 2 * 1024;
    options.bodyMaxBytes = 20 * 1024;
    options.attachmentMinBytes = 1024;
    options.attachmentMaxBytes = 64 * 1024;
    options.plantedTerm = kTerm + QLatin1Char(' ') + kLatinTerm;
    options.plantEvery = 100;
    options.seed = 20240601;
    return options;
}

// The library is built once per size and kept in the work folder; each run works on a copy.
// What the system holds written but not yet on the disk (all files): a copy just made is mostly that.
double unwrittenCacheMb()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        if (line.startsWith("Dirty:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

bool prepareLibrary(const BenchOptions& bench, QString* runPath, SampleLibraryInfo* info)
{
    const SampleLibraryOptions options = libraryOptions(bench.size);
    const QString base = QDir(bench.workDir).filePath(QStringLiteral("store-%1-q.db").arg(options.documents));
    const QString done = base + QStringLiteral(".done");
    if (!QFile::exists(done)) {
        QFile::remove(base);
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!buildSampleLibrary(base, options, info, &error)) {
            reportLine(QStringLiteral("library build failed: ") + error);
            return false;
        }
        QFile marker(done);
        marker.open(QIODevice::WriteOnly);
        reportLine(QStringLiteral("built %1 documents, %2 attachments in %3 s (%4 MB)")
                       .arg(info->documents)
                       .arg(info->attachments)
                       .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                       .arg(QFileInfo(base).size() / 1048576.0, 0, 'f', 0));
    } else {
        reportLine(QStringLiteral("using the library built earlier: ") + base);
    }
    *runPath = QDir(bench.workDir).filePath(QStringLiteral("store-run.db"));
    QFile::remove(*runPath);
    if (!QFile::copy(base, *runPath)) {
        reportLine(QStringLiteral("cannot copy the library"));
        return false;
    }
    return true;
}

struct JobFigures
{
    double longestStallMs = 0;
    qint64 startLogBytes = 0;    // the write-ahead log beside the file, as the job found it
    qint64 peakLogBytes = 0;     // and at its largest while the job ran
    qint64 peakScratchBytes = 0; // files the job made beside the file

    double seconds = 0;
    qint64 progressReports = 0;
    store::StoreStatus result;
};

// Runs a long job as a window would: on a JobRunner, with this thread's event loop turning. A timer on
// this thread ticks every 10 ms; the longest gap between ticks is the longest time the window would have
// been frozen (the job's last step on this thread, where it has one, included).
JobFigures runWatched(const QString& path, std::optional<store::LongJob> job)
{
    JobFigures figures;
    store::JobRunner runner;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QElapsedTimer sinceTick;
    const QFileInfo file(path);
    // Scratch is what the job adds to the disk: files that were not there when it started, told by their
    // inode, not their name; the library's own log and its index are measured as the log.
    auto inodeOf = [](const QFileInfo& entry) {
        struct stat info = {};
        return ::stat(QFile::encodeName(entry.absoluteFilePath()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    std::set<ino_t> present;
    for (const QFileInfo& entry : file.dir().entryInfoList(QDir::Files))
        present.insert(inodeOf(entry));
    const QStringList logFiles{file.fileName() + QStringLiteral("-wal"), file.fileName() + QStringLiteral("-shm"),
                               file.fileName() + QStringLiteral("-journal")};
    figures.startLogBytes = QFileInfo(path + QStringLiteral("-wal")).size();
    auto measure = [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        figures.peakLogBytes = std::max(figures.peakLogBytes, QFileInfo(path + QStringLiteral("-wal")).size());
        qint64 scratch = 0;
        for (const QFileInfo& entry : file.dir().entryInfoList(QDir::Files)) {
            if (!logFiles.contains(entry.fileName()) && !present.count(inodeOf(entry)))
                scratch += entry.size();
        }
        figures.peakScratchBytes = std::max(figures.peakScratchBytes, scratch);
        sinceTick.restart();
    };
    QObject::connect(&tick, &QTimer::timeout, measure);
    QObject::connect(&runner, &store::JobRunner::progressed, [&](qint64, qint64) { ++figures.progressReports; });
    QObject::connect(&runner, &store::JobRunner::finished, &loop, &QEventLoop::quit);
    QElapsedTimer whole;
    whole.start();
    sinceTick.start();
    tick.start();
    if (!job) {
        // No job: what the machine itself does to the event loop, as a yardstick for the figures below.
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    } else if (!runner.start(path, std::move(*job))) {
        figures.result = store::storeError(store::StoreErrorKind::InvalidArgument, QStringLiteral("not started"));
        return figures;
    }
    loop.exec();
    measure();
    figures.seconds = whole.elapsed() / 1000.0;
    figures.result = runner.result();
    return figures;
}

// Another program writing beside a job: every 50 ms a write transaction on a plain SQLite connection of its own,
// timed from asking for the write lock to having it. It changes nothing, so that a job that starts over when
// others commit (compaction) is measured on its usual path.
class WriterBeside
{
public:
    explicit WriterBeside(const QString& path)
        : m_thread([this, name = QFile::encodeName(path)] { run(name); })
    {
    }
    ~WriterBeside() { stop(); }
    WriterBeside(const WriterBeside&) = delete;
    WriterBeside& operator=(const WriterBeside&) = delete;

    // The longest wait, once stopped.
    double stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_longestMs;
    }
    bool failed() const { return m_failed; }

private:
    void run(const QByteArray& name)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            m_failed = true;
            sqlite3_close(db);
            return;
        }
        sqlite3_busy_timeout(db, 600000);
        while (!m_stop) {
            QElapsedTimer waited;
            waited.start();
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
                m_failed = true;
                break;
            }
            m_longestMs = std::max(m_longestMs, waited.nsecsElapsed() / 1e6);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        sqlite3_close(db);
    }

    std::atomic_bool m_stop{false};
    bool m_failed = false;
    double m_longestMs = 0;
    std::thread m_thread;
};

enum class LogGoal { Small, None };

int reportJob(const QString& what, const JobFigures& figures, LogGoal logGoal = LogGoal::Small)
{
    reportLine(QStringLiteral("  %1: %2 s, %3 progress reports%4")
                   .arg(what)
                   .arg(figures.seconds, 0, 'f', 1)
                   .arg(figures.progressReports)
                   .arg(figures.result ? QString() : QStringLiteral(", FAILED: ") + figures.result.errorText()));
    const bool met = reportMs(QStringLiteral("longest event-loop stall, %1").arg(what), figures.longestStallMs, 100);
    // The log is reused from its start at each checkpoint but keeps its size on disk: a job that commits in
    // steps keeps it small; one that finds it large already is not the one that grew it.
    const bool logMet = logGoal == LogGoal::None || figures.peakLogBytes <= 64 * 1048576 ||
                        figures.peakLogBytes <= figures.startLogBytes;
    reportLine(QStringLiteral("%1: %2 MB, %3 MB when it started %4")
                   .arg(QStringLiteral("largest log during the job"), -48)
                   .arg(figures.peakLogBytes / 1048576.0, 0, 'f', 1)
                   .arg(figures.startLogBytes / 1048576.0, 0, 'f', 1)
                   .arg(logGoal == LogGoal::None ? QStringLiteral("(no goal)")
                                                 : QStringLiteral("(goal <= 64 MB) ") +
                                                       (logMet ? QStringLiteral("ok") : QStringLiteral("MISSED"))));
    return (met && logMet && figures.result.ok()) ? 0 : 1;
}

// The hits of a body term as the scan over the plain texts found them before the short-term index, kept as
// the reference the index must equal.
std::set<QString> scanHits(const QString& term)
{
    QString pattern = term;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    QSqlQuery q(StoreFixture::database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT Code_ID FROM Code_Text WHERE Plain_Text LIKE ? ESCAPE '\\'"));
    q.addBindValue(QString(QLatin1Char('%') + pattern + QLatin1Char('%')));
    std::set<QString> hits;
    if (q.exec()) {
        while (q.next())
            hits.insert(q.value(0).toString());
    }
    return hits;
}

std::set<QString> indexHits(const store::SearchCriteria& criteria)
{
    std::set<QString> hits;
    const auto all = store::FillFindList(criteria, 1, qint64(1) << 40);
    if (all) {
        for (const store::CodeListRow& row : all->rows)
            hits.insert(row.Code_ID.text());
    }
    return hits;
}

// Body terms of one and two characters from the short-term index. A rare term has a goal of its own; a term
// in most documents must not be slower than the scan it replaces. Every hit set must equal the scan's.
int runShortTerms(const store::SearchCriteria& body, qint64 pageSize, int repeats)
{
    struct Term
    {
        QString text;
        bool frequent;
    };
    const Term terms[] = {{QStringLiteral("检"), false}, {QStringLiteral("检索"), false},
                          {QStringLiteral("q"), false},  {QStringLiteral("Qu"), false},
                          {QStringLiteral("文"), true},  {QStringLiteral("数据"), true},
                          {QStringLiteral("E"), true},   {QStringLiteral("eR"), true}};
    int missed = 0;
    for (const Term& term : terms) {
        store::SearchCriteria criteria = body;
        criteria.text = term.text;
        std::set<QString> reference;
        const double scanMs = medianMs(std::min(repeats, 3), [&] { reference = scanHits(term.text); });
        qint64 hits = 0;
        const double ms = medianMs(repeats, [&] {
            const auto page = store::FillFindList(criteria, 1, pageSize);
            hits = page ? page->recordNum : -1;
        });
        const bool equal = indexHits(criteria) == reference && hits == qint64(reference.size());
        const QString what = QStringLiteral("body search, %1-character term %2 (%3 hits)")
                                 .arg(term.text.size())
                                 .arg(term.text)
                                 .arg(hits);
        missed += !reportMs(what, ms, term.frequent ? scanMs : 50);
        reportLine(QStringLiteral("  the scan it replaces: %1 ms, %2 hits; hit sets %3")
                       .arg(scanMs, 0, 'f', 1)
                       .arg(reference.size())
                       .arg(equal ? QStringLiteral("equal") : QStringLiteral("DIFFERENT")));
        missed += !equal;
    }
    return missed;
}

// What the short-term index adds to the file, against the goal of at most a third.
int reportIndexSize(const QString& path)
{
    const qint64 file = QFileInfo(path).size();
    const qint64 index = StoreFixture::count(
        QStringLiteral("SELECT coalesce(sum(pgsize), 0) FROM dbstat WHERE name LIKE 'Code_Text_Short%'"));
    const double share = file > index ? 100.0 * double(index) / double(file - index) : 0;
    const bool met = share <= 100.0 / 3;
    reportLine(QStringLiteral("%1: %2 MB, %3% of the file without it (goal <= 33%) %4")
                   .arg(QStringLiteral("short-term index size"), -48)
                   .arg(index / 1048576.0, 0, 'f', 0)
                   .arg(share, 0, 'f', 1)
                   .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED")));
    return met ? 0 : 1;
}

// The jobs that grow with the library, each on a worker thread while the event loop is watched.
int runLongJobs(const QString& path, const SampleLibraryInfo& built, qint64 documents)
{
    int missed = 0;
    store::Library& library = store::MainConnection::library();
    // A library from before the short-term index: opening lists its search texts for the index, which a job
    // then builds in batches.
    for (const char* trigger : {"Code_Text_Short_ai", "Code_Text_Short_ad", "Code_Text_Short_au"})
        StoreFixture::exec(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
    for (const char* table : {"Code_Text_Short", "Code_Text_Short_Build"})
        StoreFixture::exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    store::MainConnection::close();
    QElapsedTimer listed;
    listed.start();
    if (auto opened = store::MainConnection::open(path); !opened) {
        reportLine(QStringLiteral("open failed: ") + opened.errorText());
        return missed + 1;
    }
    store::GetClassInfo(store::CategoryTreeOptions());
    missed += !reportMs(QStringLiteral("open + tree, %1 documents lacking the short-term index").arg(documents),
                        listed.nsecsElapsed() / 1e6, 100);
    const qint64 fileBefore = QFileInfo(path).size();
    missed += reportJob(QStringLiteral("short-term index build"), runWatched(path, store::rebuildSearchTextsJob()));
    const bool indexed = library.searchTextsComplete().valueOr(false);
    store::SearchCriteria probe;
    probe.inTitle = false;
    probe.inContent = true;
    probe.text = QStringLiteral("检索");
    const bool builtEqual = indexed && indexHits(probe) == scanHits(probe.text);
    reportLine(QStringLiteral("  index complete after the build: %1, hits equal to the scan's: %2; file %3 MB -> %4 MB")
                   .arg(indexed ? "yes" : "NO", builtEqual ? "yes" : "NO")
                   .arg(fileBefore / 1048576.0, 0, 'f', 0)
                   .arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 0));
    missed += !builtEqual;

    // A library whose search texts another writer left out: opening it no longer builds them. It makes
    // the missing tables, once, on the window's thread: the goal is that of any wait there.
    for (const char* table :
         {"Code_Text_Fts", "Code_Text_Short", "Code_Text", "Code_Text_Stale", "Code_Text_Short_Build"})
        StoreFixture::exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    store::MainConnection::close();
    QElapsedTimer open;
    open.start();
    if (auto opened = store::MainConnection::open(path); !opened) {
        reportLine(QStringLiteral("open failed: ") + opened.errorText());
        return missed + 1;
    }
    const store::CategoryTree tree = store::GetClassInfo(store::CategoryTreeOptions());
    missed += !reportMs(QStringLiteral("open + tree, %1 documents lacking search texts").arg(documents),
                        open.nsecsElapsed() / 1e6, 100);
    const JobFigures idle = runWatched(path, std::nullopt);
    reportLine(QStringLiteral("%1: %2 ms (no goal)")
                   .arg(QStringLiteral("longest event-loop stall, no job running"), -48)
                   .arg(idle.longestStallMs, 0, 'f', 2));
    const JobFigures rebuilt = runWatched(path, store::rebuildSearchTextsJob());
    missed += reportJob(QStringLiteral("search-text rebuild"), rebuilt);
    missed += !reportMs(QStringLiteral("search texts and both indexes rebuilt, %1 documents").arg(documents),
                        rebuilt.seconds * 1000, 90000);
    const bool complete = library.searchTextsComplete().valueOr(false);
    reportLine(QStringLiteral("  search texts complete after the rebuild: %1").arg(complete ? "yes" : "NO"));
    missed += !complete;

    // The big class with the large small class in it.
    const store::ClassId big = built.classIds.isEmpty() ? tree.nodes.value(1).classId : built.classIds.first();
    const qint64 before = StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info"));
    const JobFigures deleted = runWatched(path, store::delClassJob(big));
    const qint64 after = StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info"));
    // All or nothing, so one transaction: its log holds every page it clears, as deleted text is overwritten.
    missed +=
        reportJob(QStringLiteral("delete a big class of %1 documents").arg(before - after), deleted, LogGoal::None);

    // Searches through both indexes answer after compaction exactly as before it.
    std::vector<store::SearchCriteria> probes;
    for (const QString& term : {kTerm, kLatinTerm, QStringLiteral("检索"), QStringLiteral("q")}) {
        store::SearchCriteria criteria = probe;
        criteria.text = term;
        probes.push_back(criteria);
    }
    std::vector<std::set<QString>> hitsBefore;
    for (const store::SearchCriteria& criteria : probes)
        hitsBefore.push_back(indexHits(criteria));
    const qint64 sizeBefore = QFileInfo(path).size();
    WriterBeside writer(path);
    const JobFigures compacted = runWatched(path, store::compactionJob());
    const double writerWaitMs = writer.stop();
    missed += reportJob(QStringLiteral("compaction"), compacted, LogGoal::None);
    // The measure is the compacted file: the copy beside the file, and the log that puts its pages back into
    // the file, one copy of it each at most (a page in the log carries 24 bytes of its own).
    const qint64 sizeAfter = QFileInfo(path).size();
    const qint64 pageBytes = StoreFixture::count(QStringLiteral("PRAGMA page_size"));
    const qint64 logGoal = 32 + (sizeAfter / std::max<qint64>(1, pageBytes) + 16) * (pageBytes + 24);
    const bool scratchMet = compacted.peakScratchBytes <= sizeAfter && compacted.peakLogBytes <= logGoal;
    auto copies = [&](qint64 bytes) { return sizeAfter > 0 ? double(bytes) / double(sizeAfter) : 0; };
    reportLine(QStringLiteral("%1: %2 + %3 MB, %4 + %5 copies of the compacted file (goal <= 1 + 1) %6")
                   .arg(QStringLiteral("compaction's copy and log beside the file"), -48)
                   .arg(compacted.peakScratchBytes / 1048576.0, 0, 'f', 0)
                   .arg(compacted.peakLogBytes / 1048576.0, 0, 'f', 0)
                   .arg(copies(compacted.peakScratchBytes), 0, 'f', 3)
                   .arg(copies(compacted.peakLogBytes), 0, 'f', 3)
                   .arg(scratchMet ? QStringLiteral("ok") : QStringLiteral("MISSED")));
    missed += !scratchMet;
    reportLine(QStringLiteral("%1: %2 ms (no goal)%3")
                   .arg(QStringLiteral("another writer's longest wait, compaction"), -48)
                   .arg(writerWaitMs, 0, 'f', 1)
                   .arg(writer.failed() ? QStringLiteral(", its write FAILED") : QString()));
    missed += writer.failed();
    reportLine(QStringLiteral("  file: %1 MB before, %2 MB after compaction (%4 free pages in it); scratch %3 copies "
                              "of the file before")
                   .arg(sizeBefore / 1048576.0, 0, 'f', 0)
                   .arg(sizeAfter / 1048576.0, 0, 'f', 0)
                   .arg(sizeBefore > 0 ? double(compacted.peakScratchBytes) / double(sizeBefore) : 0, 0, 'f', 3)
                   .arg(StoreFixture::count(QStringLiteral("PRAGMA freelist_count"))));
    bool searchesEqual = true;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const std::set<QString> hits = indexHits(probes[i]);
        searchesEqual = searchesEqual && hits == hitsBefore[i] && hits == scanHits(probes[i].text);
    }
    reportLine(QStringLiteral("  body searches after compaction: hit sets equal to those before and to the scan's: %1")
                   .arg(searchesEqual ? "yes" : "NO"));
    missed += !searchesEqual;
    return missed;
}

int runStoreSuite(const BenchOptions& bench)
{
    QString path;
    SampleLibraryInfo built;
    if (!prepareLibrary(bench, &path, &built))
        return 1;
    const SampleLibraryOptions options = libraryOptions(bench.size);
    int missed = 0;
    const int repeats = bench.repeats;

    // The first open of a file just copied, as a user does after copying a library in.
    {
        const QString copy = path + QStringLiteral(".copy.db");
        QFile::remove(copy);
        QFile::copy(path, copy);
        const double unwrittenMb = unwrittenCacheMb();
        QElapsedTimer timer;
        timer.start();
        const bool opened = store::MainConnection::open(copy).ok();
        store::GetClassInfo(store::CategoryTreeOptions());
        const double ms = timer.nsecsElapsed() / 1e6;
        store::MainConnection::close();
        QFile::remove(copy);
        missed += !reportMs(QStringLiteral("first open + tree of a freshly copied file%1")
                                .arg(opened ? QString() : QStringLiteral(" FAILED")),
                            ms, 200);
        reportLine(
            QStringLiteral("  written but not yet on the disk when it opened: %1 MB").arg(unwrittenMb, 0, 'f', 0));
        missed += !opened;
    }

    // Open and load the category tree.
    store::CategoryTree tree;
    std::vector<double> openTimes;
    for (int i = 0; i < std::max(1, repeats); ++i) {
        store::MainConnection::close();
        QElapsedTimer timer;
        timer.start();
        if (auto opened = store::MainConnection::open(path); !opened) {
            reportLine(QStringLiteral("open failed: ") + opened.errorText());
            return 1;
        }
        tree = store::GetClassInfo(store::CategoryTreeOptions());
        openTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(openTimes.begin(), openTimes.end());
    missed += !reportMs(QStringLiteral("open database + category tree (%1 nodes)").arg(tree.nodes.size()),
                        openTimes[openTimes.size() / 2], 50);

    // Ids of the large and medium small classes, from the tree.
    QList<store::SmallClassId> smallIds;
    QList<store::ClassId> smallParents;
    QList<qint64> smallCounts;
    for (const store::CategoryNode& node : tree.nodes) {
        if (node.kind == store::NodeKind::SmallClass) {
            smallIds << node.smallClassId;
            smallParents << node.classId;
            smallCounts << node.codeNum;
        }
    }
    const qint64 largeCount = *std::max_element(smallCounts.begin(), smallCounts.end());
    const int large = int(smallCounts.indexOf(largeCount));
    const qint64 pageSize = 46;
    qint64 lastPage = 0;
    const double first = medianMs(repeats, [&] {
        const auto page =
            store::FillCodeList(store::ListScope::smallClass(smallParents[large], smallIds[large]), 1, pageSize);
        lastPage = page ? page->pageCount : 0;
    });
    missed += !reportMs(QStringLiteral("first page of a %1-document small class").arg(largeCount), first, 10);
    qint64 lastRows = 0;
    const double last = medianMs(repeats, [&] {
        const auto page =
            store::FillCodeList(store::ListScope::smallClass(smallParents[large], smallIds[large]), lastPage, pageSize);
        lastRows = page ? page->nowPage() : 0;
    });
    missed += !reportMs(QStringLiteral("last page (page %1, %2 rows)").arg(lastPage).arg(lastRows), last, 10);

    // Title search.
    store::SearchCriteria title;
    title.text = QStringLiteral("lantern");
    qint64 titleHits = 0;
    const double titleMs = medianMs(repeats, [&] {
        const auto page = store::FillFindList(title, 1, pageSize);
        titleHits = page ? page->recordNum : 0;
    });
    missed += !reportMs(QStringLiteral("title search (%1 hits)").arg(titleHits), titleMs, 50);

    // Body search through the index, against the old LIKE over the stored rich text.
    store::SearchCriteria body;
    body.text = kTerm;
    body.inTitle = false;
    body.inContent = true;
    qint64 bodyHits = 0;
    const double bodyMs = medianMs(repeats, [&] {
        const auto page = store::FillFindList(body, 1, pageSize);
        bodyHits = page ? page->recordNum : 0;
    });
    missed += !reportMs(QStringLiteral("body search, %1-character term (%2 hits)").arg(kTerm.size()).arg(bodyHits),
                        bodyMs, 50);
    qint64 likeHits = 0;
    const double likeMs = medianMs(std::min(repeats, 3), [&] {
        QSqlQuery q(StoreFixture::database());
        q.prepare(QStringLiteral("SELECT count(*) FROM Code_Info WHERE Code_Content LIKE ?"));
        q.addBindValue(QString(QStringLiteral("%") + kTerm + QStringLiteral("%")));
        q.exec();
        likeHits = q.next() ? q.value(0).toLongLong() : 0;
    });
    reportLine(QStringLiteral("LIKE over Code_Content: %1 ms, %2 hits (index: %3 hits, %4 planted)")
                   .arg(likeMs, 0, 'f', 2)
                   .arg(likeHits)
                   .arg(bodyHits)
                   .arg(built.documents ? built.plantedDocuments
                                        : (options.documents + options.plantEvery - 1) / options.plantEvery));
    const double ratio = bodyMs > 0 ? likeMs / bodyMs : 0;
    const bool ratioMet = ratio >= 20 && bodyHits > likeHits;
    missed += !ratioMet;
    reportLine(QStringLiteral("%1: %2x (goal >= 20x, finding the hits LIKE misses) %3")
                   .arg(QStringLiteral("body search speed-up over LIKE"), -48)
                   .arg(ratio, 0, 'f', 1)
                   .arg(ratioMet ? QStringLiteral("ok") : QStringLiteral("MISSED")));

    missed += runShortTerms(body, pageSize, repeats);
    missed += reportIndexSize(path);

    // Save: update of a 10 KB body, committed.
    const auto firstPage =
        store::FillCodeList(store::ListScope::smallClass(smallParents[large], smallIds[large]), 1, pageSize);
    const store::CodeListRow target = firstPage->rows.first();
    store::SaveRequest save;
    save.classId = target.Class_ID;
    save.smallClassId = target.SmallClass_ID;
    save.title = target.Code_Title;
    save.keys = target.Code_Keys;
    save.codeId = target.Code_ID;
    save.bodyChanged = true;
    int round = 0;
    bool saveOk = true;
    const double saveMs = medianMs(repeats, [&] {
        save.body = sampleRtfBody(quint32(++round), 10 * 1024).toUtf8();
        saveOk = store::AddCodeContent(save).ok() && saveOk;
    });
    missed +=
        !reportMs(QStringLiteral("save: update of a 10 KB body%1").arg(saveOk ? QString() : QStringLiteral(" FAILED")),
                  saveMs, 10);
    // The same saves until the file itself holds them, their log folded in and emptied beside the window.
    for (const int bodyBytes : {10 * 1024, 9 * 1000 * 1000}) {
        bool folded = true;
        const double foldedMs = medianMs(bodyBytes > 1000 * 1000 ? 3 : repeats, [&] {
            save.body = sampleRtfBody(quint32(++round), bodyBytes).toUtf8();
            saveOk = store::AddCodeContent(save).ok() && saveOk;
            folded = store::MainConnection::library().waitForLogFolded(60000) && folded;
        });
        missed += !reportMs(QStringLiteral("save of a %1 body and its log folded into the file%2")
                                .arg(bodyBytes > 1000 * 1000 ? QStringLiteral("9 MB") : QStringLiteral("10 KB"))
                                .arg(saveOk && folded ? QString() : QStringLiteral(" FAILED")),
                            foldedMs, bodyBytes > 1000 * 1000 ? 5000 : 50);
    }

    // Delete a small class of the medium size with its documents and attachments, once per such class.
    std::vector<double> deleteTimes;
    qint64 deletedDocs = 0;
    for (int i = 0; i < smallIds.size(); ++i) {
        if (smallCounts[i] != options.mediumClassDocuments || i == large)
            continue;
        QElapsedTimer timer;
        timer.start();
        if (!store::DelSmallClass(smallIds[i]))
            reportLine(QStringLiteral("delete failed"));
        deleteTimes.push_back(timer.nsecsElapsed() / 1e6);
        deletedDocs = smallCounts[i];
        if (int(deleteTimes.size()) == options.mediumClasses)
            break;
    }
    if (!deleteTimes.empty()) {
        std::sort(deleteTimes.begin(), deleteTimes.end());
        missed += !reportMs(
            QStringLiteral("delete a %1-document small class (%2 runs)").arg(deletedDocs).arg(deleteTimes.size()),
            deleteTimes[deleteTimes.size() / 2], 500);
    }
    missed += runLongJobs(path, built, options.documents);

    store::MainConnection::close();
    QFile::remove(path);
    const double peak = peakMemoryMb();
    missed += peak > 300;
    return missed;
}

// Body searches of common and rare terms on a copy of the same library, in the store and through the
// browsing controller.
int runSearchSuite(const BenchOptions& bench)
{
    QString path;
    SampleLibraryInfo built;
    if (!prepareLibrary(bench, &path, &built))
        return 1;
    if (auto opened = store::MainConnection::open(path); !opened) {
        reportLine(QStringLiteral("open failed: ") + opened.errorText());
        return 1;
    }
    const qint64 pageSize = 46;
    int missed = runFirstSearches(QStringLiteral("quartz river"), 3, pageSize);
    missed += runCommonBodyTerms(bench, path, pageSize);
    missed += runControllerSearch(pageSize);
    store::MainConnection::close();
    QFile::remove(path);
    return missed;
}

BenchRegistration registration(QStringLiteral("store"), runStoreSuite);
BenchRegistration searchRegistration(QStringLiteral("search"), runSearchSuite);

} // namespace
