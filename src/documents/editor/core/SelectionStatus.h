#pragma once

#include <QString>
#include <optional>

class QTextCursor;

namespace documents {

enum class Alignment { Left, Center, Right };

// What the editor's toolbars and font boxes show for a selection (or the caret, when nothing is selected).
// A style counts only when the whole selection has it; mixed values are nothing.
struct SelectionStatus
{
    bool hasSelection = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool bullet = false;
    std::optional<Alignment> alignment; // nothing when mixed or justified
    std::optional<QString> fontName;
    std::optional<double> fontSize; // points
};

SelectionStatus selectionStatus(const QTextCursor& cursor);

} // namespace documents
