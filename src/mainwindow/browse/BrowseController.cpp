/*
 * Drives the main window's document list: it reads pages of the library for the chosen category
 * node or for a search, fills the list and the paging bar, and reports choices to the host.
 * Category pages and title searches come in one read. A content search takes page 1 from the index
 * at once and counts every hit in a background JobRunner, while later pages need the full hit
 * list, gathered in a cancellable long job. Hits, a running count and the last complete-texts
 * check are each tied to the criteria and the library's search stamp, and are redone when either
 * differs.
 */
#include "mainwindow/browse/BrowseController.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/BusyPointer.h"
#include "controls/Prompter.h"
#include "controls/U_ComboBox.h"
#include "jobs/LongJobs.h"
#include "mainwindow/browse/BrowseHost.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/PagingBar.h"
#include "mainwindow/browse/core/FindRequest.h"
#include "mainwindow/browse/core/ListColours.h"
#include "mainwindow/browse/core/PageRules.h"
#include "store/CopyRows.h"
#include "store/JobRunner.h"
#include "store/Jobs.h"
#include "store/Library.h"

#include <QCursor>

namespace mainwindow {

namespace {

// Location written to the error log for every failure that goes through logRefillError.
const QString kRefillLocation = QStringLiteral("Frm_Main\\ShowCodeInfoToList");

using controls::BusyPointer;

} // namespace

BrowseController::BrowseController(store::Library& library, BrowseHost& host, CategoryTreeView& tree,
                                   DocumentListView& list, PagingBar& paging, FindPanel& find, QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_host(host)
    , m_tree(tree)
    , m_list(list)
    , m_paging(paging)
    , m_find(find)
{
    // The paging bar starts with whatever page size m_settings holds at construction; setSettings
    // changes it later.
    m_paging.setPageSize(m_settings.maxRecord);
    connect(&m_tree, &CategoryTreeView::nodeOpened, this, &BrowseController::openSelectedNode);
    // Each change of the tree's selection tells the host which node kind is chosen (nothing when
    // none) and whether the tree has categories.
    connect(&m_tree, &CategoryTreeView::selectionStatesChanged, this, [this] {
        const auto node = m_tree.selectedNode();
        m_host.ShowCommand(node ? std::optional(node->kind) : std::nullopt, m_tree.hasCategories());
    });
    connect(&m_paging, &PagingBar::linkClicked, this, [this](PageLink link) { followLink(static_cast<int>(link)); });
    connect(&m_paging, &PagingBar::pageEntered, this, &BrowseController::pageEntered);
    // The row signals reach the host only while the list holds rows, so a cleared list reports no
    // choice or opening.
    connect(&m_list, &DocumentListView::rowChosen, this, [this](const std::optional<store::DocumentId>& id) {
        if (m_list.rowCount() > 0)
            m_host.documentSelected(id);
    });
    connect(&m_list, &DocumentListView::rowOpened, this, [this](const store::DocumentId& id) {
        if (m_list.rowCount() > 0)
            m_host.openDocument(id);
    });
    connect(&m_find, &FindPanel::searchRequested, this, &BrowseController::runSearch);
    connect(&m_find, &FindPanel::dismissed, this, [this] { m_list.setFocus(Qt::OtherFocusReason); });
    connect(&m_find, &FindPanel::classChosen, this, &BrowseController::fillSmallClassFilter);
}

void BrowseController::setSettings(const Settings& settings)
{
    m_settings = settings;
    m_paging.setPageSize(settings.maxRecord);
}

// Refills the list for the tree's selected node. On success the node's key is remembered for
// listAgain and the library total is shown. Returns false when the refill failed or was cancelled,
// and then the host is not told.
bool BrowseController::ShowCodeInfoToList()
{
    const auto node = m_tree.selectedNode();
    if (!refill(node))
        return false;
    m_host.listRefilled();
    m_listedKey = node ? node->key : QString();
    showCodeTotal();
    return true;
}

bool BrowseController::refill(const std::optional<CategoryNodeInfo>& node)
{
    // A settings source, when set, is read anew at every refill, so a changed page size or colour
    // takes effect at once.
    if (m_source)
        setSettings(m_source());
    BusyPointer busy;
    // A search keeps its page until the next one is found: its hits may need a long job the user can cancel.
    if (!m_searchMode)
        m_list.clearRows();
    // The page box holds text: one that does not parse is logged as an invalid argument, and
    // nothing is fetched.
    const std::optional<qint64> page = pageFromBox(m_paging.pageBox());
    if (!page) {
        logRefillError(QStringLiteral("The page box holds no page number: \"%1\"").arg(m_paging.pageBox()),
                       app::Err_InvalidArgument);
        return false;
    }
    // The links stay disabled until showFigures sets them from the new page's figures; a failed
    // fetch leaves them off.
    m_paging.disableLinks();
    return fillPage(*page, node);
}

// Lists the current page again after the library changed. When the listed key equals mergedKey,
// the list follows joinedKey instead.
void BrowseController::listAgain(const QString& mergedKey, const QString& joinedKey)
{
    if (!mergedKey.isEmpty() && m_listedKey == mergedKey)
        m_listedKey = joinedKey;
    // An empty key is the whole library, listed before the tree had a node chosen.
    const auto node = m_tree.node(m_listedKey);
    // A category node that no longer exists is not listed again; a search or the whole library
    // (empty key) passes this check.
    if (!m_searchMode && !m_listedKey.isEmpty() && !node)
        return;
    // The same rows come back: the one the user chose is chosen again, the focus mark where it was.
    const QTreeWidgetItem* current = m_list.currentItem();
    // Rows are matched again by the text of their first column, so the current row comes back only
    // if a row with that id is still on the page.
    const QString currentId = current ? current->text(0) : QString();
    const bool chosen = current && current->isSelected();
    if (!refill(node))
        return;
    for (int row = 0; row < m_list.rowCount() && !currentId.isEmpty(); ++row) {
        if (m_list.idAt(row).text() != currentId)
            continue;
        const QModelIndex index = m_list.model()->index(row, 0);
        // A row that was selected is selected again as a whole row; one that only had the focus
        // regains the focus mark without a selection.
        m_list.selectionModel()->setCurrentIndex(index, chosen ? QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows
                                                               : QItemSelectionModel::NoUpdate);
        break;
    }
}

bool BrowseController::fillPage(qint64 page, const std::optional<CategoryNodeInfo>& node)
{
    // A cancelled fetch is not logged; any other failure is. Both return false before the list is
    // cleared here.
    const store::StoreResult<ListedPage> filled = fetchPage(page, node);
    if (!filled) {
        if (filled.kind() != store::StoreErrorKind::Cancelled)
            logRefillError(filled.errorText(), filled.error().code);
        return false;
    }
    const store::CodePage& result = filled->page;
    // The category colour is checked only for a category page with records; an empty page or a
    // search shows without it.
    if (!m_searchMode && result.recordNum > 0 && !listRowColour(m_settings.colList)) {
        logRefillError(QStringLiteral("Col_List is not a colour: \"%1\"").arg(m_settings.colList),
                       app::Err_InvalidArgument);
        return false;
    }
    m_list.clearRows();
    showPage(filled.value(), page);
    return true;
}

store::StoreResult<BrowseController::ListedPage>
BrowseController::fetchPage(qint64 page, const std::optional<CategoryNodeInfo>& node)
{
    // A search reads the content index through fetchBodyPage, or reads titles in one call. A
    // category page first drops any running count, whose hits belong to a search no longer listed.
    if (m_searchMode) {
        if (m_criteria.inContent)
            return fetchBodyPage(page);
        auto found = m_library.fillFindList(m_criteria, page, m_settings.maxRecord);
        if (!found)
            return found.error();
        return ListedPage{found.value(), true};
    }
    dropCounting();
    // The scope follows the node kind: a big class, a small class within its class, or the whole
    // library when no node or another kind is chosen.
    store::ListScope scope = store::ListScope::all();
    if (node && node->kind == store::NodeKind::BigClass)
        scope = store::ListScope::bigClass(node->classId);
    else if (node && node->kind == store::NodeKind::SmallClass)
        scope = store::ListScope::smallClass(node->classId, node->smallClassId);
    auto listed = m_library.fillCodeList(scope, page, m_settings.maxRecord);
    if (!listed)
        return listed.error();
    return ListedPage{listed.value(), true};
}

store::StoreResult<BrowseController::ListedPage> BrowseController::fetchBodyPage(qint64 page)
{
    auto stamp = m_library.searchStamp();
    if (!stamp)
        return stamp.error();
    // The fast path applies only to page 1 when no hit list exists for these criteria and stamp.
    // For example, at maxRecord 50 with 30 hits, the first page comes back counted and its 30 ids
    // become the hit list. With 200 hits, page 1 shows uncounted and a background count starts.
    if (page == 1 && !hitsHold(stamp.value())) {
        // Page 1 comes from the index at once, the count after it. A count already running for this search
        // goes on.
        const bool counting = m_counting && m_counting->criteria == m_criteria && m_counting->stamp == stamp.value();
        if (!counting)
            dropCounting();
        auto complete = searchTextsComplete(stamp.value());
        if (!complete)
            return complete.error();
        // When the search texts are incomplete, the fast path is skipped and bodyHits below asks
        // whether to rebuild them.
        if (complete.value()) {
            auto first = m_library.firstHitPage(m_criteria, m_settings.maxRecord);
            if (!first)
                return first.error();
            // When firstHitPage finds no page, the code falls through to the full hit list.
            if (first->has_value()) {
                const store::FirstHitPage& found = **first;
                if (found.counted) {
                    // Every hit is on the page.
                    dropCounting();
                    QList<store::DocumentId> ids;
                    for (const store::CodeListRow& row : found.page.rows)
                        ids.append(row.Code_ID);
                    m_hits = Hits{m_criteria, stamp.value(), std::move(ids)};
                    return ListedPage{found.page, true};
                }
                if (!counting)
                    startCounting(stamp.value());
                // An uncounted page: showPage hides the figures and paging until countFinished
                // supplies them.
                return ListedPage{found.page, false};
            }
        }
    }
    // Another page, or a search the index cannot page by itself: every hit first.
    auto hits = bodyHits();
    if (!hits)
        return hits.error();
    auto listed = m_library.hitPage(*hits.value(), page, m_settings.maxRecord);
    if (!listed)
        return listed.error();
    return ListedPage{listed.value(), true};
}

// Hits stay valid only while both the criteria and the search stamp match; a library change that
// moves the stamp makes them stale.
bool BrowseController::hitsHold(const store::SearchStamp& stamp) const
{
    return m_hits && m_hits->criteria == m_criteria && m_hits->stamp == stamp;
}

store::StoreResult<bool> BrowseController::searchTextsComplete(const store::SearchStamp& stamp)
{
    // Counting the texts reads both indexes whole, which a file not yet in the system's cache takes long for.
    if (m_completeAt && *m_completeAt == stamp)
        return true;
    auto complete = m_library.searchTextsComplete();
    // Only a true answer is cached for the stamp. A false one is asked again each time, so a
    // rebuild made since is seen.
    if (complete && complete.value())
        m_completeAt = stamp;
    return complete;
}

store::StoreResult<const QList<store::DocumentId>*> BrowseController::bodyHits()
{
    auto stamp = m_library.searchStamp();
    if (!stamp)
        return stamp.error();
    // Returns a pointer into m_hits, valid until m_hits is next reset or replaced.
    if (hitsHold(stamp.value()))
        return &m_hits->ids;
    // A running count is not waited for: the job below shows its progress and can be cancelled.
    dropCounting();
    m_hits.reset();
    auto complete = searchTextsComplete(stamp.value());
    if (!complete)
        return complete.error();
    // When the search texts are missing, the user is asked whether to rebuild them. No returns
    // Cancelled, which the callers do not log.
    if (!complete.value()) {
        const QString question = app::LS(Str::Msg_SearchTextsMissing);
        if (controls::msgBox(m_list.window(), question, controls::MsgButtons::YesNo, controls::MsgIcon::Question,
                             QString(), controls::MsgAnswer::Yes) != controls::MsgAnswer::Yes)
            return store::storeError(store::StoreErrorKind::Cancelled,
                                     QStringLiteral("The search texts were not rebuilt"));
        if (auto rebuilt = jobs::runLongJob(m_list.window(), m_library.path(), store::rebuildSearchTextsJob(),
                                            app::LS(Str::Msg_Processing));
            !rebuilt)
            return rebuilt.error();
        // The stamp is read again after the rebuild, so the hits are stored against the stamp the
        // library now has.
        stamp = m_library.searchStamp();
        if (!stamp)
            return stamp.error();
    }
    // The job fills this shared list. It is moved into m_hits only after the job succeeded; a
    // cancelled or failed job leaves m_hits empty.
    auto found = std::make_shared<QList<store::DocumentId>>();
    if (auto ran = jobs::runLongJob(m_list.window(), m_library.path(), store::findHitsJob(m_criteria, found),
                                    app::LS(Str::Msg_Processing));
        !ran)
        return ran.error();
    m_hits = Hits{m_criteria, stamp.value(), std::move(*found)};
    return &m_hits->ids;
}

void BrowseController::startCounting(const store::SearchStamp& stamp)
{
    dropCounting();
    auto found = std::make_shared<QList<store::DocumentId>>();
    // The runner is a child of the controller. countFinished deletes it with deleteLater, whether
    // or not the count was dropped meanwhile.
    auto* runner = new store::JobRunner(this);
    connect(runner, &store::JobRunner::finished, this, [this, runner] { countFinished(runner); });
    // The count gives way to writes and compactions, and is started again when it did.
    store::LongJob job = store::findHitsJob(m_criteria, found);
    job.yields = true;
    runner->start(m_library.path(), std::move(job));
    // The criteria and stamp the count started for are recorded, so countFinished can tell whether
    // its result still applies.
    m_counting = Counting{m_criteria, stamp, std::move(found), runner};
}

void BrowseController::dropCounting()
{
    if (!m_counting)
        return;
    // It ends on its own; countFinished then finds it dropped.
    m_counting->runner->cancel();
    m_counting.reset();
}

void BrowseController::countFinished(store::JobRunner* runner)
{
    // Every finished runner is deleted here. One that is no longer m_counting was dropped or
    // replaced, and its result is ignored.
    runner->deleteLater();
    if (!m_counting || m_counting->runner != runner)
        return;
    Counting counting = std::move(*m_counting);
    m_counting.reset();
    const store::StoreStatus& result = runner->result();
    // Failures other than cancellation are logged, and that count is not started again.
    if (!result && result.kind() != store::StoreErrorKind::Cancelled) {
        logRefillError(result.errorText(), result.error().code);
        return;
    }
    // A count for a search no longer shown, or for other criteria, is discarded.
    if (!m_searchMode || !(m_criteria == counting.criteria))
        return;
    auto stamp = m_library.searchStamp();
    if (!stamp) {
        logRefillError(stamp.errorText(), stamp.error().code);
        return;
    }
    // Only this controller drops a count, and then it is not asked here: a cancelled one gave way to a write
    // or a compaction. Either way, or when something was written while counting, count again; the page is
    // checked against that count.
    if (!result || !(stamp.value() == counting.stamp)) {
        startCounting(stamp.value());
        return;
    }
    m_hits = Hits{counting.criteria, counting.stamp, std::move(*counting.found)};
    // Page 1 is read again from the counted hits and compared id by id with the rows shown. For
    // example, 3 rows shown and 3 rows back with equal ids keep the list, and only the figures and
    // links appear.
    auto pageOne = m_library.hitPage(m_hits->ids, 1, m_settings.maxRecord);
    if (!pageOne) {
        logRefillError(pageOne.errorText(), pageOne.error().code);
        return;
    }
    bool samePage = pageOne->rows.size() == m_list.rowCount();
    for (int i = 0; samePage && i < m_list.rowCount(); ++i)
        samePage = pageOne->rows.at(i).Code_ID == m_list.idAt(i);
    // Any difference replaces the list with page 1 of the counted hits, figures included.
    if (!samePage) {
        m_list.clearRows();
        showPage(ListedPage{pageOne.value(), true}, 1);
        return;
    }
    showFigures(pageOne->recordNum, 1, m_list.rowCount());
}

void BrowseController::showPage(const ListedPage& listed, qint64 page)
{
    const store::CodePage& result = listed.page;
    // A page that carries the library total shows it without a separate count.
    if (result.codeTotal)
        showCodeTotal(*result.codeTotal);
    if (!listed.counted) {
        // No figures and no paging until the count comes.
        m_list.showRows(result.rows, DocumentListView::Colouring::Search, QColor());
        m_recordNum.reset();
        m_paging.setCountsPending(result.rows.size());
        m_paging.setPageBoxEnabled(false);
        m_paging.disableLinks();
        m_paging.setPageBox(QStringLiteral("1"));
        return;
    }
    // A counted empty result clears the figures and links; every caller has already cleared the
    // rows.
    if (result.recordNum == 0) {
        showEmptyFigures();
        return;
    }
    const qint64 pages = pageCount(result.recordNum, m_settings.maxRecord);
    m_paging.setCounts(result.recordNum, pages, 0);
    m_paging.setPageBoxEnabled(pageBoxEnabled(result.recordNum, m_settings.maxRecord));
    if (!result.rows.isEmpty()) {
        // In category mode, fillPage checked the colour for any page with records, so the colour
        // read below has a value.
        if (m_searchMode)
            m_list.showRows(result.rows, DocumentListView::Colouring::Search, QColor());
        else
            m_list.showRows(result.rows, DocumentListView::Colouring::Category, *listRowColour(m_settings.colList));
    }
    showFigures(result.recordNum, page, result.rows.size());
}

void BrowseController::showEmptyFigures()
{
    // Zero, not empty: documentDeleted then keeps showing counted figures rather than pending
    // ones.
    m_recordNum = 0;
    m_paging.setCounts(0, 0, 0);
    m_paging.setPageBoxEnabled(false);
    m_paging.disableLinks();
}

void BrowseController::showFigures(qint64 recordNum, qint64 page, qint64 rowsOnPage)
{
    // Remembered so documentDeleted can lower the total by one without a recount.
    m_recordNum = recordNum;
    const qint64 pages = pageCount(recordNum, m_settings.maxRecord);
    m_paging.setCounts(recordNum, pages, rowsOnPage);
    m_paging.setPageBoxEnabled(pageBoxEnabled(recordNum, m_settings.maxRecord));
    // `CodePageInfo`: the links, then the box, whose correction brings a page beyond the end back.
    const PageLinks links = codePageInfo(page, pages);
    m_paging.setLinks(links);
    m_paging.setPageBox(links.pageBox);
}

// With no count given, the library's rows are counted only when the search stamp moved since the
// last total shown. A count that is given is shown and stamped at once.
void BrowseController::showCodeTotal(std::optional<qint64> counted)
{
    const auto stamp = m_library.searchStamp();
    if (!stamp) {
        logRefillError(stamp.errorText(), stamp.error().code);
        return;
    }
    if (!counted) {
        if (m_totalCounted == stamp.value())
            return;
        const auto total = store::countDocumentRows(m_library);
        if (!total) {
            logRefillError(total.errorText(), total.error().code);
            return;
        }
        counted = total.value();
    }
    m_paging.setCodeTotal(*counted);
    m_totalCounted = stamp.value();
}

void BrowseController::clearListing()
{
    dropCounting();
    m_list.clearRows();
    showEmptyFigures();
    showCodeTotal();
}

// After a reopen, the hits and the count of the old file are dropped and the list returns to
// category mode. The find panel's classes are read again if the panel is enabled.
void BrowseController::libraryReopened()
{
    dropCounting();
    m_hits.reset();
    m_searchMode = false;
    classesChanged();
}

// listRow is 1-based: 0 or a row past the end removes nothing but still refreshes the total. With
// 40 counted records, deleting row 3 shows 39 records, on the page from the box (1 when the box
// does not parse).
void BrowseController::documentDeleted(int listRow)
{
    if (listRow > 0 && listRow <= m_list.rowCount()) {
        m_list.removeRow(listRow - 1);
        // A count still running finds the library changed and counts again.
        if (m_recordNum)
            showFigures(std::max<qint64>(0, *m_recordNum - 1), pageFromBox(m_paging.pageBox()).value_or(1),
                        m_list.rowCount());
        else
            m_paging.setCountsPending(m_list.rowCount());
    }
    showCodeTotal();
}

// A zero code is logged as an invalid argument, so every entry carries a non-zero code.
void BrowseController::logRefillError(const QString& text, int code)
{
    app::WriteErrorLog(kRefillLocation, text, code != 0 ? code : app::Err_InvalidArgument);
}

void BrowseController::openSelectedNode()
{
    // Each navigation first asks the host whether unsaved changes may be dropped. A refusal leaves
    // the list, the page box and the mode as they were.
    if (!m_host.mayDropUnsavedChanges())
        return;
    m_host.leaveDocument();
    m_searchMode = false;
    m_paging.setPageBox(QStringLiteral("1"));
    ShowCodeInfoToList();
}

void BrowseController::followLink(int link)
{
    if (!m_host.mayDropUnsavedChanges())
        return;
    // The new page box is derived from the link, the current box text and the page count caption,
    // then refilled through ShowCodeInfoToList.
    m_paging.setPageBox(pageBoxForLink(static_cast<PageLink>(link), m_paging.pageBox(), m_paging.pageCountCaption()));
    ShowCodeInfoToList();
}

void BrowseController::pageEntered()
{
    if (!m_host.mayDropUnsavedChanges())
        return;
    ShowCodeInfoToList();
}

void BrowseController::openFindPanel()
{
    m_find.open(findClasses());
}

void BrowseController::classesChanged()
{
    // Opening the panel reads the classes anew; a closed one waits for that.
    if (!m_find.isEnabled())
        return;
    m_find.setClasses(findClasses());
    fillSmallClassFilter(m_find.input().classId);
}

// Pairs each big-class name, in the order of classNames, with its id by a linear search of the
// classes map; a name with no id is left out. A failed read is logged under the find command's
// location and yields an empty list.
QList<QPair<store::ClassId, QString>> BrowseController::findClasses()
{
    QList<QPair<store::ClassId, QString>> classes;
    auto lists = m_library.buildClassNameLists();
    if (lists) {
        // Big-class names are unique, so each name finds its id.
        for (const QString& name : lists->classNames) {
            for (auto it = lists->classes.cbegin(); it != lists->classes.cend(); ++it) {
                if (it.value() == name) {
                    classes.append({it.key(), name});
                    break;
                }
            }
        }
    } else {
        app::WriteErrorLog(QStringLiteral("Frm_Main\\Mnu_S_Find_Click"), lists.errorText(),
                           lists.error().code ? lists.error().code : app::Err_InvalidArgument);
    }
    return classes;
}

void BrowseController::fillSmallClassFilter(std::optional<store::ClassId> classId)
{
    QList<store::SmallClassInfo> smallClasses;
    // No class chosen, or a failed read, gives an empty small-class list.
    if (classId) {
        auto found = m_library.fillSmallClassCombo(*classId);
        if (found)
            smallClasses = found.value();
    }
    m_find.setSmallClasses(smallClasses);
}

// Returns true when the text is refused, after telling the user why and putting the focus back in
// the keys box. None returns false with nothing shown.
bool BrowseController::explainRefusal(const QString& text)
{
    QString reason;
    switch (store::searchTextFault(text)) {
    case store::SearchTextFault::None: return false;
    case store::SearchTextFault::Blank: reason = app::LS(Str::Msg_KeywordEmpty); break;
    case store::SearchTextFault::TooLong:
        reason = app::LS(Str::Msg_SearchTextTooLong).arg(store::kMaxSearchTermLength);
        break;
    case store::SearchTextFault::ControlCharacter: reason = app::LS(Str::Msg_SearchTextControl); break;
    }
    controls::msgBox(m_find.window(), reason, controls::MsgButtons::Ok, controls::MsgIcon::Information);
    m_find.focusKeys();
    return true;
}

void BrowseController::runSearch()
{
    if (m_source)
        setSettings(m_source());
    const FindRequest request = buildFindRequest(m_find.input());
    // EmptyText tells the user and stops, and NothingLeft only clears the box; only Search goes
    // on.
    switch (request.outcome) {
    case FindRequest::Outcome::EmptyText:
        controls::msgBox(m_find.window(), app::LS(Str::Msg_KeywordEmpty), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information);
        m_find.focusKeys();
        return;
    case FindRequest::Outcome::NothingLeft: m_find.setText(QString()); return;
    case FindRequest::Outcome::Search: break;
    }
    // The text checked is the one buildFindRequest produced, so the refusal covers exactly what
    // would be searched for.
    if (explainRefusal(request.text))
        return;
    m_find.setText(request.text);
    if (request.tickTitle)
        m_find.tickTitle();
    // The unsaved-changes question comes after the text checks. A refusal here still leaves the
    // box showing the request's text and the title tick.
    if (!m_host.mayDropUnsavedChanges())
        return;
    {
        BusyPointer busy;
        // The list and its figures stay as they were until the search has its answer.
        const bool wasSearching = m_searchMode;
        const store::SearchCriteria previous = m_criteria;
        m_criteria = request.criteria;
        m_searchMode = true;
        const store::StoreResult<ListedPage> found = fetchPage(1);
        if (!found) {
            m_searchMode = wasSearching;
            m_criteria = previous;
            if (found.kind() != store::StoreErrorKind::Cancelled)
                logRefillError(found.errorText(), found.error().code);
            return;
        }
        m_list.clearRows();
        m_paging.disableLinks();
        showPage(found.value(), 1);
        m_host.ShowFra(false);
    }
    // Reached only after a successful first page: a refused, declined, failed or cancelled search
    // adds nothing to the history.
    m_find.addToHistory(request.text, m_settings.keysNum);
}

} // namespace mainwindow
