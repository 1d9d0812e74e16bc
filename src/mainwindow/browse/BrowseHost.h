#pragma once

#include "store/Ids.h"
#include "store/NodeKey.h"

#include <optional>

namespace mainwindow {

// What the browsing panes need of the window that holds them (the main window implements it). The panes
// never touch the open document themselves: the host owns it.
class BrowseHost
{
public:
    virtual ~BrowseHost() = default;

    // Asked before the open document is left by a tree double click, a page link, the page box or a quick
    // find: true when nothing unsaved would be lost, or the user agreed to drop it (`Msg_UnsavedContinue`;
    // Yes clears `ModifiedMark`). False leaves everything as it was.
    virtual bool mayDropUnsavedChanges() = 0;
    // A tree node is opened: `ActEdit` and `SetAct` false, the open `Code_ID` cleared.
    virtual void leaveDocument() = 0;
    // The list was refilled (`ShowCodeInfoToList`): unless `SetAct` (a save refilling under the editor), the
    // document frame slides out and no document stays open behind it; the frame's caption `Str_DocNumber` +
    // the open `Code_ID`.
    virtual void listRefilled() = 0;
    // A row chosen by a click or the keys: `StoredMark` = its id, and the command states of a selected row. None:
    // the choice was taken away; no row is there for Delete.
    virtual void documentSelected(const std::optional<store::DocumentId>& id) = 0;
    // A double click or Enter on a row: the document opens in the editor, which slides over the list.
    virtual void openDocument(const store::DocumentId& id) = 0;
    // `ShowFra` on the document frame: slide it in (show) or out (hide, which clears `StoredMark`).
    virtual void ShowFra(bool show) = 0;
    // `ShowCommand`: the command states for the selected node's kind (none: no node selected); `hasCategories`
    // is whether the tree holds more than its root.
    virtual void ShowCommand(std::optional<store::NodeKind> kind, bool hasCategories) = 0;
};

} // namespace mainwindow
