#include "mainwindow/browse/BrowseController.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "controls/U_ComboBox.h"
#include "mainwindow/browse/BrowseHost.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/LongJobs.h"
#include "mainwindow/browse/PagingBar.h"
#include "mainwindow/browse/core/FindRequest.h"
#include "mainwindow/browse/core/ListColours.h"
#include "mainwindow/browse/core/PageRules.h"
#include "store/Jobs.h"
#include "store/Library.h"

#include <QApplication>
#include <QCursor>

namespace mainwindow {

namespace {

const QString kRefillLocation = QStringLiteral("Frm_Main\\ShowCodeInfoToList");

// Restores the pointer however the refill ends.
class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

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
    m_paging.setPageSize(m_settings.maxRecord);
    connect(&m_tree, &CategoryTreeView::nodeOpened, this, &BrowseController::openSelectedNode);
    connect(&m_tree, &CategoryTreeView::selectionStatesChanged, this, [this] {
        const auto node = m_tree.selectedNode();
        m_host.ShowCommand(node ? std::optional(node->kind) : std::nullopt, m_tree.hasCategories());
    });
    connect(&m_paging, &PagingBar::linkClicked, this, [this](PageLink link) { followLink(static_cast<int>(link)); });
    connect(&m_paging, &PagingBar::pageEntered, this, &BrowseController::pageEntered);
    connect(&m_list, &DocumentListView::rowClicked, this, [this](const store::DocumentId& id) {
        if (m_list.rowCount() > 0)
            m_host.documentSelected(id);
    });
    connect(&m_list, &DocumentListView::rowOpened, this, [this](const store::DocumentId& id) {
        if (m_list.rowCount() > 0)
            m_host.openDocument(id);
    });
    connect(&m_find, &FindPanel::searchRequested, this, &BrowseController::runSearch);
    connect(&m_find, &FindPanel::classChosen, this, &BrowseController::fillSmallClassFilter);
}

void BrowseController::setSettings(const Settings& settings)
{
    m_settings = settings;
    m_paging.setPageSize(settings.maxRecord);
}

bool BrowseController::ShowCodeInfoToList()
{
    if (m_source)
        setSettings(m_source());
    BusyPointer busy;
    const auto node = m_tree.selectedNode();
    m_list.clearRows();
    const std::optional<qint64> page = pageFromBox(m_paging.pageBox());
    if (!page) {
        logRefillError(QStringLiteral("The page box holds no page number: \"%1\"").arg(m_paging.pageBox()),
                       app::Err_InvalidArgument);
        return false;
    }
    m_paging.disableLinks();
    if (!fillPage(*page))
        return false;
    m_host.listRefilled();
    m_listedKey = node ? node->key : QString();
    return true;
}

bool BrowseController::fillPage(qint64 page)
{
    const auto node = m_tree.selectedNode();
    store::StoreResult<store::CodePage> filled = store::CodePage{};
    if (m_searchMode) {
        // A search that reads every body runs as a long job; one the indexes answer runs here.
        if (m_library.searchReadsEveryBody(m_criteria).valueOr(true)) {
            auto found = std::make_shared<store::CodePage>();
            auto ran = runLongJob(m_list.window(), m_library.path(),
                                  store::findListJob(m_criteria, page, m_settings.maxRecord, found),
                                  app::LS(Str::Msg_Processing));
            filled =
                ran ? store::StoreResult<store::CodePage>(*found) : store::StoreResult<store::CodePage>(ran.error());
        } else {
            filled = m_library.fillFindList(m_criteria, page, m_settings.maxRecord);
        }
    } else {
        store::ListScope scope = store::ListScope::all();
        if (node && node->kind == store::NodeKind::BigClass)
            scope = store::ListScope::bigClass(node->classId);
        else if (node && node->kind == store::NodeKind::SmallClass)
            scope = store::ListScope::smallClass(node->classId, node->smallClassId);
        filled = m_library.fillCodeList(scope, page, m_settings.maxRecord);
    }
    if (!filled) {
        logRefillError(filled.errorText(), filled.error().code);
        return false;
    }
    const store::CodePage& result = filled.value();
    if (result.codeTotal)
        m_paging.setCodeTotal(*result.codeTotal);
    if (result.recordNum == 0) {
        m_paging.setCounts(0, 0, 0);
        m_paging.setPageBoxEnabled(false);
        m_paging.disableLinks();
        return true;
    }
    const qint64 pages = pageCount(result.recordNum, m_settings.maxRecord);
    m_paging.setCounts(result.recordNum, pages, 0);
    m_paging.setPageBoxEnabled(pageBoxEnabled(result.recordNum, m_settings.maxRecord));
    if (!result.rows.isEmpty()) {
        if (m_searchMode) {
            m_list.showRows(result.rows, DocumentListView::Colouring::Search, QColor());
        } else {
            const std::optional<QColor> colour = listRowColour(m_settings.colList);
            if (!colour) {
                logRefillError(QStringLiteral("Col_List is not a colour: \"%1\"").arg(m_settings.colList),
                               app::Err_InvalidArgument);
                return false;
            }
            m_list.showRows(result.rows, DocumentListView::Colouring::Category, *colour);
        }
    }
    m_paging.setCounts(result.recordNum, pages, result.rows.size());
    // `CodePageInfo`: the links, then the box, whose correction brings a page beyond the end back.
    const PageLinks links = codePageInfo(page, pages);
    m_paging.setLinks(links);
    m_paging.setPageBox(links.pageBox);
    return true;
}

void BrowseController::logRefillError(const QString& text, int code)
{
    app::WriteErrorLog(kRefillLocation, text, code != 0 ? code : app::Err_InvalidArgument);
}

void BrowseController::openSelectedNode()
{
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
    m_find.open(classes);
}

void BrowseController::fillSmallClassFilter(std::optional<store::ClassId> classId)
{
    QList<store::SmallClassInfo> smallClasses;
    if (classId) {
        auto found = m_library.fillSmallClassCombo(*classId);
        if (found)
            smallClasses = found.value();
    }
    m_find.setSmallClasses(smallClasses);
}

void BrowseController::runSearch()
{
    if (m_source)
        setSettings(m_source());
    const FindRequest request = buildFindRequest(m_find.input());
    switch (request.outcome) {
    case FindRequest::Outcome::EmptyText:
        controls::msgBox(m_find.window(), app::LS(Str::Msg_KeywordEmpty), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information);
        m_find.focusKeys();
        return;
    case FindRequest::Outcome::NothingLeft: m_find.setText(QString()); return;
    case FindRequest::Outcome::Search: break;
    }
    m_find.setText(request.text);
    if (request.tickTitle)
        m_find.tickTitle();
    if (!m_host.mayDropUnsavedChanges())
        return;
    {
        BusyPointer busy;
        m_criteria = request.criteria;
        m_searchMode = true;
        m_list.clearRows();
        m_paging.disableLinks();
        if (!fillPage(1))
            m_list.clearRows();
        m_host.ShowFra(false);
    }
    m_find.addToHistory(request.text, m_settings.keysNum);
}

} // namespace mainwindow
