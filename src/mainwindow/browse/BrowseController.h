#pragma once

#include "store/DocumentList.h"
#include "store/Ids.h"

#include <QObject>
#include <QString>

#include <functional>

namespace store {
class Library;
}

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

    bool searchMode() const { return m_searchMode; }
    const store::SearchCriteria& searchCriteria() const { return m_criteria; }
    // The node whose documents the list shows (the tree's tag).
    const QString& listedKey() const { return m_listedKey; }

private:
    void followLink(int link);
    void pageEntered();
    void fillSmallClassFilter(std::optional<store::ClassId> classId);
    bool fillPage(qint64 page);
    // The page of the listing or search the controller is in, from the store; nothing on screen changes.
    store::StoreResult<store::CodePage> fetchPage(qint64 page);
    void showPage(const store::CodePage& result, qint64 page);
    // The hits of the current body search: those found before while nothing was written since, else found
    // anew off the window's thread. A library lacking search texts asks first to rebuild them.
    store::StoreResult<const QList<store::DocumentId>*> bodyHits();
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
};

} // namespace mainwindow
