#pragma once

// Hard limits for reading RTF from outside: a hostile body may name any size it likes. Pictures have their own
// (pictures/PictureLimits.h).
namespace rtf::limits {

constexpr int MaxGroupDepth = 200;   // deeper groups are skipped whole
constexpr int MaxListNesting = 100;  // lists in lists of pasted HTML; the items of deeper ones join the innermost
constexpr int MaxFonts = 4096;       // font table entries
constexpr int MaxColors = 4096;      // colour table entries
constexpr int MaxLists = 1 << 16;    // list table and override entries (one per list written)
constexpr int MaxCellsPerRow = 1024; // further cells join with a blank instead of a tab
constexpr int MaxFontNameLength = 256;
// The text before and the text after a list's numbers, each; a list level's text counts at most 255 characters.
constexpr int MaxListMarkerText = 100;

} // namespace rtf::limits
