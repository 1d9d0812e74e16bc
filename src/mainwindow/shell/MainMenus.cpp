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
    for (const MenuSpec& spec : mainMenus()) {
        QMenu* top = buildMenu(spec.objectName, spec.items, window);
        window->menuBar()->addMenu(top);
        m_topMenus << top;
    }
    buildMenu(mainwindow::trayMenu().objectName, mainwindow::trayMenu().items, window);
    buildMenu(mainwindow::attachmentAddMenu().objectName, mainwindow::attachmentAddMenu().items, window);
}

QMenu* MainMenus::buildMenu(const QString& objectName, const QList<MenuItemSpec>& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(objectName);
    menu->menuAction()->setObjectName(objectName);
    m_menus.insert(objectName, menu);
    for (const MenuItemSpec& spec : items) {
        if (spec.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (spec.isSubmenu()) {
            QMenu* sub = buildMenu(spec.objectName, spec.submenu, menu);
            menu->addMenu(sub);
            m_specs.insert(sub->menuAction(), spec);
            continue;
        }
        QAction* action = menu->addAction(spec.objectName);
        action->setObjectName(spec.objectName);
        action->setCheckable(spec.checkable);
        action->setChecked(spec.checked);
        action->setVisible(spec.visible);
        action->setEnabled(spec.enabled);
        if (!spec.tag.isEmpty())
            action->setData(spec.tag);
        if (!spec.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(spec.shortcut));
            // Keys work in the ribbon mode too, where the menus are hidden.
            m_window->addAction(action);
        }
        const Command command = spec.command;
        connect(action, &QAction::triggered, this, [this, action, command](bool checked) {
            // The handler decides the check mark; undo Qt's own toggle first.
            if (action->isCheckable())
                action->setChecked(!checked);
            m_table.run(command);
        });
        m_items.insert(spec.objectName, action);
        m_specs.insert(action, spec);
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

void MainMenus::setTopMenusVisible(bool visible)
{
    for (QMenu* top : m_topMenus)
        top->menuAction()->setVisible(visible);
    m_window->menuBar()->setVisible(visible);
}

void MainMenus::applyCaptions()
{
    for (auto it = m_specs.cbegin(); it != m_specs.cend(); ++it) {
        const MenuItemSpec& spec = it.value();
        if (spec.captionField == QLatin1String("-"))
            continue;
        const QString field = spec.captionField.isEmpty() ? captionField(spec.objectName) : spec.captionField;
        it.key()->setText(app::LSByName(field));
    }
    for (QMenu* top : m_topMenus)
        top->setTitle(app::LSByName(captionField(top->objectName())));
}

void MainMenus::refreshStates()
{
    for (auto it = m_specs.cbegin(); it != m_specs.cend(); ++it) {
        const MenuItemSpec& spec = it.value();
        if (spec.isSubmenu()) {
            // Of the submenu headings only the export menu has a state of its own.
            if (spec.objectName == QLatin1String("Mnu_Export"))
                it.key()->setEnabled(m_table.states().isOn(Command::ExportMenu));
            continue;
        }
        it.key()->setEnabled(spec.enabled && m_table.isEnabled(spec.command));
    }
}

} // namespace mainwindow
