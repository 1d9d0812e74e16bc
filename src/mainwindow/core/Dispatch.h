#pragma once

#include "mainwindow/core/Commands.h"

#include <QList>
#include <QString>

#include <optional>

namespace mainwindow {

// One row of a surface's dispatch table: the key the surface reports and the command it runs.
struct DispatchEntry
{
    QString key;
    Command command;
};

// Ribbon buttons (ButtonClick), in the order they are compared.
const QList<DispatchEntry>& ribbonDispatchTable();
// Quick-access buttons of the ribbon's title bar (MenuClick).
const QList<DispatchEntry>& quickAccessDispatchTable();
// Buttons of the floating command toolbar Tlb_Command.
const QList<DispatchEntry>& toolbarDispatchTable();
// The ribbon's application button (MainMenuClick).
inline constexpr Command MainMenuCommand = Command::WebSite;

// The command of the first entry whose key equals `key` exactly, letter case included; nothing when none does.
std::optional<Command> dispatchKey(const QList<DispatchEntry>& table, const QString& key);

// The ids under which a command's state is shown on the ribbon and the quick-access bar, and its toolbar key;
// empty where the command has none on that surface.
QString ribbonStateId(Command command);
QString quickAccessStateId(Command command);
QString toolbarStateKey(Command command);

} // namespace mainwindow
