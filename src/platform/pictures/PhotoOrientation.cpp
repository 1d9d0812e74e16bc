#include "platform/pictures/PhotoOrientation.h"

#include "platform/base/LargeBuffers.h"
#include "platform/pictures/JpegMarkers.h"

#include <QByteArray>
#include <QColorSpace>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pictures {

namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;

// The orientation in EXIF data, which opens with a TIFF header; 0 when it has none.
int tiffOrientation(const uchar* tiff, qint64 length)
{
    if (length < 8)
        return 0;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 0;
    const auto u16 = [big](const uchar* at) {
        return big ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
    };
    const auto u32 = [big](const uchar* at) {
        return big ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    };
    if (u16(tiff + 2) != 42)
        return 0;
    const qint64 directory = u32(tiff + 4);
    if (directory > length - 2)
        return 0;
    const int entries = u16(tiff + directory);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * qint64(i);
        if (entry + 12 > length)
            return 0;
        if (u16(tiff + entry) != OrientationTag)
            continue;
        const int value = u16(tiff + entry + 8);
        return u16(tiff + entry + 2) == ShortType && u32(tiff + entry + 4) == 1 && value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

// The orientation in the EXIF data of a JPEG's APP1 segment; 0 when it has none.
int exifOrientation(const uchar* data, qint64 size)
{
    if (size < 6 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 0;
    return tiffOrientation(data + 6, size - 6);
}

int jpegOrientation(const uchar* data, qint64 size)
{
    // The segments before the first scan, found as the decoders find them: bytes between them are skipped. The
    // first EXIF segment that says how to turn the picture holds, as browsers take it.
    for (qint64 at = 2; at < size;) {
        const std::optional<uchar> found = nextJpegMarker(data, size, at);
        if (!found)
            break;
        const uchar marker = *found;
        if (marker == 0xDA || marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (size - at < 2)
            break;
        const qint64 length = qFromBigEndian<quint16>(data + at);
        if (length < 2 || length > size - at)
            break;
        if (marker == 0xE1) {
            if (const int orientation = exifOrientation(data + at + 2, length - 2))
                return orientation;
        }
        at += length;
    }
    return 1;
}

int pngOrientation(const uchar* data, qint64 size)
{
    // The chunks before the pixels, where browsers read the tag: the first eXIf chunk that says how to turn the
    // picture holds.
    for (qint64 at = 8; size - at >= 12;) {
        const quint32 length = qFromBigEndian<quint32>(data + at);
        if (length > 0x7fffffffu || qint64(length) > size - at - 12)
            break;
        const uchar* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "eXIf", 4) == 0) {
            if (const int orientation = tiffOrientation(data + at + 8, length))
                return orientation;
        }
        at += 12 + qint64(length);
    }
    return 1;
}

// Copies `from` into `to` turned a quarter, a square of pixels at a time so that both stay in the cache.
template <typename Pixel> void copyTurned(const QImage& from, QImage& to, bool right)
{
    constexpr int Side = 64;
    const int w = from.width();
    const int h = from.height();
    std::vector<Pixel*> rows(size_t(to.height()));
    for (int y = 0; y < to.height(); ++y)
        rows[size_t(y)] = reinterpret_cast<Pixel*>(to.scanLine(y));
    for (int top = 0; top < h; top += Side) {
        for (int left = 0; left < w; left += Side) {
            for (int y = top; y < std::min(top + Side, h); ++y) {
                const auto* row = reinterpret_cast<const Pixel*>(from.constScanLine(y));
                // A quarter to the right takes row y to column h-1-y, top down; to the left, to column y, bottom up.
                for (int x = left; x < std::min(left + Side, w); ++x) {
                    if (right)
                        rows[size_t(x)][h - 1 - y] = row[x];
                    else
                        rows[size_t(w - 1 - x)][y] = row[x];
                }
            }
        }
    }
}

// Qt's own turn takes three times as long for a photo, most of it the first writes to the new pixels' pages.
QImage turnedQuarter(const QImage& image, bool right)
{
    const int bytes = image.depth() / 8;
    if (image.depth() % 8 != 0 || (bytes != 1 && bytes != 4))
        return image.transformed(QTransform().rotate(right ? 90 : 270));
    QImage out(image.height(), image.width(), image.format());
    if (out.isNull())
        return out;
    base::preferLargePages(out.bits(), out.sizeInBytes());
    if (bytes == 1)
        copyTurned<quint8>(image, out, right);
    else
        copyTurned<quint32>(image, out, right);
    out.setColorTable(image.colorTable());
    out.setColorSpace(image.colorSpace());
    out.setDotsPerMeterX(image.dotsPerMeterY());
    out.setDotsPerMeterY(image.dotsPerMeterX());
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

} // namespace

int PhotoOrientation::of(const QByteArray& picture)
{
    const auto* data = reinterpret_cast<const uchar*>(picture.constData());
    const qint64 size = picture.size();
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8)
        return jpegOrientation(data, size);
    if (picture.startsWith("\x89PNG\r\n\x1a\n"))
        return pngOrientation(data, size);
    return 1;
}

QSize PhotoOrientation::upright(QSize stored, int orientation)
{
    return swapsSides(orientation) ? stored.transposed() : stored;
}

QImage PhotoOrientation::turned(QImage stored, int orientation)
{
    if (stored.isNull())
        return stored;
    // A mirror is made in place; a quarter turn takes a copy, the stored pixels given up as it is made.
    switch (orientation) {
    case 2: return std::move(stored).mirrored(true, false);
    case 3: return std::move(stored).mirrored(true, true);
    case 4: return std::move(stored).mirrored(false, true);
    case 5: return turnedQuarter(std::move(stored).mirrored(false, true), true);
    case 6: return turnedQuarter(stored, true);
    case 7: return turnedQuarter(std::move(stored).mirrored(true, false), true);
    case 8: return turnedQuarter(stored, false);
    default: return stored;
    }
}

} // namespace pictures
