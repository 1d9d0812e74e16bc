#pragma once

#include "platform/rtf/RtfSink.h"

#include <QImage>
#include <QSizeF>

namespace rtf {

// Turns the picture data of a \pict group into pixels, within the size limits.
class RtfPicture
{
public:
    // A null image when the data cannot be decoded or has more pixels than allowed (at most maxPixels).
    static QImage decode(const PictureData& picture, long long maxPixels = -1);
    // Size to show, in pixels at 15 twips per pixel, from the goal size and scaling.
    static QSizeF displaySize(const PictureData& picture, const QSize& natural);
    // A packed DIB (info header, colours, bits) with a BMP file header in front.
    static QByteArray bmpFromDib(const QByteArray& dib);

private:
    static QImage decodeEncoded(const QByteArray& bytes, const char* format, long long maxPixels);
    static QByteArray bmpFromDeviceBitmap(const PictureData& picture);
    static QImage decodeMetafileBitmap(const QByteArray& wmf, long long maxPixels);
};

} // namespace rtf
