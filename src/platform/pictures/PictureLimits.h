#pragma once

// Hard limits for pictures from outside: a picture may claim any size it likes. The editor makes a picture it takes
// in smaller where it is past these limits, so that whatever it stores reads back whole.
namespace pictures::limits {

constexpr int MaxPictureSide = 16384; // pixels on either side
// A 50-megapixel camera's picture (8192 x 6144): 192 MB as 32-bit pixels.
constexpr long long MaxPicturePixels = 48LL << 20;
// Data of one picture as stored (hex or \bin): the PNG of the largest picture fits, however little it compresses.
constexpr int MaxPictureBytes = 256 << 20;
// Pixel memory of all pictures of one document: two of the largest pictures, or five 24-megapixel photos.
constexpr long long MaxDocumentPictureBytes = 512LL << 20;
// Memory that taking in one picture may hold at once: its decoder's own and the pixels kept. What is left
// of the most a picture may cost the program goes to its bytes and their stored form.
constexpr long long MaxReadingBytes = 448LL << 20;
// Pixel memory of one category icon: a large icon of 2048 x 2048 at 32 bits a pixel. An icon is drawn at 16 x 16,
// and the icons of a library come back from its rows, made by anyone.
constexpr long long MaxIconBytes = 16LL << 20;

} // namespace pictures::limits
