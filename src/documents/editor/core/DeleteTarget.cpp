/*
 * Picks the document to delete from the row count, the selected row and the open document.
 */
#include "documents/editor/core/DeleteTarget.h"

namespace documents {

std::optional<DeleteTarget> chooseDeleteTarget(int listRowCount, const std::optional<ListRow>& selected,
                                               const QString& openCodeId, const QString& openTitle, int openListRow)
{
    if (listRowCount <= 0)
        return std::nullopt;
    // Open "7" with row "3" selected gives "7"; with "7" selected, the selected row.
    if (!openCodeId.isEmpty() && (!selected || selected->codeId != openCodeId))
        return DeleteTarget{openCodeId, openTitle, openListRow};
    if (selected)
        return DeleteTarget{selected->codeId, selected->title, selected->row};
    return std::nullopt;
}

} // namespace documents
