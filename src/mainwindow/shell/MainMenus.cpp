/*
 * Builds the window's menus from their definitions and keeps three lookups over them: menus by
 * object name, command items by object name, and every action (items and submenu headings) to its
 * definition. Everything is built once here; later calls walk the definition map to set captions
 * and enabled states. A click runs the command through the table, and a check mark changes only
 * when its handler sets it.
 */
#include "mainwindow/shell/MainMenus.h"

#include "app/core/LanguageStrings.h"
#include "mainwindow/core/Captions.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace mainwindow {

MainMenus::MainMenus(QMainWindow* window, const CommandTable& table)
    : QObject(window)
    , m_window(window)
    , m_table(table)
{
    // Only these menus go on the menu bar and into m_topMenus; the tray and attachment menus below
    // are reached by name alone.
    for (const MenuDef& def : mainMenus()) {
        QMenu* top = buildMenu(def.objectName, def.items, window);
        window->menuBar()->addMenu(top);
        m_topMenus << top;
    }
    buildMenu(mainwindow::trayMenu().objectName, mainwindow::trayMenu().items, window);
    buildMenu(mainwindow::attachmentAddMenu().objectName, mainwindow::attachmentAddMenu().items, window);
}

// Recursive: each submenu is built with its parent menu as owner and registered under its own
// object name, so a name used twice keeps only the last menu or item.
QMenu* MainMenus::buildMenu(const QString& objectName, const QList<MenuItemDef>& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(objectName);
    menu->menuAction()->setObjectName(objectName);
    m_menus.insert(objectName, menu);
    for (const MenuItemDef& def : items) {
        if (def.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (def.isSubmenu()) {
            QMenu* sub = buildMenu(def.objectName, def.submenu, menu);
            menu->addMenu(sub);
            // Submenu headings enter the definition map too, so captions and the export heading's
            // state reach them.
            m_defs.insert(sub->menuAction(), def);
            continue;
        }
        // The object name is the text until applyCaptions replaces it.
        QAction* action = menu->addAction(def.objectName);
        action->setObjectName(def.objectName);
        action->setCheckable(def.checkable);
        action->setChecked(def.checked);
        action->setVisible(def.visible);
        action->setEnabled(def.enabled);
        if (!def.tag.isEmpty())
            action->setData(def.tag);
        if (!def.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(def.shortcut));
            // Keys work in the ribbon mode too, where the menus are hidden.
            m_window->addAction(action);
        }
        const Command command = def.command;
        connect(action, &QAction::toggled, this,
                [this, command](bool checked) { Q_EMIT checkMarkChanged(command, checked); });
        // Qt has already flipped a checkable action when this runs; setting it back leaves the
        // mark as it stood for the handler, and both flips are reported through checkMarkChanged.
        connect(action, &QAction::triggered, this, [this, action, command](bool checked) {
            // The handler decides the check mark; undo Qt's own toggle first.
            if (action->isCheckable())
                action->setChecked(!checked);
            m_table.run(command);
        });
        m_items.insert(def.objectName, action);
        m_defs.insert(action, def);
    }
    return menu;
}

bool MainMenus::isChecked(const QString& objectName) const
{
    const QAction* action = item(objectName);
    return action && action->isChecked();
}

void MainMenus::setChecked(const QString& objectName, bool checked)
{
    if (QAction* action = item(objectName))
        action->setChecked(checked);
}

QList<QPair<Command, bool>> MainMenus::checkMarks() const
{
    QList<QPair<Command, bool>> marks;
    // Walks every action in the definition map, headings included, in the hash's own order, which
    // is not the build order.
    for (auto it = m_defs.cbegin(); it != m_defs.cend(); ++it) {
        if (it.key()->isCheckable())
            marks.append({it.value().command, it.key()->isChecked()});
    }
    return marks;
}

void MainMenus::setTopMenusVisible(bool visible)
{
    for (QMenu* top : m_topMenus)
        top->menuAction()->setVisible(visible);
    m_window->menuBar()->setVisible(visible);
}

void MainMenus::applyCaptions()
{
    for (auto it = m_defs.cbegin(); it != m_defs.cend(); ++it) {
        const MenuItemDef& def = it.value();
        // A caption field of "-" keeps the item's current text; an empty one is derived from the
        // object name.
        if (def.captionField == QLatin1String("-"))
            continue;
        const QString field = def.captionField.isEmpty() ? captionField(def.objectName) : def.captionField;
        it.key()->setText(app::LSByName(field));
    }
    for (QMenu* top : m_topMenus)
        top->setTitle(app::LSByName(captionField(top->objectName())));
}

void MainMenus::refreshStates()
{
    for (auto it = m_defs.cbegin(); it != m_defs.cend(); ++it) {
        const MenuItemDef& def = it.value();
        if (def.isSubmenu()) {
            // Of the submenu headings only the export menu has a state of its own.
            if (def.objectName == QLatin1String("Mnu_Export"))
                it.key()->setEnabled(m_table.states().isOn(Command::ExportMenu));
            continue;
        }
        it.key()->setEnabled(def.enabled && m_table.isEnabled(def.command));
    }
}

} // namespace mainwindow
