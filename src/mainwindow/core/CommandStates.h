#pragma once

#include "mainwindow/core/Commands.h"

#include <array>

namespace mainwindow {

// What the category tree has selected, as the command states see it.
enum class NodeSelection {
    None,       // nothing selected, or a node that no longer exists
    Root,       // "vezidoro_"
    BigClass,   // "Class_"
    SmallClass, // "SmallClass_"
    Other,      // a key of another kind
};

// The editor's formatting commands: they act on the document in the editor, so they are on exactly while one
// is there.
constexpr bool actsOnTheDocument(Command command)
{
    return command == Command::Bold || command == Command::Italic || command == Command::Underline;
}

// Which commands can be used, one switch per command for every surface that carries it (menu item, toolbar
// button, quick-access button, ribbon button, key), so no surface can disagree with another. Commands that no
// routine switches stay on. The enabled state of Save doubles as "a document is in the editor".
class CommandStates
{
public:
    CommandStates();

    bool isOn(Command command) const { return m_on[std::size_t(actsOnTheDocument(command) ? Command::Save : command)]; }
    void set(Command command, bool on);
    bool documentOpen() const { return isOn(Command::Save); }

    // The states when the window loads: document commands off, category commands other than add big class,
    // rename root and the icon manager off.
    void initial();
    // The states by the kind of the selected tree node. `treeNodeCount` counts every node; `actEdit` is true
    // while a document has been opened or started since the last category listing, and keeps the document
    // commands as they are. Nothing selected switches the node commands off.
    void byNode(NodeSelection selection, int treeNodeCount, bool actEdit);
    // A new document: save and save as on; delete, print and the exports off; new keeps its state.
    void newDocument();
    // A row of the list selected, without opening it.
    void rowSelected();
    // A stored document opened in the editor.
    void documentOpened();
    // The editor closed (return to the list, delete): the document commands off.
    void documentClosed();

private:
    std::array<bool, CommandCount> m_on{};
};

// The kind of a node key: the text before its first "_".
NodeSelection selectionOfKey(const QString& key);

} // namespace mainwindow
