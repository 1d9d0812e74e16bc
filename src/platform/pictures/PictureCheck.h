#pragma once

#include "platform/base/Result.h"
#include "platform/pictures/PictureDecoder.h"

#include <QByteArray>
#include <QString>

class QMimeData;

namespace pictures {

// Looks at the structure of encoded picture bytes before a decoder does. The decoders believe what a picture
// says of itself: a PNG chunk that claims two gigabytes is allocated whole, notes that unpack to gigabytes are
// unpacked, a JPEG of thousands of scans is decoded scan by scan. Such a picture is refused here, in time that
// grows with its bytes and in little memory. PNG, JPEG and icons (with the PNGs they may carry) are told by their
// content, whatever they are named. Drawings (SVG) and compressed data, which Qt's drawing reader unpacks whole,
// are refused as Unsupported; other kinds pass, their cost known from their headers (ShrunkReading).
class PictureCheck
{
public:
    using Checked = base::Result<void, PictureError>;

    // What the notes of the PNGs of one picture or icon (compressed text, colour profiles) may unpack to in all:
    // a colour profile or an editor's notes are far smaller.
    static constexpr qint64 MaxNotesBytes = 8 << 20;
    // Scans may go over the blocks of a JPEG this many times in all. Encoders write each component in a handful
    // of scans (around ten scans in all for a progressive photo); the work of a decode grows with scans times
    // pixels.
    static constexpr int MaxScanPasses = 16;

    // Damaged when a part claims more bytes than the picture holds; TooLarge when decoding it would take more
    // memory or work than a picture may; Unsupported for a drawing.
    static Checked check(const QByteArray& bytes);
    // What another program offers through the clipboard or a drop: the platform decodes its pixels from the
    // bytes of a picture format it offers, by their content, whatever the format's name: the bytes of every
    // picture format offered are checked.
    static Checked checkOffered(const QMimeData& offered);
};

} // namespace pictures
