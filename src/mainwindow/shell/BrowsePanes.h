#pragma once

#include "mainwindow/browse/BrowseHost.h"
#include "mainwindow/categories/CategoryHost.h"

#include <QObject>

#include <memory>

namespace app {
class ConfigInfo;
}
namespace store {
class Library;
}

namespace mainwindow {

class BrowseController;
class CategoryCommands;
class CategoryOperations;
class CategoryTreeView;
class DocumentListView;
class FindPanel;
class Frm_Main;
class IconManager;
class PagingBar;

// The category tree, the document list with its paging bar and the quick-find panel as the main window
// holds them: the widgets from the start, and once a library is open the controller that fills them, the
// category commands and the icon manager, bound to the window's command table. What they do to the open
// document goes through the window's own entry points.
class BrowsePanes final : public QObject, public BrowseHost, public CategoryHost
{
    Q_OBJECT

public:
    // The widgets are the window's panes `Trv_Code_Class`, `Lsv_Code_Info`, `Fra_PageInfo` and `Pic_Find`.
    BrowsePanes(Frm_Main& window, app::ConfigInfo& settings, QWidget* client);
    ~BrowsePanes() override;

    CategoryTreeView& tree() const { return *m_tree; }
    DocumentListView& list() const { return *m_list; }
    PagingBar& paging() const { return *m_paging; }
    FindPanel& find() const { return *m_find; }

    // The library the panes show, with the tree's root: binds the category and find commands. Once only.
    void connectLibrary(store::Library& library, const QString& userName, const QString& rootIcon);
    bool isConnected() const { return m_controller != nullptr; }
    // The icons and the tree loaded, the root selected and its first page listed (the start's fill).
    void load();
    // `ShowCodeInfoToList`; false when nothing is connected or the refill failed.
    bool ShowCodeInfoToList();
    // The panes' own captions: the sort mark on the list's header, the find panel's and paging bar's texts.
    void Load_Lang();
    // The window closes: the icon folder is mirrored into the database.
    void unload();
    // Another library was opened in the connected one's place: its owner's root and its tree, its root listed.
    void libraryReopened(const QString& userName, const QString& rootIcon);

    BrowseController* controller() const { return m_controller; }
    CategoryOperations* operations() const { return m_operations.get(); }
    CategoryCommands* categoryCommands() const { return m_commands; }
    IconManager* icons() const { return m_icons; }

    // BrowseHost
    bool mayDropUnsavedChanges() override;
    void leaveDocument() override;
    void listRefilled() override;
    void documentSelected(const std::optional<store::DocumentId>& id) override;
    void openDocument(const store::DocumentId& id) override;
    void ShowFra(bool show) override;
    void ShowCommand(std::optional<store::NodeKind> kind, bool hasCategories) override;

    // CategoryHost
    bool mayCloseEditedDocument() override;
    void categoryDeleted() override;
    void classNamesChanged() override;
    void classesRenamedOrMoved(const QString& mergedKey, const QString& joinedKey) override;
    void newDocumentFromPopup() override;
    void showSettingsDialog() override;

Q_SIGNALS:
    // Big or small classes were added, renamed, moved or removed: the editor's class combos follow (the quick
    // find's follow through the controller).
    void categoryNamesChanged();

private:
    void bindCommands();
    void applySettings();

    Frm_Main& m_window;
    app::ConfigInfo& m_settings;
    CategoryTreeView* m_tree;
    DocumentListView* m_list;
    PagingBar* m_paging;
    FindPanel* m_find;
    IconManager* m_icons = nullptr;
    std::unique_ptr<CategoryOperations> m_operations;
    CategoryCommands* m_commands = nullptr;
    BrowseController* m_controller = nullptr;
};

} // namespace mainwindow
