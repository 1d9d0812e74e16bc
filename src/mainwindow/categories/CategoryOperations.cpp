/*
 * Carries out category changes in the library and mirrors them on the tree view and the host
 * window. Each operation calls the store first. On failure it shows a notice for a duplicate name,
 * stays silent for a missing row, or shows an error box and writes the log. On success it changes
 * the matching tree node and tells the host. Deletes and moves run as long jobs under a progress
 * box on the library's path, and the jobs hand back results through shared objects they fill.
 * Deletes first ask the host about unsaved edits and the user for consent; afterDelete then brings
 * the command state up to date whatever the outcome.
 */
#include "mainwindow/categories/CategoryOperations.h"

#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "jobs/LongJobs.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/categories/CategoryHost.h"
#include "mainwindow/categories/IconManager.h"
#include "mainwindow/categories/core/DeleteQuestion.h"
#include "store/Jobs.h"
#include "store/Library.h"

#include <memory>

namespace mainwindow {

// The log's location, such as "Mod_DataBase\AddClass" for the add.
QString errorLocation(const QString& operation)
{
    return QStringLiteral("Mod_DataBase\\") + operation;
}

namespace {

int errorNumber(const store::StoreError& error)
{
    // A store error without a code is reported as Err_InvalidArgument, so neither the box nor the
    // log shows 0.
    return error.code != 0 ? error.code : app::Err_InvalidArgument;
}

void information(QWidget* parent, const QString& text)
{
    controls::msgBox(parent, text, controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

} // namespace

CategoryOperations::CategoryOperations(store::Library& library, CategoryTreeView& tree, DocumentListView& list,
                                       CategoryHost& host, IconManager& icons, const Owner& owner)
    : m_library(library)
    , m_tree(tree)
    , m_list(list)
    , m_host(host)
    , m_icons(icons)
    , m_owner(owner)
{
}

// The box shows the prefix and the number only, such as "Error:" with code 5 giving "Error:5". The
// store's text goes only to the log.
void CategoryOperations::reportError(QWidget* parent, const QString& prefix, const QString& operation,
                                     const store::StoreError& error)
{
    // The library's file was replaced: the window says so in its own words, once. A long job finds that out on its
    // own connection, which may fail in other words first (a removed file, say): the window's connection tells.
    if (error.kind == store::StoreErrorKind::Replaced || m_library.fileReplaced()) {
        // Called for what it does; its result is ignored here.
        static_cast<void>(m_library.checkStillNamed());
        return;
    }
    controls::msgBox(parent, prefix + QString::number(errorNumber(error)), controls::MsgButtons::Ok,
                     controls::MsgIcon::None, appTitle());
    app::WriteErrorLog(errorLocation(operation), error.text, errorNumber(error));
}

bool CategoryOperations::GetClassInfo(QWidget* parent)
{
    // The tree is read with the owner's name and root icon, the window title as fallback caption,
    // and the icon folder.
    store::CategoryTreeOptions options;
    options.userName = m_owner.userName;
    options.rootIcon = m_owner.rootIcon;
    options.fallbackCaption = appTitle();
    options.iconFolder = m_icons.folder().path();
    const store::CategoryTree tree = m_library.getClassInfo(options);
    // The tree and the editor's class boxes are filled even from a partial read, before any error
    // is handled.
    m_tree.fill(tree);
    m_host.classNamesChanged();
    if (tree.complete())
        return true;
    // An incomplete tree carries the error that stopped it. A missing table shows
    // Msg_DataBaseUnusable and then opens the settings.
    if (tree.error->kind == store::StoreErrorKind::MissingTable) {
        controls::msgBox(parent, app::LS(Str::Msg_DataBaseUnusable), controls::MsgButtons::Ok,
                         controls::MsgIcon::Question, appTitle());
        m_host.showSettingsDialog();
    }
    // Missing icons are listed in a notice, then the icon manager opens when an opener was set
    // (CategoryCommands sets one).
    if (!tree.missingIcons.isEmpty()) {
        information(parent, app::LS(Str::Msg_MissingIcons) + tree.missingIconText());
        if (m_openIconManager)
            m_openIconManager();
    }
    // False for every incomplete read, including one that lacks only icons.
    return false;
}

bool CategoryOperations::AddClass(QWidget* parent, const QString& name, const QString& icon)
{
    // A duplicate name gets a plain notice, not an error box. The tree changes only on success.
    auto added = m_library.addClass(name, icon);
    if (!added) {
        if (added.kind() == store::StoreErrorKind::Duplicate)
            information(parent, app::LS(Str::Msg_DuplicateClass));
        else
            reportError(parent, QStringLiteral("Error:"), QStringLiteral("AddClass"), added.error());
        return false;
    }
    // The new node is added to the tree in place, with no rebuild.
    m_tree.addClassNode(added.value());
    m_host.classNamesChanged();
    return true;
}

bool CategoryOperations::AddSmallClass(QWidget* parent, store::ClassId parentClass, const QString& name,
                                       const QString& icon)
{
    auto added = m_library.addSmallClass(parentClass, name, icon);
    if (!added) {
        if (added.kind() == store::StoreErrorKind::Duplicate)
            information(parent, app::LS(Str::Msg_DuplicateClass));
        else
            reportError(parent, QStringLiteral("Error:"), QStringLiteral("AddSmallClass"), added.error());
        return false;
    }
    // The node goes under its big class in the tree, and the editor's small-class box is refilled.
    m_tree.addSmallClassNode(added.value());
    m_host.classNamesChanged();
    return true;
}

bool CategoryOperations::ReNameRoot(QWidget* parent, const QString& newName, const QString& icon)
{
    auto renamed = m_library.reNameRoot(newName, icon);
    if (!renamed) {
        // A root row that is not found is not reported: the call just returns false.
        if (renamed.kind() != store::StoreErrorKind::NotFound)
            reportError(parent, QStringLiteral("err:"), QStringLiteral("ReNameRoot"), renamed.error());
        return false;
    }
    // Later rebuilds of the tree (after a move) show the new root, not the one read at start.
    m_owner.userName = newName;
    // Unlike the class renames, only the tree's root changes; the host is not told.
    m_tree.setRoot(newName, icon);
    return true;
}

bool CategoryOperations::ReNameClass(QWidget* parent, store::ClassId id, const QString& newName, const QString& icon)
{
    auto renamed = m_library.reNameClass(id, newName, icon);
    if (!renamed) {
        if (renamed.kind() != store::StoreErrorKind::NotFound)
            reportError(parent, QStringLiteral("err:"), QStringLiteral("ReNameClass"), renamed.error());
        return false;
    }
    m_tree.updateClassNode(renamed.value());
    m_host.classNamesChanged();
    // Empty keys: nothing was merged, and the list just shows its page again with the new names.
    m_host.classesRenamedOrMoved({}, {});
    return true;
}

bool CategoryOperations::ReNameSmallClass(QWidget* parent, store::SmallClassId id, const QString& newName,
                                          const QString& icon)
{
    auto renamed = m_library.reNameSmallClass(id, newName, icon);
    if (!renamed) {
        if (renamed.kind() != store::StoreErrorKind::NotFound)
            reportError(parent, QStringLiteral("err:"), QStringLiteral("ReNameSmallClass"), renamed.error());
        return false;
    }
    m_tree.updateSmallClassNode(renamed.value());
    m_host.classNamesChanged();
    m_host.classesRenamedOrMoved({}, {});
    return true;
}

// Runs after every delete attempt. Only a successful one removes the node and resets the list and
// the document frame.
void CategoryOperations::afterDelete(bool deleted, const QString& removedKey)
{
    if (deleted) {
        // The parent is looked up before the node is removed, since the item is gone afterwards.
        // When it exists, it becomes the current item, such as a deleted small class's big class.
        QTreeWidgetItem* item = m_tree.itemForKey(removedKey);
        QTreeWidgetItem* next = item ? item->parent() : nullptr;
        m_tree.removeNode(removedKey);
        if (next)
            m_tree.setCurrentItem(next);
        m_host.classNamesChanged();
        // None of the listed rows is left for the delete command to take.
        m_host.categoryDeleted();
        m_host.ShowFra(false);
    }
    // Reached on every path, so the enabled commands match the current selection after a cancel
    // too.
    const auto node = m_tree.selectedNode();
    m_host.ShowCommand(node ? std::optional(node->kind) : std::nullopt, m_tree.hasCategories());
}

bool CategoryOperations::DelClass(QWidget* parent, store::ClassId id, const QString& name)
{
    // The delete slides the editor out: its unsaved edits are asked about first.
    if (!m_host.mayCloseEditedDocument()) {
        // Unsaved edits were kept, so nothing is deleted.
        afterDelete(false, {});
        return false;
    }
    const auto answer = controls::msgBox(parent, deleteClassQuestion(name), controls::MsgButtons::YesNo,
                                         controls::MsgIcon::Question, appTitle(), controls::MsgAnswer::No);
    if (answer != controls::MsgAnswer::Yes) {
        afterDelete(false, {});
        return false;
    }
    // Shared so that the job can fill in the small-class captions the delete changed, and this
    // call can read them after the job returns.
    auto changed = std::make_shared<QList<store::SmallClassCaption>>();
    // The progress box reads "Processing" followed by the class name.
    auto deleted = jobs::runLongJob(parent, m_library.path(), store::delClassJob(id, changed),
                                    app::LS(Str::Msg_Processing) + QLatin1Char(' ') + name);
    if (!deleted) {
        // A user's cancel gets a notice; any other failure is reported and logged.
        if (deleted.kind() == store::StoreErrorKind::Cancelled)
            information(parent, app::LS(Str::Msg_JobCancelled));
        else
            reportError(parent, QStringLiteral("Error:"), QStringLiteral("DelClass"), deleted.error());
        afterDelete(false, {});
        return false;
    }
    // The changed captions are applied before the class node is removed.
    m_tree.setCaptions(*changed);
    afterDelete(true, store::classNodeKey(id));
    return true;
}

bool CategoryOperations::DelSmallClass(QWidget* parent, store::SmallClassId id, const QString& className,
                                       const QString& name)
{
    if (!m_host.mayCloseEditedDocument()) {
        afterDelete(false, {});
        return false;
    }
    const auto answer = controls::msgBox(parent, deleteSmallClassQuestion(className, name), controls::MsgButtons::YesNo,
                                         controls::MsgIcon::Question, appTitle(), controls::MsgAnswer::No);
    if (answer != controls::MsgAnswer::Yes) {
        afterDelete(false, {});
        return false;
    }
    auto deleted =
        jobs::runLongJob(parent, m_library.path(), store::delSmallClassJob(id),
                         app::LS(Str::Msg_Processing) + QLatin1Char(' ') + className + QLatin1Char('-') + name);
    if (!deleted) {
        if (deleted.kind() == store::StoreErrorKind::Cancelled)
            information(parent, app::LS(Str::Msg_JobCancelled));
        else
            reportError(parent, QStringLiteral("Error:"), QStringLiteral("DelSmallClass"), deleted.error());
        afterDelete(false, {});
        return false;
    }
    afterDelete(true, store::smallClassNodeKey(id));
    return true;
}

// keepTree is true when the caller updates the tree itself through showMoveOnTree. False reloads
// the whole tree from the library here.
CategoryOperations::MoveResult CategoryOperations::moveSmallClass(QWidget* parent, store::SmallClassId id,
                                                                  store::ClassId target, bool keepTree)
{
    // Left at its defaults, with moved false, when the job fails or is cancelled.
    MoveResult result;
    // Every document of the class is written again: in a large library that takes a while, so the window goes on
    // meanwhile, under the progress box.
    auto moved = std::make_shared<store::MovedSmallClass>();
    auto ran = jobs::runLongJob(parent, m_library.path(), store::moveSmallClassJob(id, target, moved),
                                app::LS(Str::Msg_Processing));
    if (!ran) {
        if (ran.kind() == store::StoreErrorKind::Cancelled)
            information(parent, app::LS(Str::Msg_JobCancelled));
        else
            reportError(parent, QStringLiteral("Error:"), QStringLiteral("MoveSmallClass"), ran.error());
        return result;
    }
    result.moved = true;
    // merged is set when the small class joined a same-named one under the target; into is the
    // small class that holds the documents now.
    result.merged = moved->merged;
    result.target = target;
    result.into = moved->smallClassId;
    result.captions = moved->captions;
    if (!keepTree) {
        // Icons are applied again and the tree is reloaded before the list is told. The done
        // message shows only when the reload was complete.
        m_icons.Class_Icon(m_tree);
        const bool loaded = GetClassInfo(parent);
        listMoved(id, result);
        if (loaded)
            information(parent, app::LS(Str::Msg_ChangeDone));
    }
    return result;
}

void CategoryOperations::showMoveOnTree(store::SmallClassId moved, const MoveResult& result)
{
    const QString key = store::smallClassNodeKey(moved);
    // A merged class's node is removed and the class it joined becomes current. Otherwise the node
    // moves under the target big class.
    if (result.merged) {
        m_tree.removeNode(key);
        if (QTreeWidgetItem* joined = m_tree.itemForKey(store::smallClassNodeKey(result.into)))
            m_tree.setCurrentItem(joined);
    } else {
        m_tree.moveNode(key, store::classNodeKey(result.target));
    }
    // Captions are applied after the tree's structure has changed.
    m_tree.setCaptions(result.captions);
    m_host.classNamesChanged();
    listMoved(moved, result);
}

void CategoryOperations::listMoved(store::SmallClassId moved, const MoveResult& result)
{
    // A merge passes both keys, so the list can follow the rows to the class they joined.
    if (result.merged)
        m_host.classesRenamedOrMoved(store::smallClassNodeKey(moved), store::smallClassNodeKey(result.into));
    else
        m_host.classesRenamedOrMoved({}, {});
}

} // namespace mainwindow
