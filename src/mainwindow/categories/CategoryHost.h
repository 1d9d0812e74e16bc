#pragma once

#include "store/NodeKey.h"

#include <QString>

#include <optional>

namespace mainwindow {

// What the category commands and dialogs need of the main window, which implements it.
class CategoryHost
{
public:
    virtual ~CategoryHost() = default;

    // Big or small classes were added, renamed or removed: the editor's `Cob_Class` and `Cob_SmallClass`
    // are filled again, keeping their positions.
    virtual void classNamesChanged() = 0;
    // Classes were renamed, or a small class moved to another big class: the list shows its page again with the
    // names as they are now. A small class merged into a same-named one is given with the one it joined.
    virtual void classesRenamedOrMoved(const QString& mergedKey, const QString& joinedKey) = 0;
    // `ShowFra` on the document frame; a deleted category slides it out.
    virtual void ShowFra(bool show) = 0;
    // A category was deleted and the listed rows may have gone with it: the list is emptied, its figures say so
    // and the library is counted again.
    virtual void categoryDeleted() = 0;
    // Before a delete that slides the document frame out: true when nothing unsaved is in the editor or the
    // user agreed to drop it (`Msg_UnsavedContinue`). Asks only; the edits go when the frame slides out.
    virtual bool mayCloseEditedDocument() = 0;
    // `ShowCommand` for the selected node's kind (none: no node selected).
    virtual void ShowCommand(std::optional<store::NodeKind> kind, bool hasCategories) = 0;
    // The popup's "New": `Add_Code`, then the document's delete button off.
    virtual void newDocumentFromPopup() = 0;
    // The database lacks a table (`Msg_DataBaseUnusable` was shown): `Frm_Config`, not modal.
    virtual void showSettingsDialog() = 0;
};

} // namespace mainwindow
