/*
 * Builds one test window over the fixture library, holding the browse panes, the icon manager, and
 * the category operations and commands, and compares its tree against the database. Construction
 * loads the icons and categories at once, so a test that breaks or changes the database does so
 * before it builds the window. Every dialog the commands open goes through a runner, which counts
 * it and records whether it was asked to be modal. The runner shows it without blocking and hands
 * it to `script`, so a test drives dialogs in place.
 */
#pragma once

#include "mainwindow/browse/BrowseTestKit.h"
#include "mainwindow/categories/CategoryCommands.h"
#include "mainwindow/categories/CategoryOperations.h"
#include "mainwindow/categories/IconManager.h"

#include <QCoreApplication>
#include <QDialog>

#include <functional>

// The tree, the list and the category commands in a window of their own; dialogs are driven in place by
// `script` instead of running modal.
struct CategoryWindow
{
    // Declared first because members are built in the order they are declared. Operations and
    // commands take references into browse and icons, which must already exist when they are
    // built.
    BrowseWindow browse;
    mainwindow::IconManager icons;
    mainwindow::CategoryOperations operations;
    mainwindow::CategoryCommands commands;
    std::function<void(QDialog&)> script;
    // How many dialogs the runner has received and, in order, whether each was asked to be modal.
    int dialogs = 0;
    QList<bool> modal;

    explicit CategoryWindow(const QString& home)
        : icons(StoreFixture::library(), home + QStringLiteral("data/ico/"), QStringLiteral("Home.ico"))
        , operations(StoreFixture::library(), *browse.tree, *browse.list, browse.host, icons,
                     {QStringLiteral("Owner"), QStringLiteral("Home.ico")})
        , commands(operations, &browse.window)
    {
        commands.setDialogRunner([this](QDialog& dialog, bool isModal) {
            ++dialogs;
            modal << isModal;
            dialog.show();
            // Lets the shown dialog lay out and take focus before the script types or clicks into
            // it.
            QCoreApplication::processEvents();
            if (script)
                script(dialog);
        });
        icons.Class_Icon(*browse.tree);
        operations.GetClassInfo(&browse.window);
    }

    mainwindow::CategoryTreeView& tree() { return *browse.tree; }
    void select(const QString& key) { tree().setCurrentItem(tree().itemForKey(key)); }
    // Empty when no node has the key, so a removed node reads as an empty caption.
    QString text(const QString& key) { return tree().itemForKey(key) ? tree().itemForKey(key)->text(0) : QString(); }

    // Every small class of the database has one node under its big class, captioned with its real count.
    QString treeAgainstDatabase()
    {
        QSqlQuery q(StoreFixture::database());
        q.exec(QStringLiteral("SELECT SmallClass_ID, Class_ID, SmallClass_Name, Code_Num FROM SmallClass_Info"));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const store::SmallClassId id(q.value(0).toLongLong());
            const QString key = store::smallClassNodeKey(id);
            QTreeWidgetItem* item = tree().itemForKey(key);
            if (!item)
                return QStringLiteral("no node for ") + key;
            if (item->parent() != tree().itemForKey(store::classNodeKey(store::ClassId(q.value(1).toLongLong()))))
                return QStringLiteral("wrong parent for ") + key;
            const qint64 codeNum = q.value(3).toLongLong();
            if (codeNum != testlib::documentsIn(id))
                return QStringLiteral("Code_Num of %1 is %2, documents %3")
                    .arg(key)
                    .arg(codeNum)
                    .arg(testlib::documentsIn(id));
            // A small class named Notes[a] holding 3 documents is expected to read Notes[a][3].
            const QString caption =
                q.value(2).toString() + QLatin1Char('[') + QString::number(codeNum) + QLatin1Char(']');
            if (item->text(0) != caption)
                return QStringLiteral("%1 shows %2, not %3").arg(key, item->text(0), caption);
        }
        // Counting the small-class nodes catches nodes left in the tree with no row behind them,
        // which the loop over the rows cannot see.
        int nodes = 0;
        for (QTreeWidgetItemIterator it(&tree()); *it; ++it)
            nodes += mainwindow::CategoryTreeView::info(*it).kind == store::NodeKind::SmallClass ? 1 : 0;
        if (nodes != rows)
            return QStringLiteral("%1 small-class nodes for %2 rows").arg(nodes).arg(rows);
        return QStringLiteral("ok");
    }
};

// Finds a descendant by object name. The result is null when no descendant of type T has that
// name.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}
