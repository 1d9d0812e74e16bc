#pragma once

#include "mainwindow/core/Captions.h"
#include "store/Documents.h"
#include "store/Ids.h"
#include "store/StoreError.h"

#include <QString>

#include <functional>

class QWidget;

namespace store {
class Library;
}

namespace mainwindow {

class CategoryHost;
class CategoryTreeView;
class DocumentListView;
class IconManager;

// The location texts of the category operations' error log entries.
QString errorLocation(const QString& operation);

// The window side of the store's category operations: each calls the store, then brings the tree (and,
// through the host, the editor's class combos) up to date and shows the messages of failure. The dialogs
// and the commands call these; every result says whether the category was changed.
class CategoryOperations
{
public:
    struct Owner
    {
        QString userName; // `UserName`: the root's caption (the product name when empty)
        QString rootIcon; // `RootIcon`
    };

    CategoryOperations(store::Library& library, CategoryTreeView& tree, DocumentListView& list, CategoryHost& host,
                       IconManager& icons, const Owner& owner);

    store::Library& library() { return m_library; }
    CategoryTreeView& tree() { return m_tree; }
    DocumentListView& list() { return m_list; }
    CategoryHost& host() { return m_host; }
    IconManager& icons() { return m_icons; }
    const Owner& owner() const { return m_owner; }
    // Another library, of another owner, was opened in place of the one shown.
    void setOwner(const Owner& owner) { m_owner = owner; }
    // Shows the icon manager, not modal (after a tree load that found icons missing).
    void setIconManagerOpener(std::function<void()> opener) { m_openIconManager = std::move(opener); }

    // `GetClassInfo`: fills the tree. A missing table shows `Msg_DataBaseUnusable` and the settings dialog;
    // a load that failed with icons missing names them after `Msg_MissingIcons` and shows the icon manager.
    bool GetClassInfo(QWidget* parent);

    bool AddClass(QWidget* parent, const QString& name, const QString& icon);
    bool AddSmallClass(QWidget* parent, store::ClassId parent_, const QString& name, const QString& icon);
    bool ReNameRoot(QWidget* parent, const QString& newName, const QString& icon);
    bool ReNameClass(QWidget* parent, store::ClassId id, const QString& newName, const QString& icon);
    bool ReNameSmallClass(QWidget* parent, store::SmallClassId id, const QString& newName, const QString& icon);
    // Both ask first (the delete question, No preselected), run the deletion as a long job with its
    // progress dialog, remove the node, slide the document frame out; `ShowCommand` runs in every case.
    bool DelClass(QWidget* parent, store::ClassId id, const QString& name);
    bool DelSmallClass(QWidget* parent, store::SmallClassId id, const QString& className, const QString& name);

    // Moves a small class with its documents to another big class (merging it into a same-named one there).
    // Without `keepTree` the icons are loaded again and the tree is rebuilt; with it (a drop on the tree)
    // only the moved node changes. The outcome of a move the tree has not shown yet.
    // A merge leaves the moved node's documents in `into`, the target's same-named small class.
    struct MoveResult
    {
        bool moved = false;
        bool merged = false;
        store::ClassId target; // the big class the store moved it to
        store::SmallClassId into;
        QList<store::SmallClassCaption> captions;
    };
    MoveResult moveSmallClass(QWidget* parent, store::SmallClassId id, store::ClassId target, bool keepTree);

    // The tree after a move made by a drop: the node goes under the class the store moved it to (the one
    // picked in the dialog, whichever node it was dropped on), or, merged, goes, and the node it joined shows
    // its new count.
    void showMoveOnTree(store::SmallClassId moved, const MoveResult& result);

private:
    void reportError(QWidget* parent, const QString& prefix, const QString& operation, const store::StoreError& error);
    void afterDelete(bool deleted, const QString& removedKey);
    // The list after a move the tree shows: listed again, following a merged small class's documents.
    void listMoved(store::SmallClassId moved, const MoveResult& result);

    store::Library& m_library;
    CategoryTreeView& m_tree;
    DocumentListView& m_list;
    CategoryHost& m_host;
    IconManager& m_icons;
    Owner m_owner;
    std::function<void()> m_openIconManager;
};

} // namespace mainwindow
