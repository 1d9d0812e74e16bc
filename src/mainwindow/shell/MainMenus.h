#pragma once

#include "mainwindow/core/CommandTable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

class QAction;
class QMainWindow;
class QMenu;

namespace mainwindow {

// The classic menus, the tray popup and the attachment popup, built from their definitions. Every item runs its
// command through the command table and is enabled exactly when the table says so. Check marks belong to the
// handlers: a click does not toggle them by itself.
class MainMenus final : public QObject
{
    Q_OBJECT

public:
    MainMenus(QMainWindow* window, const CommandTable& table);

    QMenu* menu(const QString& objectName) const { return m_menus.value(objectName); }
    QAction* item(const QString& objectName) const { return m_items.value(objectName); }
    QMenu* trayMenu() const { return menu(QStringLiteral("mnuTray")); }
    QMenu* attachmentAddMenu() const { return menu(QStringLiteral("mnu_FileAdd")); }

    bool isChecked(const QString& objectName) const;
    void setChecked(const QString& objectName, bool checked);

    // Use_New_Theme's half: the nine top menus shown in the classic mode only.
    void setTopMenusVisible(bool visible);
    // Every caption from the current string table.
    void applyCaptions();
    // Every item's enabled state from the command table.
    void refreshStates();
    // The commands of the items that carry a check mark, with their marks as they stand.
    QList<QPair<Command, bool>> checkMarks() const;

Q_SIGNALS:
    // A check mark was set or cleared, by its handler or as the menus were built.
    void checkMarkChanged(mainwindow::Command command, bool checked);

private:
    QMenu* buildMenu(const QString& objectName, const QList<MenuItemDef>& items, QWidget* parent);

    QMainWindow* m_window;
    const CommandTable& m_table;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_items;
    QHash<QAction*, MenuItemDef> m_defs;
    QList<QMenu*> m_topMenus;
};

} // namespace mainwindow
