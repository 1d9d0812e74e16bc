#pragma once

// Hard limits for reading RTF from outside: a hostile body may name any size it likes. The editor makes a picture it
// takes in smaller where it is past the picture limits, so that whatever it stores reads back whole.
namespace rtf::limits {

constexpr int MaxGroupDepth = 200;    // deeper groups are skipped whole
constexpr int MaxListNesting = 100;   // lists in lists of pasted HTML; the items of deeper ones join the innermost
constexpr int MaxFonts = 4096;        // font table entries
constexpr int MaxColors = 4096;       // colour table entries
constexpr int MaxLists = 1 << 16;     // list table and override entries (one per list written)
constexpr int MaxCellsPerRow = 1024;  // further cells join with a blank instead of a tab
constexpr int MaxPictureSide = 16384; // pixels on either side
// A 50-megapixel camera's picture (8192 x 6144): 192 MB as 32-bit pixels.
constexpr long long MaxPicturePixels = 48LL << 20;
// Data of one picture as stored (hex or \bin): the PNG of the largest picture fits, however little it compresses.
constexpr int MaxPictureBytes = 256 << 20;
// Pixel memory of all pictures of one document: two of the largest pictures, or five 24-megapixel photos.
constexpr long long MaxDocumentPictureBytes = 512LL << 20;
constexpr int MaxFontNameLength = 256;
// The text before and the text after a list's numbers, each; a list level's text counts at most 255 characters.
constexpr int MaxListMarkerText = 100;

} // namespace rtf::limits
