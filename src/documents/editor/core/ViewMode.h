#pragma once

#include <optional>

namespace documents {

// The view modes: 0 View_Normal (no wrap), 1 View_Writing (wrap at the window), 2 View_Wysiwyg (wrap at the
// printer's line width).
enum ViewMode : int { View_Normal = 0, View_Writing = 1, View_Wysiwyg = 2 };

enum class WrapKind { None, AtWindow, AtWidth };
struct Wrap
{
    WrapKind kind = WrapKind::AtWindow;
    int widthPixels = 0; // AtWidth only
};

// How the editor wraps in `mode`. Nothing for a mode that leaves the wrap as it is: an unknown mode, or the
// printer's mode without a usable printer (`printerLineWidthPixels` empty).
std::optional<Wrap> wrapForViewMode(int mode, std::optional<int> printerLineWidthPixels);

} // namespace documents
