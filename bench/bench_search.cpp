#include "bench_search.h"

#include "Bench.h"
#include "PlainFts5.h"

#include "controls/U_ComboBox.h"
#include "mainwindow/browse/BrowseController.h"
#include "mainwindow/browse/BrowseHost.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/PagingBar.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "support/library/StoreFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <set>
#include <unistd.h>

namespace {

// The hits of a body term as a plain scan over the search texts finds them, the reference every search must
// equal.
std::set<QString> scanHitsOf(const QString& term)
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

// Drops the library's file and its logs from the system's cache, its connection closed meanwhile, so that
// what follows reads from the disk as the first search after a start does.
bool reopenCold()
{
    const QString path = store::MainConnection::path();
    store::MainConnection::close();
    bool evicted = true;
    for (const QString& name : QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                           path + QStringLiteral("-journal")}) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        evicted = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && evicted;
        ::close(fd);
    }
    // The program's start asks whether every document has its search text before the first search.
    return store::MainConnection::open(path).ok() && store::MainConnection::library().searchTextsComplete().ok() &&
           evicted;
}

// The median of `repeats` runs of `step`, each on a file just dropped from the cache.
double coldMedianMs(int repeats, const std::function<void()>& step)
{
    return medianMs(repeats, step, [] {
        if (!reopenCold())
            reportLine(QStringLiteral("  the file could not be dropped from the cache"));
    });
}

class QuietHost final : public mainwindow::BrowseHost
{
public:
    bool mayDropUnsavedChanges() override { return true; }
    void leaveDocument() override {}
    void listRefilled() override {}
    void documentSelected(const std::optional<store::DocumentId>&) override {}
    void openDocument(const store::DocumentId&) override {}
    void ShowFra(bool) override {}
    void ShowCommand(std::optional<store::NodeKind>, bool) override {}
};

// Runs `step` with this thread's event loop turning under a 10 ms timer; the longest gap between ticks is the
// longest time the window would have been frozen.
double longestStallMs(const std::function<void()>& step, const std::function<bool()>& done = {})
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QElapsedTimer sinceTick;
    double longest = 0;
    auto measure = [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    };
    QEventLoop loop;
    QElapsedTimer waited;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        measure();
        if (done && (done() || waited.elapsed() > 10000))
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        waited.start();
        step();
        if (!done || done())
            loop.quit();
    });
    sinceTick.start();
    tick.start();
    loop.exec();
    measure();
    return longest;
}

} // namespace

namespace {

store::SearchCriteria bodyCriteria(const QString& term)
{
    store::SearchCriteria criteria;
    criteria.text = term;
    criteria.inTitle = false;
    criteria.inContent = true;
    return criteria;
}

// Page 1 as a new search gets it: checked document by document, or cut from the hit list when the first page
// leaves the search to it. `way` tells which.
QList<store::CodeListRow> firstPageOf(const store::SearchCriteria& criteria, qint64 pageSize, QString* way)
{
    store::Library& library = store::MainConnection::library();
    auto first = library.firstHitPage(criteria, pageSize);
    if (!first)
        reportLine(QStringLiteral("  the first page FAILED: ") + first.errorText());
    if (first && first->has_value()) {
        *way = first.value()->counted ? QStringLiteral("every hit found") : QStringLiteral("before the count");
        return first.value()->page.rows;
    }
    *way = QStringLiteral("from the hit list");
    auto found = library.findHits(criteria);
    if (!found)
        reportLine(QStringLiteral("  the hit list FAILED: ") + found.errorText());
    auto page = library.hitPage(found ? found.value() : QList<store::DocumentId>(), 1, pageSize);
    return page ? page->rows : QList<store::CodeListRow>();
}

// The page size of the window's default, and the time past its budget that the first page's interruption
// allows itself.
constexpr qint64 kFirstSearchPage = 46;
constexpr qint64 kFirstPageGraceMs = 5;
// The time between the window coming up and the first search.
constexpr int kTypingMs = 300;

// A time nobody can tell from none.
constexpr double kUnseenMs = 1.0;

// A term as the figures name it: quoted, so that a blank at its end shows.
QString quoted(const QString& term)
{
    return QLatin1Char('`') + term + QLatin1Char('`');
}

struct PageAndCount
{
    double firstMs = 0;
    double countMs = 0;
};

// Plain SQLite's figures for `term` beside ours: the first page against its first page, the exact counts
// (every hit in list order) against its hit list in list order, each within twice its time or under a millisecond; its
// count(*) for comparison. Nothing for a term it cannot answer.
int comparePlain(PlainFts5& plain, const QString& term, qint64 pageSize, int repeats, int coldRepeats,
                 const PageAndCount& warm, const PageAndCount& cold)
{
    int missed = 0;
    for (const bool isCold : {false, true}) {
        const auto figures = plain.measure(term, pageSize, isCold ? coldRepeats : repeats, isCold);
        if (!figures)
            return missed;
        const PageAndCount& ours = isCold ? cold : warm;
        // Below a millisecond the difference is the fixed cost of a call, which nobody sees.
        auto within = [](double oursMs, double plainMs) { return oursMs <= std::max(2 * plainMs, kUnseenMs); };
        const bool met = within(ours.firstMs, figures->firstPageMs) && within(ours.countMs, figures->hitListMs);
        reportLine(QStringLiteral("  plain FTS5 trigram%1 (%2 hits): first page %3 ms, hit list in list order %4 ms, "
                                  "count(*) %5 ms; ours within twice or under a millisecond: %6")
                       .arg(isCold ? QStringLiteral(", cold file") : QString())
                       .arg(figures->hits)
                       .arg(figures->firstPageMs, 0, 'f', 2)
                       .arg(figures->hitListMs, 0, 'f', 2)
                       .arg(figures->countMs, 0, 'f', 2)
                       .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED")));
        missed += !met;
    }
    return missed;
}

} // namespace

int runCommonBodyTerms(const BenchOptions& bench, const QString& path, qint64 pageSize)
{
    store::Library& library = store::MainConnection::library();
    const int repeats = bench.repeats;
    const int coldRepeats = std::min(repeats, 3);
    // Plain SQLite's answer, from a copy of the file as the program leaves it when it closes.
    const qint64 documents = StoreFixture::count(QStringLiteral("SELECT count(*) FROM Code_Info"));
    store::MainConnection::close();
    PlainFts5 plain(path, QDir(bench.workDir).filePath(QStringLiteral("plain-fts5-%1.db").arg(documents)));
    if (!store::MainConnection::open(path).ok()) {
        reportLine(QStringLiteral("cannot open the library again"));
        return 1;
    }
    int missed = 0;
    if (!plain.ok()) {
        reportLine(QStringLiteral("plain SQLite's FTS5 table is missing: ") + plain.error());
        ++missed;
    }
    // Terms in most documents, where an index list is long, and rare ones, where the first page cannot be
    // filled by checking the listing's first documents: what the store does for a new search (page 1 before
    // the count, then every hit in list order) and for a page turn (a page of the hits it has), each also on
    // a file just dropped from the system's cache.
    const QString terms[] = {QStringLiteral("数据库"), QStringLiteral("ver"), QStringLiteral("计算机"),
                             QStringLiteral("rive"), QStringLiteral("river"), QStringLiteral("文"), QStringLiteral("e"),
                             QStringLiteral("数据"), QStringLiteral("er"),
                             // Rare: 1% of the documents (checked one by one), a few (the hit list), none.
                             QStringLiteral("全文检索"), QStringLiteral("q"), QStringLiteral("quartz river"),
                             QStringLiteral("zqx"),
                             // Common words in a row: every list of its 29 trigrams is long, and the pieces
                             // asked for are in most texts.
                             QStringLiteral("lantern ravelin journal station"),
                             // Two of them, in a third of the texts; the window does not trim the blank after
                             // them.
                             QStringLiteral("ravelin journal"), QStringLiteral("ravelin journal "),
                             // A typo in common words: every piece but those of the typo is in nearly every text.
                             QStringLiteral("lanqqqq ravelin ")};
    for (const QString& term : terms) {
        const store::SearchCriteria criteria = bodyCriteria(term);
        QString way;
        QList<store::CodeListRow> firstRows;
        const double firstMs = medianMs(repeats, [&] { firstRows = firstPageOf(criteria, pageSize, &way); });
        const QString warmWay = way;
        QList<store::DocumentId> hits;
        const double countMs = medianMs(repeats, [&] {
            auto found = library.findHits(criteria);
            if (!found)
                reportLine(QStringLiteral("  the hit list FAILED: ") + found.errorText());
            hits = found ? found.value() : QList<store::DocumentId>();
        });
        const qint64 pages = (hits.size() + pageSize - 1) / pageSize;
        const double lastMs = medianMs(repeats, [&] { (void)library.hitPage(hits, pages, pageSize); });
        int turn = 0;
        const double turnMs = medianMs(
            repeats, [&] { (void)library.hitPage(hits, 1 + (++turn * 7) % std::max<qint64>(1, pages), pageSize); });
        const auto pageOne = library.hitPage(hits, 1, pageSize);
        auto samePage = [&](const QList<store::CodeListRow>& rows) {
            bool same = pageOne && pageOne->rows.size() == rows.size();
            for (qsizetype i = 0; same && i < rows.size(); ++i)
                same = rows.at(i).Code_ID == pageOne->rows.at(i).Code_ID;
            return same;
        };
        bool sameFirst = samePage(firstRows);
        // Every run on a file just dropped from the cache.
        const double coldFirstMs =
            coldMedianMs(coldRepeats, [&] { firstRows = firstPageOf(criteria, pageSize, &way); });
        sameFirst = sameFirst && samePage(firstRows);
        const std::set<QString> reference = scanHitsOf(term);
        std::set<QString> found;
        for (const store::DocumentId& id : hits)
            found.insert(id.text());
        bool equal = found == reference;
        const double coldCountMs = coldMedianMs(coldRepeats, [&] {
            auto counted = library.findHits(criteria);
            equal = equal && counted && counted.value() == hits;
        });
        const QString what = QStringLiteral("body search %1 (%2 hits)").arg(quoted(term)).arg(hits.size());
        missed += !reportMs(what + QStringLiteral(": first page, %1").arg(warmWay), firstMs, 100);
        missed += !reportMs(what + QStringLiteral(": exact counts"), countMs, 250);
        missed += !reportMs(what + QStringLiteral(": last page"), lastMs, 100);
        missed += !reportMs(what + QStringLiteral(": a page turn"), turnMs, 100);
        missed += !reportMs(what + QStringLiteral(": first page, cold file, %1").arg(way), coldFirstMs, 100);
        missed += !reportMs(what + QStringLiteral(": exact counts, cold file"), coldCountMs, 250);
        missed +=
            comparePlain(plain, term, pageSize, repeats, coldRepeats, {firstMs, countMs}, {coldFirstMs, coldCountMs});
        reportLine(QStringLiteral("  hit set %1 the scan's (%2 hits); first page %3 page 1 of the hits")
                       .arg(equal ? QStringLiteral("equals") : QStringLiteral("DIFFERS FROM"))
                       .arg(reference.size())
                       .arg(sameFirst ? QStringLiteral("equals") : QStringLiteral("DIFFERS FROM")));
        missed += !equal + !sameFirst;
    }
    return missed;
}

namespace {

// Searches through the browsing panes and their controller, as the main window holds them: how soon page 1
// and the counts are shown, and the longest time the window's thread stalls meanwhile and in page turns.
int runThroughController(qint64 pageSize, const QStringList& terms, bool cold)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* tree = new mainwindow::CategoryTreeView(&window);
    auto* list = new mainwindow::DocumentListView(&window);
    auto* paging = new mainwindow::PagingBar(&window);
    auto* find = new mainwindow::FindPanel(&window);
    column->addWidget(tree);
    column->addWidget(list);
    column->addWidget(paging);
    column->addWidget(find);
    QuietHost host;
    mainwindow::BrowseController controller(store::MainConnection::library(), host, *tree, *list, *paging, *find);
    mainwindow::BrowseController::Settings settings;
    settings.maxRecord = int(pageSize);
    controller.setSettings(settings);
    find->findChild<QCheckBox*>(QStringLiteral("Chk_Like"))->setChecked(true);
    find->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_0"))->setChecked(false);
    find->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_1"))->setChecked(false);
    find->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_2"))->setChecked(true);
    int missed = 0;
    QLabel* recordNum = paging->label(QStringLiteral("Lbl_RecordNum"));
    const QString how = cold ? QStringLiteral(", cold file") : QString();
    for (const QString& term : terms) {
        if (cold && !reopenCold())
            reportLine(QStringLiteral("  the file could not be dropped from the cache"));
        find->findChild<controls::U_ComboBox*>(QStringLiteral("Cob_FindKeys"))->setText(term);
        // The search, until its counts are shown: page 1 comes first, the counts when every hit is found.
        recordNum->clear();
        QElapsedTimer sinceSearch;
        double pageMs = 0;
        double countsMs = -1;
        const double searchStall = longestStallMs(
            [&] {
                sinceSearch.start();
                controller.runSearch();
                pageMs = sinceSearch.nsecsElapsed() / 1e6;
            },
            [&] {
                if (countsMs < 0 && !recordNum->text().isEmpty())
                    countsMs = sinceSearch.nsecsElapsed() / 1e6;
                return countsMs >= 0;
            });
        missed +=
            !reportMs(QStringLiteral("body search %1 from the controller%2: page 1 shown").arg(term, how), pageMs, 100);
        missed += !reportMs(QStringLiteral("  its counts shown (%1 hits)").arg(recordNum->text()), countsMs, 250);
        const double turnStall = longestStallMs([&] {
            Q_EMIT paging->linkClicked(mainwindow::PageLink::Next);
            Q_EMIT paging->linkClicked(mainwindow::PageLink::Last);
        });
        missed += !reportMs(QStringLiteral("longest stall, body search %1 from the controller%2").arg(term, how),
                            searchStall, 100);
        missed += !reportMs(QStringLiteral("longest stall, its page turns"), turnStall, 100);
    }
    return missed;
}

} // namespace

int runFirstSearch(const QString& path, const QString& term)
{
    if (!store::MainConnection::open(path).ok() ||
        !store::MainConnection::library().searchTextsComplete().valueOr(false))
        return 1;
    // A person takes at least this long to type a term after the window has come up.
    QThread::msleep(kTypingMs);
    const store::SearchCriteria criteria = bodyCriteria(term);
    store::Library& library = store::MainConnection::library();
    // The first-page call on the window's thread, and page 1 in the end, however it came.
    auto once = [&](double* callMs, double* pageMs, bool* inTime) {
        QElapsedTimer timer;
        timer.start();
        auto first = library.firstHitPage(criteria, kFirstSearchPage);
        *callMs = timer.nsecsElapsed() / 1e6;
        *inTime = first && first->has_value();
        if (!*inTime)
            (void)library.hitPage(library.findHits(criteria).valueOr({}), 1, kFirstSearchPage);
        *pageMs = timer.nsecsElapsed() / 1e6;
    };
    double firstCall = 0, firstPage = 0, laterCall = 0, laterPage = 0;
    bool firstInTime = false, laterInTime = false;
    once(&firstCall, &firstPage, &firstInTime);
    for (int i = 0; i < 3; ++i)
        once(&laterCall, &laterPage, &laterInTime);
    std::printf("first-search %f %f %d %f %f %d\n", firstCall, firstPage, int(firstInTime), laterCall, laterPage,
                int(laterInTime));
    store::MainConnection::close();
    return 0;
}

int runFirstSearches(const QString& term, int processes, qint64 pageSize)
{
    Q_ASSERT(pageSize == kFirstSearchPage);
    std::vector<double> firstCalls, firstPages, laterPages;
    int late = 0;
    for (int i = 0; i < processes; ++i) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--first-search"), store::MainConnection::path(), term});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            reportLine(QStringLiteral("  a first search in a process of its own FAILED"));
            return 1;
        }
        const QStringList figures = QString::fromUtf8(process.readAllStandardOutput())
                                        .section(QStringLiteral("first-search "), 1)
                                        .split(QLatin1Char(' '));
        firstCalls.push_back(figures.value(0).toDouble());
        firstPages.push_back(figures.value(1).toDouble());
        late += figures.value(2).toInt() == 0;
        laterPages.push_back(figures.value(4).toDouble());
    }
    const double laterMs = medianOf(laterPages);
    int missed = 0;
    // As fast as a later one but for what a process does once, such as reading the code from the disk.
    missed += !reportMs(QStringLiteral("first body search %1 after a start: page 1 (%2 of %3 from the hit list)")
                            .arg(quoted(term))
                            .arg(late)
                            .arg(processes),
                        medianOf(firstPages), std::max(2 * laterMs, laterMs + 10));
    reportLine(QStringLiteral("  the same search later in the process: %1 ms").arg(laterMs, 0, 'f', 2));
    missed += !reportMs(QStringLiteral("  the longest first-page call on the window's thread"),
                        *std::max_element(firstCalls.begin(), firstCalls.end()),
                        double(store::kFirstPageMs + kFirstPageGraceMs));
    return missed;
}

int runControllerSearch(qint64 pageSize)
{
    const QString rare = QStringLiteral("quartz river");
    const QString phrase = QStringLiteral("lantern ravelin journal station");
    int missed = runThroughController(
        pageSize, {QStringLiteral("river"), QStringLiteral("数据库"), QStringLiteral("e"), rare, phrase}, false);
    missed += runThroughController(pageSize, {rare, phrase}, true);
    return missed;
}
