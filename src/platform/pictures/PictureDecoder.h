#pragma once

#include "platform/base/Result.h"
#include "platform/pictures/PictureLimits.h"

#include <QImage>

class QByteArray;

namespace pictures {

// Why a picture is not shown.
enum class PictureError {
    Unsupported, // a kind we do not draw (enhanced or vector-only metafiles, Mac pictures)
    Damaged,     // the data does not decode
    TooLarge,    // past the limits of one picture
    OverBudget,  // the document's pictures already hold their share of memory
};

using Decoded = base::Result<QImage, PictureError>;

// Turns encoded picture bytes into pixels within the limits of one picture and a budget of memory. The bytes are
// checked before any decoder sees them (PictureCheck), and the size they state before any pixel memory is taken.
// A JPEG or PNG whose tag turns it comes out upright (PhotoOrientation).
class PictureDecoder
{
public:
    // The pixels of `bytes`, read as `format` ("png", "jpeg", "bmp") or, without one, as their content says,
    // which take at most budgetBytes.
    static Decoded decode(const QByteArray& bytes, const char* format,
                          qint64 budgetBytes = limits::MaxDocumentPictureBytes);
    // Whether a picture of this size is within the limits of one picture.
    static bool sizeAllowed(qint64 width, qint64 height);
    // The failure of the given kind, with its message.
    static Decoded failed(PictureError kind);
};

} // namespace pictures
