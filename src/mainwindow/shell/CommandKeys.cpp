/*
 * Makes one window-wide QAction for each entry of commandKeys(), named "Key_" plus the command's
 * name, whose trigger runs that command through the table. refreshStates sets each action's
 * enabled state from the table, and it has to be called again whenever those states change.
 */
#include "mainwindow/shell/CommandKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace mainwindow {

CommandKeys::CommandKeys(QWidget* window, const CommandTable& table)
    : QObject(window)
    , m_table(table)
{
    for (const CommandKey& def : commandKeys()) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("Key_") + commandName(def.command));
        action->setShortcut(QKeySequence(def.key));
        action->setShortcutContext(Qt::WindowShortcut);
        const Command command = def.command;
        connect(action, &QAction::triggered, this, [this, command] { m_table.run(command); });
        window->addAction(action);
        m_keys.append({action, command});
    }
    refreshStates();
}

void CommandKeys::refreshStates()
{
    for (const auto& [action, command] : m_keys)
        action->setEnabled(m_table.isEnabled(command));
}

} // namespace mainwindow
