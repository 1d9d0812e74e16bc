/*
 * Holds one on/off flag per command and switches groups of them for each window event: loading,
 * selecting a tree node or a list row, and starting, opening or closing a document. Each routine
 * writes only the flags it names, so the result depends on the order of events. Flags no routine
 * touches keep the constructor's true.
 */
#include "mainwindow/core/CommandStates.h"

#include <QString>

namespace mainwindow {

namespace {

using C = Command;

// ExportMenu is in the group, so the export submenu switches along with its items.
constexpr C Exports[] = {C::ExportMenu, C::ExportHtm, C::ExportMht, C::ExportDoc, C::ExportChm, C::ExportExe};

} // namespace

CommandStates::CommandStates()
{
    m_on.fill(true);
}

void CommandStates::set(Command command, bool on)
{
    m_on[std::size_t(command)] = on;
}

void CommandStates::initial()
{
    for (C c : {C::New, C::Save, C::SaveAs, C::Delete, C::Print})
        set(c, false);
    for (C c : Exports)
        set(c, false);
    set(C::NodeRoot, true);
    set(C::NodeBigAdd, true);
    for (C c : {C::NodeBigMod, C::NodeBigDel, C::NodeSmallAdd, C::NodeSmallMod, C::NodeSmallDel, C::NodeModify})
        set(c, false);
    set(C::IconManager, true);
}

void CommandStates::byNode(NodeSelection selection, int treeNodeCount, bool actEdit)
{
    if (selection == NodeSelection::Other)
        return;
    const bool big = selection == NodeSelection::BigClass;
    const bool small = selection == NodeSelection::SmallClass;
    const bool node = selection != NodeSelection::None;
    set(C::NodeBigAdd, true);
    // The big-class commands act on a selected big class only.
    set(C::NodeBigMod, big);
    set(C::NodeBigDel, big);
    set(C::NodeSmallAdd, big);
    set(C::NodeSmallMod, small);
    set(C::NodeSmallDel, small);
    set(C::NodeModify, small);

    // The root enables New only when the tree has a node besides it, and this holds even while
    // editing.
    if (selection == NodeSelection::Root)
        set(C::New, treeNodeCount > 1);
    if (actEdit)
        return;
    // Without editing, a big or small class turns New on and nothing selected turns it off; the
    // root keeps the value just set.
    if (big || small)
        set(C::New, true);
    else if (!node)
        set(C::New, false);
    // Switching Save off also marks that no document is in the editor.
    for (C c : {C::Save, C::SaveAs, C::Delete, C::Print})
        set(c, false);
}

void CommandStates::newDocument()
{
    set(C::Save, true);
    set(C::SaveAs, true);
    set(C::Delete, false);
    set(C::Print, false);
    for (C c : Exports)
        set(c, false);
}

void CommandStates::rowSelected()
{
    set(C::New, true);
    set(C::Delete, true);
    for (C c : {C::Save, C::SaveAs, C::Print})
        set(c, false);
    for (C c : Exports)
        set(c, false);
}

void CommandStates::documentOpened()
{
    for (C c : {C::New, C::Delete, C::Save, C::SaveAs, C::Print})
        set(c, true);
    for (C c : Exports)
        set(c, true);
}

void CommandStates::documentClosed()
{
    for (C c : {C::Save, C::SaveAs, C::Delete, C::Print})
        set(c, false);
    for (C c : Exports)
        set(c, false);
}

NodeSelection selectionOfKey(const QString& key)
{
    // "Class_7" gives "Class" and BigClass; a key with no "_" is Other, never Root.
    const QString kind = key.section(QLatin1Char('_'), 0, 0);
    if (!key.contains(QLatin1Char('_')))
        return NodeSelection::Other;
    if (kind == QLatin1String("vezidoro"))
        return NodeSelection::Root;
    if (kind == QLatin1String("Class"))
        return NodeSelection::BigClass;
    if (kind == QLatin1String("SmallClass"))
        return NodeSelection::SmallClass;
    return NodeSelection::Other;
}

} // namespace mainwindow
