#include "mainwindow/core/CommandTable.h"

namespace mainwindow {

bool CommandTable::run(Command command) const
{
    if (!isEnabled(command))
        return false;
    if (m_refusal && m_refusal(command))
        return true;
    // A copy: the handler may rebind commands while it runs.
    const Handler handler = m_handlers[std::size_t(command)];
    handler();
    return true;
}

bool CommandTable::runKey(const QList<DispatchEntry>& table, const QString& key) const
{
    const std::optional<Command> command = dispatchKey(table, key);
    return command && run(*command);
}

} // namespace mainwindow
