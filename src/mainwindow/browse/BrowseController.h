#pragma once

#include "mainwindow/browse/CategoryTreeView.h"
#include "store/DocumentList.h"
#include "store/Ids.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace store {
class JobRunner;
class Library;
} // namespace store

namespace mainwindow {

class BrowseHost;
class CategoryTreeView;
class DocumentListView;
class FindPanel;
class PagingBar;

// The list's refills and the quick find: what the tree, the list, the paging bar and the find panel do
// together. It keeps the list's mode (a category, or the last search) and fills the widgets from the store.
class BrowseController final : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        int maxRecord = 46;                           // `MaxRecord`, the page size
        int keysNum = 10;                             // `KeysNum`, the history's length
        QString colList = QStringLiteral("10019561"); // `ColList`, rewritten by the colour rule
    };

    BrowseController(store::Library& library, BrowseHost& host, CategoryTreeView& tree, DocumentListView& list,
                     PagingBar& paging, FindPanel& find, QObject* parent = nullptr);

    void setSettings(const Settings& settings);
    const Settings& settings() const { return m_settings; }
    // Where the settings of the run are read before every refill and search, so that values the settings
    // dialog changed apply at once.
    void setSettingsSource(std::function<Settings()> source) { m_source = std::move(source); }

    // `ShowCodeInfoToList`: refills the list for the selected node, or re-runs the last search, on the page in
    // the page box. A failure stops it and is logged; nothing is shown. True when the page was filled.
    bool ShowCodeInfoToList();
    // Opening the selected node (double click, Enter): asks before an edited document is left, leaves search
    // mode and lists the node from page 1.
    void openSelectedNode();
    // `Mnu_S_Find`: opens the quick-find panel.
    void openFindPanel();
    // `Cmd_Find` and Enter in the keyword combo.
    void runSearch();
    // The tree's classes changed: the open quick-find panel's filters follow, keeping what is still there.
    void classesChanged();
    // A deleted category may have taken the listed rows: the list is emptied, with its figures.
    void clearListing();
    // Another library was opened in place of the one shown: what was listed, searched or counted came from that
    // one. The next refill lists the selected node.
    void libraryReopened();
    // Classes were renamed, or a small class moved to another big class: the page shown is listed again, for
    // the node listed (not the one selected since) or the search made, so that its rows name their classes as
    // they are now; the row chosen stays chosen. A small class merged into another (`mergedKey` into
    // `joinedKey`) is followed there by its documents. Nothing changes when the listed node is gone.
    void listAgain(const QString& mergedKey = {}, const QString& joinedKey = {});
    // A deleted document: its row leaves the list (`listRow` counted from 1; 0 when it is not on the page) and
    // the figures lose it.
    void documentDeleted(int listRow);

    bool searchMode() const { return m_searchMode; }
    const store::SearchCriteria& searchCriteria() const { return m_criteria; }
    // The node whose documents the list shows (the tree's tag).
    const QString& listedKey() const { return m_listedKey; }

private:
    void followLink(int link);
    void pageEntered();
    void fillSmallClassFilter(std::optional<store::ClassId> classId);
    // A page, and whether its figures are the whole listing's (a body search's first page comes before).
    struct ListedPage
    {
        store::CodePage page;
        bool counted = true;
    };
    // The page of the box for `node` (none: the whole library), or of the search; false when it failed.
    bool refill(const std::optional<CategoryNodeInfo>& node);
    bool fillPage(qint64 page, const std::optional<CategoryNodeInfo>& node);
    // The page of the listing or search the controller is in, from the store; nothing on screen changes.
    store::StoreResult<ListedPage> fetchPage(qint64 page, const std::optional<CategoryNodeInfo>& node = std::nullopt);
    // A page of the current body search: cut from its hits when they are found, else page 1 found first
    // while the hits are counted off the window's thread.
    store::StoreResult<ListedPage> fetchBodyPage(qint64 page);
    void showPage(const ListedPage& listed, qint64 page);
    void showFigures(qint64 recordNum, qint64 page, qint64 rowsOnPage);
    // An empty listing: every figure 0, no paging.
    void showEmptyFigures();
    // `Lbl_CodeTotal`: `counted` when a listing of every document brought it, else the library counted again
    // when something was written since the last count.
    void showCodeTotal(std::optional<qint64> counted = std::nullopt);
    // The big classes for the quick find's filter, in the order of their names.
    QList<QPair<store::ClassId, QString>> findClasses();
    // The hits of the current body search: those found before while nothing was written since, else found
    // anew off the window's thread. A library lacking search texts asks first to rebuild them.
    store::StoreResult<const QList<store::DocumentId>*> bodyHits();
    bool hitsHold(const store::SearchStamp& stamp) const;
    // Library::searchTextsComplete, asked again only after something was written.
    store::StoreResult<bool> searchTextsComplete(const store::SearchStamp& stamp);
    // The count of the search whose first page is shown: every hit, found by a job of its own.
    void startCounting(const store::SearchStamp& stamp);
    void countFinished(store::JobRunner* runner);
    // Stops the count that runs, if any; its result is never shown.
    void dropCounting();
    bool explainRefusal(const QString& text);
    void logRefillError(const QString& text, int code);

    store::Library& m_library;
    BrowseHost& m_host;
    CategoryTreeView& m_tree;
    DocumentListView& m_list;
    PagingBar& m_paging;
    FindPanel& m_find;
    Settings m_settings;
    std::function<Settings()> m_source;
    std::optional<qint64> m_recordNum; // `Lbl_RecordNum` as shown; none while a count runs
    std::optional<store::SearchStamp> m_totalCounted;
    bool m_searchMode = false;
    store::SearchCriteria m_criteria;
    QString m_listedKey;
    struct Hits
    {
        store::SearchCriteria criteria;
        store::SearchStamp stamp;
        QList<store::DocumentId> ids;
    };
    std::optional<Hits> m_hits;
    std::optional<store::SearchStamp> m_completeAt; // the library had every search text then
    struct Counting
    {
        store::SearchCriteria criteria;
        store::SearchStamp stamp;
        std::shared_ptr<QList<store::DocumentId>> found;
        store::JobRunner* runner = nullptr; // deletes itself once finished
    };
    std::optional<Counting> m_counting;
};

} // namespace mainwindow
