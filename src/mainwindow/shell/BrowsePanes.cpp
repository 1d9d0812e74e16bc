/*
 * Finds the four pane widgets among the client's direct children at construction. connectLibrary
 * then builds the icon manager, the category operations, the category commands and the browse
 * controller over one library, and binds the window's commands to them. load and libraryReopened
 * fill the tree and list the root's first page. Until connectLibrary has run, the methods that
 * need the controller return early or return false. The BrowseHost and CategoryHost calls that the
 * controller and the operations make are passed on to the window's own entry points.
 */
#include "mainwindow/shell/BrowsePanes.h"

#include "app/core/ConfigInfo.h"
#include "app/core/Helpers.h"
#include "mainwindow/browse/BrowseController.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/browse/FindPanel.h"
#include "mainwindow/browse/PagingBar.h"
#include "mainwindow/categories/CategoryCommands.h"
#include "mainwindow/categories/CategoryOperations.h"
#include "mainwindow/categories/IconManager.h"
#include "mainwindow/shell/Frm_Main.h"

namespace mainwindow {

namespace {

// Only direct children of the client are searched, so a pane nested deeper, or of another type,
// gives a null pointer.
template <typename W> W* pane(QWidget* client, const char* name)
{
    return client->findChild<W*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace

BrowsePanes::BrowsePanes(Frm_Main& window, app::ConfigInfo& settings, QWidget* client)
    : QObject(&window)
    , m_window(window)
    , m_settings(settings)
    , m_tree(pane<CategoryTreeView>(client, "Trv_Code_Class"))
    , m_list(pane<DocumentListView>(client, "Lsv_Code_Info"))
    , m_paging(pane<PagingBar>(client, "Fra_PageInfo"))
    , m_find(pane<FindPanel>(client, "Pic_Find"))
{
    // Later code dereferences all four panes without checking them, so each must have been found.
    Q_ASSERT(m_tree && m_list && m_paging && m_find);
    // A MaxRecord of zero or below becomes a page size of 1.
    m_paging->setPageSize(std::max(1, m_settings.get(app::config::MaxRecord)));
}

BrowsePanes::~BrowsePanes() = default;

namespace {

// The user row's own default when it names no icon.
QString rootIconOr(const QString& rootIcon)
{
    // A name made only of blanks counts as none: "  " gives "Home.ico", while a name with other
    // characters is kept as given, untrimmed.
    return rootIcon.trimmed().isEmpty() ? QStringLiteral("Home.ico") : rootIcon;
}

} // namespace

void BrowsePanes::connectLibrary(store::Library& library, const QString& userName, const QString& rootIcon)
{
    // A second call is ignored, so the first library stays connected; libraryReopened is the way
    // to switch.
    if (m_controller)
        return;
    const QString icon = rootIconOr(rootIcon);
    // The order matters: the operations take the icon manager, and the commands take the
    // operations. The icon manager, the commands and the controller are QObject children of this
    // object, and the operations are owned through unique_ptr.
    m_icons = new IconManager(library, app::GetIconFolder(), icon, this);
    m_operations = std::make_unique<CategoryOperations>(library, *m_tree, *m_list, *this, *m_icons,
                                                        CategoryOperations::Owner{userName, icon});
    m_commands = new CategoryCommands(*m_operations, &m_window, this);
    m_controller = new BrowseController(library, *this, *m_tree, *m_list, *m_paging, *m_find, this);
    // Both calls need the controller, and bindCommands also needs the category commands, so they
    // come last.
    applySettings();
    bindCommands();
}

void BrowsePanes::applySettings()
{
    // Read at every refill: the settings dialog changes them for the run.
    m_controller->setSettingsSource([&settings = m_settings] {
        // The lambda holds a reference to the ConfigInfo, so the settings are read again on each
        // call; a MaxRecord of zero or below again becomes 1.
        BrowseController::Settings read;
        read.maxRecord = std::max(1, settings.get(app::config::MaxRecord));
        read.keysNum = settings.get(app::config::KeysNum);
        read.colList = settings.text(app::ConfigId::ColList);
        return read;
    });
}

void BrowsePanes::bindCommands()
{
    using C = Command;
    // The bound lambdas hold plain pointers to objects that this object owns.
    CommandTable& t = m_window.commands();
    CategoryCommands* c = m_commands;
    t.bind(C::NodeRoot, [c] { c->Mnu_Node_root(); });
    t.bind(C::NodeBigAdd, [c] { c->Mnu_Node_BigAdd(); });
    t.bind(C::NodeBigMod, [c] { c->Mnu_Node_BigMod(); });
    t.bind(C::NodeBigDel, [c] { c->Mnu_Node_BigDel(); });
    t.bind(C::NodeSmallAdd, [c] { c->Mnu_Node_SmallAdd(); });
    t.bind(C::NodeSmallMod, [c] { c->Mnu_Node_SmallMod(); });
    t.bind(C::NodeSmallDel, [c] { c->Mnu_Node_SmallDel(); });
    t.bind(C::NodeModify, [c] { c->Mnu_Node_Modify(); });
    t.bind(C::IconManager, [c] { c->RenIcon(); });
    BrowseController* controller = m_controller;
    t.bind(C::QuickFind, [controller] { controller->openFindPanel(); });
    // Lets the window read the command states again now that the commands have targets.
    m_window.commandStatesChanged();
}

void BrowsePanes::load()
{
    // Before connectLibrary there is nothing to fill.
    if (!m_controller)
        return;
    // The icons are loaded first, then GetClassInfo fills the tree. The root, when the tree has
    // one, is made current, and the page box is set to 1 so that the refill lists the first page.
    m_icons->Class_Icon(*m_tree);
    m_operations->GetClassInfo(&m_window);
    if (QTreeWidgetItem* root = m_tree->rootItem())
        m_tree->setCurrentItem(root);
    m_paging->setPageBox(QStringLiteral("1"));
    ShowCodeInfoToList();
}

bool BrowsePanes::ShowCodeInfoToList()
{
    // Without a controller this returns false and does not refill.
    return m_controller && m_controller->ShowCodeInfoToList();
}

void BrowsePanes::Load_Lang()
{
    m_list->Load_Lang();
    m_paging->Load_Lang();
    m_find->Load_Lang();
}

void BrowsePanes::libraryReopened(const QString& userName, const QString& rootIcon)
{
    // Before connectLibrary nothing is updated; after it, the new owner's root icon and name are
    // handed on before the tree is filled again.
    if (!m_controller)
        return;
    const QString icon = rootIconOr(rootIcon);
    m_icons->setRootIcon(icon);
    m_operations->setOwner({userName, icon});
    m_controller->libraryReopened();
    load();
}

void BrowsePanes::unload()
{
    // Before connectLibrary there is no icon manager, and nothing is mirrored.
    if (m_icons)
        m_icons->mirror();
}

bool BrowsePanes::mayDropUnsavedChanges()
{
    return m_window.mayLeaveEditedDocument();
}

void BrowsePanes::leaveDocument()
{
    m_window.leaveDocument();
}

void BrowsePanes::listRefilled()
{
    m_window.listRefilled();
}

void BrowsePanes::documentSelected(const std::optional<store::DocumentId>& id)
{
    // No selected document is passed on as an empty id text.
    m_window.documentRowSelected(id ? id->text() : QString());
}

void BrowsePanes::openDocument(const store::DocumentId& id)
{
    m_window.openDocumentById(id.text());
}

void BrowsePanes::ShowFra(bool show)
{
    // Showing is immediate, while hiding slides the frame out.
    if (show)
        m_window.showDocumentFrame();
    else
        m_window.slideDocumentFrameOut();
}

void BrowsePanes::ShowCommand(std::optional<store::NodeKind>, bool)
{
    // The window reads the kind from the selected node itself.
    m_window.ShowCommand();
}

bool BrowsePanes::mayCloseEditedDocument()
{
    return m_window.askDropChanges();
}

void BrowsePanes::categoryDeleted()
{
    // Each of these category notices reaches the controller only once a library is connected.
    if (m_controller)
        m_controller->clearListing();
}

void BrowsePanes::classNamesChanged()
{
    if (m_controller)
        m_controller->classesChanged();
    // The signal is emitted even when no controller is connected.
    Q_EMIT categoryNamesChanged();
}

void BrowsePanes::classesRenamedOrMoved(const QString& mergedKey, const QString& joinedKey)
{
    if (m_controller)
        m_controller->listAgain(mergedKey, joinedKey);
}

void BrowsePanes::newDocumentFromPopup()
{
    m_window.newDocumentFromPopup();
}

void BrowsePanes::showSettingsDialog()
{
    m_window.commands().run(Command::Settings);
}

} // namespace mainwindow
