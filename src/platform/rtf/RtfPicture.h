#pragma once

#include "platform/pictures/PictureDecoder.h"
#include "platform/rtf/RtfSink.h"

#include <QImage>
#include <QSizeF>

namespace rtf {

// Turns the picture data of a \pict group into pixels, within the size limits.
class RtfPicture
{
public:
    using Decoded = pictures::Decoded;

    // The pixels, which take at most budgetBytes of memory.
    static Decoded decode(const PictureData& picture, qint64 budgetBytes = pictures::limits::MaxDocumentPictureBytes);
    // Size to show, in pixels at 15 twips per pixel, from the goal size and scaling; `natural` is the size of the
    // pixels decoded, upright.
    static QSizeF displaySize(const PictureData& picture, const QSize& natural);
    // A packed DIB (info header, colours, bits) with a BMP file header in front.
    static QByteArray bmpFromDib(const QByteArray& dib);

private:
    static QByteArray bmpFromDeviceBitmap(const PictureData& picture);
    static Decoded decodeMetafileBitmap(const QByteArray& wmf, qint64 budgetBytes);
};

} // namespace rtf
