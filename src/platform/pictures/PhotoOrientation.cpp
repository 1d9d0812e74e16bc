#include "platform/pictures/PhotoOrientation.h"

#include <QByteArray>
#include <QTransform>
#include <QtEndian>

#include <cstring>

namespace pictures {

namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;

// The orientation in the EXIF data of an APP1 segment; 0 when it has none.
int exifOrientation(const uchar* data, qint64 size)
{
    if (size < 6 + 8 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 0;
    const uchar* tiff = data + 6;
    const qint64 length = size - 6;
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

QImage turnedQuarter(const QImage& image, bool right)
{
    return image.transformed(QTransform().rotate(right ? 90 : 270));
}

} // namespace

int PhotoOrientation::of(const QByteArray& jpeg)
{
    const auto* data = reinterpret_cast<const uchar*>(jpeg.constData());
    const qint64 size = jpeg.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return 1;
    // The segments before the first scan, found as the decoders find them: bytes between them are skipped. The
    // first EXIF segment that says how to turn the picture holds, as browsers take it.
    for (qint64 at = 2; at < size;) {
        while (at < size && data[at] != 0xFF)
            ++at;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            break;
        const uchar marker = data[at++];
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
