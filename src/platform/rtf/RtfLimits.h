#pragma once

// Hard limits for reading RTF from outside: a hostile body may name any size it likes.
namespace rtf::limits {

constexpr int MaxGroupDepth = 200;                         // deeper groups are skipped whole
constexpr int MaxFonts = 4096;                             // font table entries
constexpr int MaxColors = 4096;                            // colour table entries
constexpr int MaxLists = 1 << 16;                          // list table and override entries (one per list written)
constexpr int MaxCellsPerRow = 1024;                       // further cells join with a blank instead of a tab
constexpr int MaxPictureBytes = 32 << 20;                  // data of one picture as stored (hex or \bin)
constexpr int MaxPictureSide = 16384;                      // pixels on either side
constexpr long long MaxPicturePixels = 32LL << 20;         // 128 MB as 32-bit pixels, as Qt's own reader limit
constexpr long long MaxDocumentPictureBytes = 256LL << 20; // pixel memory of all pictures of one document
constexpr int MaxFontNameLength = 256;

} // namespace rtf::limits
