#pragma once

#include "documents/editor/core/DeleteTarget.h"
#include "documents/editor/core/DocumentRepository.h"

#include <QList>
#include <QString>
#include <optional>

namespace documents {

// Which document commands the window offers now, on every surface (menu, toolbar, ribbon, quick access).
// `save` on is what DocumentOpen means.
struct DocumentCommandStates
{
    bool save = false;
    bool saveAs = false;
    bool remove = false;
    bool print = false;
    bool exportDocument = false;

    bool operator==(const DocumentCommandStates&) const = default;
};

// What the editor pane needs from the window that holds it. The pane never sees the window's own classes.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    // A save went through: refill the document list keeping the editor in place, and show the new captions of
    // the category nodes whose counts changed.
    virtual void documentSaved(const QString& codeId, const QList<NodeCaption>& captions) = 0;
    // A document was deleted: remove its list row (`listRow` counts from 1; 0 when it is not listed), show the
    // new node captions and slide the editor out.
    virtual void documentDeleted(const QString& codeId, int listRow, const QList<NodeCaption>& captions) = 0;
    // The user went back to the list: slide the editor out.
    virtual void editorClosed() = 0;
    virtual void documentCommandsChanged(const DocumentCommandStates& states) = 0;

    // The status labels of the paging bar: `Lbl_row`, `Lbl_col` and `Lbl_sum`.
    virtual void caretMoved(int line, int column) = 0;
    virtual void lineCountChanged(int lines) = 0;

    // The document list, as the delete command reads it.
    virtual int listRowCount() const = 0;
    virtual std::optional<ListRow> selectedListRow() const = 0;
    // The row (from 1) that shows `codeId` on the listed page, 0 when none does.
    virtual int listRowOf(const QString& codeId) const = 0;

    // Check marks of the view menu: the view mode chosen, the horizontal ruler shown or hidden.
    virtual void viewModeChanged(int mode) = 0;
    virtual void horizontalRulerChanged(bool visible) = 0;
};

} // namespace documents
