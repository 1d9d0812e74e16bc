/*
 * Runs the category commands that come from the menus, the tree's popup and drops on the tree.
 * Each handler reads the tree's selected node and checks its kind. It then fills one of the add,
 * rename or move dialogs around the shared CategoryOperations and shows it through m_runDialog.
 * Dialogs opened through run are heap objects that run deletes once a modal runner returns;
 * non-modal ones free themselves on close. The popup and the icon manager window are held in
 * QPointer, so one that was destroyed reads as null and is made again. Popup choices come back
 * queued and are sent by key string to the same handlers the menus use.
 */
#include "mainwindow/categories/CategoryCommands.h"

#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/categories/CategoryHost.h"
#include "mainwindow/categories/CategoryOperations.h"
#include "mainwindow/categories/Frm_AddClass.h"
#include "mainwindow/categories/Frm_Menu.h"
#include "mainwindow/categories/Frm_ReClass.h"
#include "mainwindow/categories/Frm_ReName.h"
#include "mainwindow/categories/Frm_icon.h"
#include "mainwindow/categories/IconManager.h"
#include "platform/base/AccessKeys.h"

#include <QGuiApplication>
#include <QScreen>

namespace mainwindow {

CategoryCommands::CategoryCommands(CategoryOperations& operations, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_operations(operations)
    , m_window(window)
{
    // The default runner: exec blocks until the dialog closes. A non-modal dialog is shown and
    // gets WA_DeleteOnClose so it frees itself, because run deletes only modal ones.
    m_runDialog = [](QDialog& dialog, bool modal) {
        if (modal) {
            dialog.exec();
        } else {
            dialog.setAttribute(Qt::WA_DeleteOnClose);
            dialog.show();
        }
    };
    CategoryTreeView& tree = m_operations.tree();
    connect(&tree, &CategoryTreeView::popupRequested, this, &CategoryCommands::showPopup);
    connect(&tree, &CategoryTreeView::nodeDropped, this, &CategoryCommands::nodeDropped);
    // When the icon set changes, the icons are applied to the tree's nodes again.
    connect(&m_operations.icons(), &IconManager::iconsChanged, this,
            [this] { m_operations.icons().Class_Icon(m_operations.tree()); });
    // Lets CategoryOperations open the icon manager, as GetClassInfo does after it reports missing
    // icons, without knowing this class.
    m_operations.setIconManagerOpener([this] { RenIcon(); });
}

Frm_Menu* CategoryCommands::popup() const
{
    return m_popup;
}

Frm_icon* CategoryCommands::iconManagerWindow() const
{
    return m_iconWindow;
}

// Takes ownership of a heap dialog. A modal one is deleted as soon as the runner returns, so a
// replacement runner must be done with it by then. A non-modal one is left to the runner.
void CategoryCommands::run(QDialog* dialog, bool modal)
{
    m_runDialog(*dialog, modal);
    if (modal)
        delete dialog;
}

void CategoryCommands::Mnu_Node_root()
{
    // An empty tree has no root item, and the command then does nothing.
    QTreeWidgetItem* root = m_operations.tree().rootItem();
    if (!root)
        return;
    const CategoryNodeInfo node = CategoryTreeView::info(root);
    auto* dialog = new Frm_ReName(m_operations, m_window);
    // Both the root's current text and the new-name box start from the node's text.
    dialog->renameRoot(node.text, node.icon);
    dialog->setNewName(node.text);
    run(dialog, true);
}

void CategoryCommands::Mnu_Node_BigAdd()
{
    auto* dialog = new Frm_AddClass(m_operations, m_window);
    dialog->addBigClass();
    run(dialog, true);
}

// presetNewName is true from the popup, which starts the new-name box with the current name. It is
// false from the menu and ribbon, which leave the box as the dialog sets it.
void CategoryCommands::renameBigClass(bool presetNewName)
{
    const auto node = m_operations.tree().selectedNode();
    if (!node || node->kind != store::NodeKind::BigClass)
        return;
    auto* dialog = new Frm_ReName(m_operations, m_window);
    dialog->renameClass(node->classId, node->name, node->icon);
    if (presetNewName)
        dialog->setNewName(node->name);
    run(dialog, true);
}

void CategoryCommands::Mnu_Node_BigMod()
{
    renameBigClass(false);
}

void CategoryCommands::Mnu_Node_BigDel()
{
    const auto node = m_operations.tree().selectedNode();
    if (!node || node->kind != store::NodeKind::BigClass)
        return;
    // DelClass does the asking, the long job and the tree update itself; this only checks that a
    // big class is selected.
    m_operations.DelClass(m_window, node->classId, node->name);
}

void CategoryCommands::Mnu_Node_SmallAdd()
{
    const auto node = m_operations.tree().selectedNode();
    // A small class can only be added under a selected big class.
    if (!node || node->kind != store::NodeKind::BigClass)
        return;
    auto* dialog = new Frm_AddClass(m_operations, m_window);
    dialog->addSmallClass(node->classId, node->name);
    run(dialog, true);
}

void CategoryCommands::renameSmallClass(bool presetNewName)
{
    const auto node = m_operations.tree().selectedNode();
    if (!node || node->kind != store::NodeKind::SmallClass)
        return;
    auto* dialog = new Frm_ReName(m_operations, m_window);
    dialog->renameSmallClass(node->smallClassId, node->name, node->icon);
    if (presetNewName)
        dialog->setNewName(node->name);
    run(dialog, true);
}

void CategoryCommands::Mnu_Node_SmallMod()
{
    renameSmallClass(false);
}

void CategoryCommands::Mnu_Node_SmallDel()
{
    const auto node = m_operations.tree().selectedNode();
    if (!node || node->kind != store::NodeKind::SmallClass)
        return;
    // The big class's name goes into the delete question. When no parent is found the question
    // gets an empty name.
    const auto parent = m_operations.tree().parentNode(node->key);
    const QString className = parent ? parent->name : QString();
    m_operations.DelSmallClass(m_window, node->smallClassId, className, node->name);
}

void CategoryCommands::moveSelected()
{
    const auto node = m_operations.tree().selectedNode();
    if (!node || node->kind != store::NodeKind::SmallClass)
        return;
    const auto parent = m_operations.tree().parentNode(node->key);
    // Without a parent the current big class is unknown, so no move dialog opens.
    if (!parent)
        return;
    auto* dialog = new Frm_ReClass(m_operations, m_window);
    dialog->setSmallClass(node->smallClassId, node->name, parent->classId, parent->name);
    // Modal from every opener: the tree must not change under a move being chosen.
    run(dialog, true);
}

void CategoryCommands::Mnu_Node_Modify()
{
    moveSelected();
}

void CategoryCommands::RenIcon()
{
    // Made once and parented to the main window. If it was destroyed, the QPointer reads null and
    // a new one is made here.
    if (!m_iconWindow)
        m_iconWindow = new Frm_icon(m_operations.icons(), m_window);
    // Shows a window that is already open again, raised and focused.
    m_iconWindow->show();
    m_iconWindow->raise();
    m_iconWindow->activateWindow();
}

void CategoryCommands::showPopup(const QPoint& globalPos, bool byKeys)
{
    // Only one popup at a time: one still open is closed before the new one is built.
    if (m_popup)
        m_popup->close();
    const auto node = m_operations.tree().selectedNode();
    if (!node)
        return;
    // The tree owns it, so that assistive technology finds it below the tree.
    m_popup = new Frm_Menu(&m_operations.tree());
    m_popup->setAccessibleName(base::withoutAccessKey(app::LS(Str::Cap_Frm_Main_Mnu_Node)));
    // The entries and their enabled states depend on the selected node's kind and on whether the
    // tree has any categories.
    for (const PopupEntry& entry : treePopupEntries(node->kind, m_operations.tree().hasCategories()))
        m_popup->AddMenuItem(entry.key, entry.caption, entry.picture, entry.enabled, entry.tooltip);
    // Queued, so the chosen command runs from the event loop after the menu's signal has returned,
    // not inside it.
    connect(m_popup, &Frm_Menu::itemChosen, this, &CategoryCommands::runPopupItem, Qt::QueuedConnection);
    // The screen under the point, else the primary screen, else a fixed 1280 by 1024 rectangle,
    // gives the area passed to popupAt.
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_popup->popupAt(globalPos, screen ? screen->geometry() : QRect(0, 0, 1280, 1024));
    // Opened from the keyboard, the first item is highlighted so the arrows and Enter work at
    // once.
    if (byKeys)
        m_popup->highlightFirstItem();
}

void CategoryCommands::runPopupItem(const QString& key)
{
    // An unknown key does nothing. The popup's rename items preset the new name, unlike the
    // menu's.
    if (key == QLatin1String("AddClass"))
        Mnu_Node_BigAdd();
    else if (key == QLatin1String("DelClass"))
        Mnu_Node_BigDel();
    else if (key == QLatin1String("RenClass"))
        renameBigClass(true);
    else if (key == QLatin1String("AddSmallClass"))
        Mnu_Node_SmallAdd();
    else if (key == QLatin1String("DelSmallClass"))
        Mnu_Node_SmallDel();
    else if (key == QLatin1String("RenSmallClass"))
        renameSmallClass(true);
    else if (key == QLatin1String("RenClassRal"))
        moveSelected();
    else if (key == QLatin1String("AddCode"))
        m_operations.host().newDocumentFromPopup();
}

void CategoryCommands::nodeDropped(const QString& draggedKey, const QString& targetKey)
{
    CategoryTreeView& tree = m_operations.tree();
    // All three lookups must succeed, the dragged node must be a small class and the target a big
    // class. Otherwise the drop is ignored.
    const auto dragged = tree.node(draggedKey);
    const auto target = tree.node(targetKey);
    const auto parent = tree.parentNode(draggedKey);
    if (!dragged || !target || !parent || dragged->kind != store::NodeKind::SmallClass ||
        target->kind != store::NodeKind::BigClass)
        return;
    // A stack dialog, run through m_runDialog directly rather than run, so its result can still be
    // read after the runner returns.
    Frm_ReClass dialog(m_operations, m_window);
    dialog.setSmallClass(dragged->smallClassId, dragged->name, parent->classId, parent->name);
    // The dropped-on big class is given as the move's target.
    dialog.setDropTarget(target->classId);
    m_runDialog(dialog, true);
    // A cancelled or failed move changes nothing further.
    if (!dialog.result().moved)
        return;
    // The tree is updated in place rather than rebuilt, then the list is told, then the user is
    // told.
    m_operations.showMoveOnTree(dragged->smallClassId, dialog.result());
    controls::msgBox(m_window, app::LS(Str::Msg_ChangeDone), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                     appTitle());
}

} // namespace mainwindow
