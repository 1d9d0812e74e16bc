#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtEndian>

// Pictures written part by part, to say of themselves what an honest encoder never would.
namespace forged {

inline quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(value, out.data());
    return out;
}

// A PNG chunk; `claimed` is the length it states, its data's own length unless told.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data, qint64 claimed = -1)
{
    const QByteArray typed = type + data;
    return bigEndian32(quint32(claimed < 0 ? data.size() : claimed)) + typed + bigEndian32(crc32Of(typed));
}

// A PNG of one grey pixel with `before` chunks ahead of its pixel data and `after` chunks behind it.
inline QByteArray greyPixelPng(const QByteArrayList& before = {}, const QByteArrayList& after = {})
{
    QByteArray header = bigEndian32(1) + bigEndian32(1);
    header += QByteArray("\x08\x00\x00\x00\x00", 5); // eight bits of grey, not interlaced
    // The row: filter 0, then the pixel; qCompress puts the length ahead of the zlib stream.
    const QByteArray pixels = qCompress(QByteArray("\x00\x80", 2)).mid(4);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", header);
    for (const QByteArray& chunk : before)
        png += chunk;
    png += pngChunk("IDAT", pixels);
    for (const QByteArray& chunk : after)
        png += chunk;
    return png + pngChunk("IEND", {});
}

// A text note that claims the largest length a chunk may state, while a few bytes follow.
inline QByteArray textClaimingTwoGigabytes()
{
    return pngChunk("tEXt", QByteArray("Comment\0x", 9), 0x7fffffff);
}

// A compressed text note that unpacks to `unpackedBytes`.
inline QByteArray packedNote(const QByteArray& keyword, qint64 unpackedBytes)
{
    const QByteArray packed = qCompress(QByteArray(unpackedBytes, 'a'), 9).mid(4);
    return pngChunk("zTXt", keyword + QByteArray("\0\0", 2) + packed);
}

namespace detail {

// Bits of a JPEG scan, most significant first, with a zero stuffed behind every 0xFF.
struct ScanBits
{
    QByteArray out;
    quint32 pending = 0;
    int count = 0;
    void put(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            pending = (pending << 1) | ((value >> i) & 1u);
            if (++count == 8) {
                out.append(char(pending));
                if (pending == 0xFF)
                    out.append('\0');
                pending = 0;
                count = 0;
            }
        }
    }
    QByteArray done()
    {
        while (count != 0)
            put(1, 1);
        return out;
    }
};

inline QByteArray jpegSegment(quint8 marker, const QByteArray& body)
{
    QByteArray out;
    out.append(char(0xFF));
    out.append(char(marker));
    out.append(char((body.size() + 2) >> 8));
    out.append(char((body.size() + 2) & 0xFF));
    return out + body;
}

} // namespace detail

// A grey progressive JPEG of `scans` nearly empty scans: each says, in a few bytes, that every block's detail is
// zero, and the decoder still goes over every block for it.
inline QByteArray manyScanJpeg(int width, int height, int scans)
{
    using detail::jpegSegment;
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame;
    for (const int value : {8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0})
        frame.append(char(value));
    jpeg += jpegSegment(0xC2, frame);
    // One code of one bit for each table: a zero difference for DC, a run of blocks without detail (EOB14) for AC.
    QByteArray tables;
    QByteArray counts(16, '\0');
    counts[0] = 1;
    tables += QByteArray(1, '\x00') + counts + QByteArray(1, '\x00');
    tables += QByteArray(1, '\x10') + counts + QByteArray(1, '\xE0');
    jpeg += jpegSegment(0xC4, tables);
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    for (int scan = 0; scan < scans; ++scan) {
        jpeg += jpegSegment(0xDA, QByteArray("\x01\x01\x00\x01\x3F\x00", 6));
        detail::ScanBits bits;
        for (qint64 left = blocks; left > 0; left -= 32767) {
            bits.put(0, 1);
            bits.put(16383, 14); // 16384 + 16383 blocks
        }
        jpeg += bits.done();
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

// An icon file of the pictures `pngs`, one entry each.
inline QByteArray iconHolding(const QByteArrayList& pngs)
{
    QByteArray icon("\0\0\1\0", 4);
    icon += char(pngs.size() & 0xFF);
    icon += char(pngs.size() >> 8);
    quint32 offset = quint32(6 + 16 * pngs.size());
    for (const QByteArray& png : pngs) {
        icon += QByteArray("\x10\x10\x00\x00\x01\x00\x20\x00", 8);
        QByteArray numbers(8, '\0');
        qToLittleEndian<quint32>(quint32(png.size()), numbers.data());
        qToLittleEndian<quint32>(offset, numbers.data() + 4);
        icon += numbers;
        offset += quint32(png.size());
    }
    return icon + pngs.join();
}

} // namespace forged
