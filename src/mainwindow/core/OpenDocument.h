#pragma once

#include <QString>

namespace mainwindow {

// The open document as the shell sees it, in one place instead of tags on controls. The editor's own document
// object takes over once its pane is connected; the shell only reads and clears what its commands need.
struct OpenDocument
{
    enum class EditMode { Update, New };

    bool modified = false;                // ModifiedMark: unsaved changes
    EditMode editMode = EditMode::Update; // EditMode
    QString codeId;                       // the open document's Code_ID, "" for none
    QString storedMark;                   // StoredMark
    bool locked = false;                  // DocumentLocked: read-only
    bool setAct = false;                  // SetAct: a save is refreshing the list
    bool actEdit = false;                 // ActEdit: a document was opened or started since the last listing
};

} // namespace mainwindow
