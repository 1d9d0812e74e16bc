#pragma once

#include "support/pictures/ForgedPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <cstdlib>

// Photos as phones save them: the pixels as the sensor saw them, and a tag (EXIF orientation, 1 to 8) that says
// how to turn them upright.
namespace phone {

// A picture whose every turn and mirror looks different: red, green, blue and white quarters, left to right and
// top to bottom; in blocks a JPEG keeps.
inline QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(220, 20, 20), qRgb(20, 200, 40), qRgb(30, 40, 220), qRgb(250, 250, 250)};
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, colours[(y >= size.height() / 2 ? 2 : 0) + (x >= size.width() / 2 ? 1 : 0)]);
    return image;
}

// The pixels a camera stores for `upright` with the tag `orientation`, as EXIF words each value: where the stored
// picture's first row and first column go when it is shown.
inline QImage stored(const QImage& upright, int orientation)
{
    const int w = upright.width();
    const int h = upright.height();
    const bool sideways = orientation >= 5;
    QImage out(sideways ? QSize(h, w) : QSize(w, h), upright.format());
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            QPoint shown;
            switch (orientation) {
            case 2: shown = {w - 1 - x, y}; break;         // first row at the top, first column at the right
            case 3: shown = {w - 1 - x, h - 1 - y}; break; // at the bottom, at the right
            case 4: shown = {x, h - 1 - y}; break;         // at the bottom, at the left
            case 5: shown = {y, x}; break;                 // first row at the left, first column at the top
            case 6: shown = {w - 1 - y, x}; break;         // at the right, at the top
            case 7: shown = {w - 1 - y, h - 1 - x}; break; // at the right, at the bottom
            case 8: shown = {y, h - 1 - x}; break;         // at the left, at the bottom
            default: shown = {x, y}; break;
            }
            out.setPixel(x, y, upright.pixel(shown));
        }
    }
    return out;
}

// EXIF data (a TIFF header and its first directory) holding `entries` of twelve bytes, in Intel or Motorola order.
inline QByteArray exifData(const QList<QByteArray>& entries, bool motorola = false)
{
    const auto u16 = [motorola](quint16 v) {
        QByteArray out(2, '\0');
        motorola ? qToBigEndian(v, out.data()) : qToLittleEndian(v, out.data());
        return out;
    };
    const auto u32 = [motorola](quint32 v) {
        QByteArray out(4, '\0');
        motorola ? qToBigEndian(v, out.data()) : qToLittleEndian(v, out.data());
        return out;
    };
    QByteArray tiff = QByteArray(motorola ? "MM" : "II") + u16(42) + u32(8) + u16(quint16(entries.size()));
    for (const QByteArray& entry : entries)
        tiff += entry;
    return tiff + u32(0);
}

// An EXIF segment (APP1) of such data.
inline QByteArray exifSegment(const QList<QByteArray>& entries, bool motorola = false)
{
    const QByteArray body = QByteArray("Exif\0\0", 6) + exifData(entries, motorola);
    QByteArray segment("\xFF\xE1", 2);
    segment += char((body.size() + 2) >> 8);
    segment += char((body.size() + 2) & 0xFF);
    return segment + body;
}

// The directory entry of the orientation tag: a SHORT of one value.
inline QByteArray orientationEntry(int orientation, bool motorola = false)
{
    QByteArray entry(12, '\0');
    const auto put16 = [&](int at, quint16 v) {
        motorola ? qToBigEndian(v, entry.data() + at) : qToLittleEndian(v, entry.data() + at);
    };
    put16(0, 0x0112);
    put16(2, 3);
    motorola ? qToBigEndian(quint32(1), entry.data() + 4) : qToLittleEndian(quint32(1), entry.data() + 4);
    put16(8, quint16(orientation));
    return entry;
}

// `jpeg` with `segments` put right after its start, where cameras put theirs.
inline QByteArray withSegments(const QByteArray& jpeg, const QByteArray& segments)
{
    return jpeg.left(2) + segments + jpeg.mid(2);
}

inline QByteArray jpegOf(const QImage& image, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", quality);
    return bytes;
}

// The JPEG a phone saves for `upright`, tagged `orientation`.
inline QByteArray photo(const QImage& upright, int orientation)
{
    return withSegments(jpegOf(stored(upright, orientation)), exifSegment({orientationEntry(orientation)}));
}

inline QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// `png` with `chunks` put right after its header, where writers put the chunks that come before the pixels.
inline QByteArray withChunks(const QByteArray& png, const QByteArray& chunks)
{
    constexpr int headerEnd = 8 + 12 + 13;
    return png.left(headerEnd) + chunks + png.mid(headerEnd);
}

// A PNG of the pixels a camera stores for `upright`, its tag in an eXIf chunk, as a phone's photo is kept as PNG.
inline QByteArray pngPhoto(const QImage& upright, int orientation)
{
    return withChunks(pngOf(stored(upright, orientation)),
                      forged::pngChunk("eXIf", exifData({orientationEntry(orientation)})));
}

// Whether `image` shows the quarters of `expected` in their places, each within `tolerance` in every channel.
inline bool sameQuarters(const QImage& image, const QImage& expected, int tolerance = 24)
{
    if (image.size() != expected.size())
        return false;
    for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QPoint pixel(int(at.x() * image.width()), int(at.y() * image.height()));
        const QColor a = image.pixelColor(pixel);
        const QColor b = expected.pixelColor(pixel);
        if (std::abs(a.red() - b.red()) > tolerance || std::abs(a.green() - b.green()) > tolerance ||
            std::abs(a.blue() - b.blue()) > tolerance)
            return false;
    }
    return true;
}

} // namespace phone
