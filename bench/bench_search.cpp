#include "bench_search.h"

#include "Bench.h"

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
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <set>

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

class QuietHost final : public mainwindow::BrowseHost
{
public:
    bool mayDropUnsavedChanges() override { return true; }
    void leaveDocument() override {}
    void listRefilled() override {}
    void documentSelected(const store::DocumentId&) override {}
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

int runCommonBodyTerms(qint64 pageSize, int repeats)
{
    store::Library& library = store::MainConnection::library();
    // Terms in most documents, where an index list is long, and rare ones, where the first page cannot be
    // filled by checking the listing's first documents: what the store does for a new search (page 1 before
    // the count, then every hit in list order) and for a page turn (a page of the hits it has).
    struct Term
    {
        QString text;
        bool goals = true;
    };
    const Term terms[] = {{QStringLiteral("数据库")},
                          {QStringLiteral("ver")},
                          {QStringLiteral("计算机")},
                          {QStringLiteral("rive")},
                          {QStringLiteral("river")},
                          {QStringLiteral("文")},
                          {QStringLiteral("e")},
                          {QStringLiteral("数据")},
                          {QStringLiteral("er")},
                          // Rare: 1% of the documents (checked one by one), a few (the hit list), none.
                          {QStringLiteral("全文检索")},
                          {QStringLiteral("q")},
                          {QStringLiteral("quartz river")},
                          {QStringLiteral("zqx")},
                          // Common words in a row: every list of its 29 trigrams is long, and their
                          // positions are checked in most texts. Shown for what it costs, without a goal.
                          {QStringLiteral("lantern ravelin journal station"), false}};
    int missed = 0;
    for (const auto& [term, goals] : terms) {
        store::SearchCriteria criteria;
        criteria.text = term;
        criteria.inTitle = false;
        criteria.inContent = true;
        // Page 1 as a new search gets it: checked document by document, or cut from the hit list when the
        // term is too rare for that.
        QString way;
        QList<store::CodeListRow> firstRows;
        const double firstMs = medianMs(repeats, [&] {
            auto first = library.firstHitPage(criteria, pageSize);
            if (first && first->has_value()) {
                way = first.value()->counted ? QStringLiteral("every document checked")
                                             : QStringLiteral("before the count");
                firstRows = first.value()->page.rows;
                return;
            }
            way = QStringLiteral("from the hit list");
            auto found = library.findHits(criteria);
            auto page = library.hitPage(found ? found.value() : QList<store::DocumentId>(), 1, pageSize);
            firstRows = page ? page->rows : QList<store::CodeListRow>();
        });
        QList<store::DocumentId> hits;
        const double countMs = medianMs(repeats, [&] {
            auto found = library.findHits(criteria);
            hits = found ? found.value() : QList<store::DocumentId>();
        });
        const qint64 pages = (hits.size() + pageSize - 1) / pageSize;
        const double lastMs = medianMs(repeats, [&] { (void)library.hitPage(hits, pages, pageSize); });
        int turn = 0;
        const double turnMs = medianMs(
            repeats, [&] { (void)library.hitPage(hits, 1 + (++turn * 7) % std::max<qint64>(1, pages), pageSize); });
        const auto pageOne = library.hitPage(hits, 1, pageSize);
        bool samePage = pageOne && pageOne->rows.size() == firstRows.size();
        for (qsizetype i = 0; samePage && i < firstRows.size(); ++i)
            samePage = firstRows.at(i).Code_ID == pageOne->rows.at(i).Code_ID;
        const std::set<QString> reference = scanHitsOf(term);
        std::set<QString> found;
        for (const store::DocumentId& id : hits)
            found.insert(id.text());
        const bool equal = found == reference;
        const QString what = QStringLiteral("body search %1 (%2 hits)").arg(term).arg(hits.size());
        if (goals) {
            missed += !reportMs(what + QStringLiteral(": first page, %1").arg(way), firstMs, 100);
            missed += !reportMs(what + QStringLiteral(": exact counts"), countMs, 250);
        } else {
            reportLine(QStringLiteral("%1: first page, %2: %3 ms, exact counts: %4 ms (no goal)")
                           .arg(what, way)
                           .arg(firstMs, 0, 'f', 2)
                           .arg(countMs, 0, 'f', 2));
        }
        missed += !reportMs(what + QStringLiteral(": last page"), lastMs, 100);
        missed += !reportMs(what + QStringLiteral(": a page turn"), turnMs, 100);
        reportLine(QStringLiteral("  hit set %1 the scan's (%2 hits); first page %3 page 1 of the hits")
                       .arg(equal ? QStringLiteral("equals") : QStringLiteral("DIFFERS FROM"))
                       .arg(reference.size())
                       .arg(samePage ? QStringLiteral("equals") : QStringLiteral("DIFFERS FROM")));
        missed += !equal + !samePage;
    }
    return missed;
}

int runControllerSearch(qint64 pageSize)
{
    // The browsing panes and their controller, as the main window holds them.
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
    for (const QString term :
         {QStringLiteral("river"), QStringLiteral("数据库"), QStringLiteral("e"), QStringLiteral("quartz river")}) {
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
        missed += !reportMs(QStringLiteral("body search %1 from the controller: page 1 shown").arg(term), pageMs, 100);
        missed += !reportMs(QStringLiteral("  its counts shown (%1 hits)").arg(recordNum->text()), countsMs, 250);
        const double turnStall = longestStallMs([&] {
            Q_EMIT paging->linkClicked(mainwindow::PageLink::Next);
            Q_EMIT paging->linkClicked(mainwindow::PageLink::Last);
        });
        missed +=
            !reportMs(QStringLiteral("longest stall, body search %1 from the controller").arg(term), searchStall, 100);
        missed += !reportMs(QStringLiteral("longest stall, its page turns"), turnStall, 100);
    }
    return missed;
}
