#pragma once

#include "platform/base/Result.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfSink.h"

#include <QImage>
#include <QSizeF>

namespace rtf {

// Why a picture of the stream is not shown.
enum class PictureError {
    Unsupported, // a kind we do not draw (enhanced or vector-only metafiles, Mac pictures)
    Damaged,     // the data does not decode
    TooLarge,    // past the limits of one picture
    OverBudget,  // the document's pictures already hold their share of memory
};

// Turns the picture data of a \pict group into pixels, within the size limits.
class RtfPicture
{
public:
    using Decoded = base::Result<QImage, PictureError>;

    // The pixels, which take at most budgetBytes of memory.
    static Decoded decode(const PictureData& picture, qint64 budgetBytes = limits::MaxDocumentPictureBytes);
    // Size to show, in pixels at 15 twips per pixel, from the goal size and scaling.
    static QSizeF displaySize(const PictureData& picture, const QSize& natural);
    // Qt refuses to decode past its own allocation limit (128 MB), which a 50-megapixel photo passes, before our
    // limits are asked: they are checked first, and Qt's is raised to the memory of a document's pictures.
    static void allowLargePictures();
    // A packed DIB (info header, colours, bits) with a BMP file header in front.
    static QByteArray bmpFromDib(const QByteArray& dib);

private:
    static Decoded decodeEncoded(const QByteArray& bytes, const char* format, qint64 budgetBytes);
    static QByteArray bmpFromDeviceBitmap(const PictureData& picture);
    static Decoded decodeMetafileBitmap(const QByteArray& wmf, qint64 budgetBytes);
};

} // namespace rtf
