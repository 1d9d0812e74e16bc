#pragma once

#include "mainwindow/core/CommandStates.h"
#include "mainwindow/core/Dispatch.h"

#include <array>
#include <functional>

namespace mainwindow {

// The one table every surface runs its commands through: command → handler, and whether it can run now. A
// command without a handler (its pane has not been connected) is shown disabled everywhere and runs nothing.
class CommandTable
{
public:
    using Handler = std::function<void()>;
    // Asked before an enabled command runs: true when it may not run now, the user having been told why.
    using Refusal = std::function<bool(Command)>;

    explicit CommandTable(const CommandStates& states)
        : m_states(states)
    {
    }

    void bind(Command command, Handler handler) { m_handlers[std::size_t(command)] = std::move(handler); }
    void unbind(Command command) { m_handlers[std::size_t(command)] = nullptr; }
    bool isBound(Command command) const { return bool(m_handlers[std::size_t(command)]); }
    bool isEnabled(Command command) const { return isBound(command) && m_states.isOn(command); }
    const CommandStates& states() const { return m_states; }
    void setRefusal(Refusal refusal) { m_refusal = std::move(refusal); }

    // Runs the command's handler when it is enabled and not refused; false when it is not enabled.
    bool run(Command command) const;
    // A surface's key: the first exact match of the table, run as above; false when nothing ran.
    bool runKey(const QList<DispatchEntry>& table, const QString& key) const;

private:
    const CommandStates& m_states;
    std::array<Handler, CommandCount> m_handlers;
    Refusal m_refusal;
};

} // namespace mainwindow
