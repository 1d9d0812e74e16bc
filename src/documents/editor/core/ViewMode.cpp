/*
 * Turns a view mode into the editor's wrap: none, at the window, or at the printer's width when
 * that width is positive. Otherwise it gives nothing, and the wrap stays as it is.
 */
#include "documents/editor/core/ViewMode.h"

namespace documents {

std::optional<Wrap> wrapForViewMode(int mode, std::optional<int> printerLineWidthPixels)
{
    switch (mode) {
    case View_Normal: return Wrap{WrapKind::None, 0};
    case View_Writing: return Wrap{WrapKind::AtWindow, 0};
    case View_Wysiwyg:
        if (printerLineWidthPixels && *printerLineWidthPixels > 0)
            return Wrap{WrapKind::AtWidth, *printerLineWidthPixels};
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace documents
