#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QPoint;
class QWidget;

namespace mainwindow {

class CategoryOperations;
class Frm_Menu;
class Frm_icon;

// The category commands of the node menu, the ribbon and the tree's popup menu, the drop of a small class
// on a big class, and the icon manager command. Each works on the tree's selected node and does nothing
// when that is not a node of the kind it needs.
class CategoryCommands final : public QObject
{
    Q_OBJECT

public:
    CategoryCommands(CategoryOperations& operations, QWidget* window, QObject* parent = nullptr);

    void Mnu_Node_root();
    void Mnu_Node_BigAdd();
    void Mnu_Node_BigMod();
    void Mnu_Node_BigDel();
    void Mnu_Node_SmallAdd();
    void Mnu_Node_SmallMod();
    void Mnu_Node_SmallDel();
    void Mnu_Node_Modify();
    // `RenIcon`: the icon manager, not modal; one window, shown again when open already.
    void RenIcon();

    // The tree's popup menu for the selected node, at `globalPos`: the mouse position, or the node's place when
    // asked for from the keyboard (`byKeys`), where it opens on its first item.
    void showPopup(const QPoint& globalPos, bool byKeys = false);
    // What a popup item runs.
    void runPopupItem(const QString& key);
    // A small class dropped on a big class.
    void nodeDropped(const QString& draggedKey, const QString& targetKey);

    Frm_Menu* popup() const;
    Frm_icon* iconManagerWindow() const;

    // How dialogs are shown: modal (exec) or not. Tests replace it to drive the dialog in place.
    using DialogRunner = std::function<void(QDialog& dialog, bool modal)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

private:
    void renameBigClass(bool presetNewName);
    void renameSmallClass(bool presetNewName);
    void moveSelected();
    void run(QDialog* dialog, bool modal);

    CategoryOperations& m_operations;
    QWidget* m_window;
    DialogRunner m_runDialog;
    QPointer<Frm_Menu> m_popup;
    QPointer<Frm_icon> m_iconWindow;
};

} // namespace mainwindow
