#pragma once

#include <QImage>
#include <QSize>

class QByteArray;

namespace pictures {

// How a camera's tag (EXIF orientation) says a JPEG's pixels are to be turned to stand upright: a phone keeps
// them as its sensor saw them and says "turn a quarter to the right" beside them. A PNG may carry the same tag in a
// chunk of its own (eXIf). Browsers follow the tag; the decoders do not, so every picture taken from JPEG or PNG
// bytes is turned here, and its stored bytes stay as they came.
class PhotoOrientation
{
public:
    // The tag's value, 1 to 8 as EXIF numbers them: 1 stands as stored; 2 to 4 mirror or turn it half round;
    // 5 to 8 turn it a quarter and so swap its sides. 1 for anything without the tag, or neither JPEG nor PNG.
    static int of(const QByteArray& picture);
    static bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
    // The size of a picture stored as `stored`, once turned.
    static QSize upright(QSize stored, int orientation);
    // The stored pixels turned as `orientation` says.
    static QImage turned(QImage stored, int orientation);
};

} // namespace pictures
