#pragma once

#include <QString>
#include <optional>

namespace documents {

// One row of the document list as the delete command sees it; rows count from 1.
struct ListRow
{
    QString codeId;
    QString title;
    int row = 0;
};

struct DeleteTarget
{
    QString codeId;
    QString title;
    int listRow = 0; // 0 when the document is not on the listed page
};

// Which document the delete command removes. With an empty list, nothing. The open document (its id still
// kept after returning to the list) wins unless it is the selected row; else the selected row; with rows but
// none selected and no open id, nothing.
std::optional<DeleteTarget> chooseDeleteTarget(int listRowCount, const std::optional<ListRow>& selected,
                                               const QString& openCodeId, const QString& openTitle, int openListRow);

} // namespace documents
