#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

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

// One code of one bit for each table: a zero difference for DC, and for AC either the end of the block or a run
// of blocks without detail (EOB14).
inline QByteArray oneCodeTables(char acSymbol)
{
    QByteArray counts(16, '\0');
    counts[0] = 1;
    QByteArray tables = QByteArray(1, '\x00') + counts + QByteArray(1, '\x00');
    tables += QByteArray(1, '\x10') + counts + QByteArray(1, acSymbol);
    return detail::jpegSegment(0xC4, tables);
}

inline QByteArray jpegFrame(quint8 marker, int width, int height, int components)
{
    QByteArray frame;
    for (const int value : {8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, components})
        frame.append(char(value));
    for (int c = 1; c <= components; ++c)
        frame += QByteArray(1, char(c)) + QByteArray("\x11\x00", 2);
    return QByteArray("\xFF\xD8", 2) + detail::jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1')) +
           detail::jpegSegment(marker, frame);
}

// A progressive JPEG of `components` (grey or three) and `scans` nearly empty scans of each: each says, in a few
// bytes, that every block's detail is zero, and the decoder still goes over every block for it.
inline QByteArray manyScanJpeg(int width, int height, int scans, int components = 1)
{
    using detail::jpegSegment;
    QByteArray jpeg = jpegFrame(0xC2, width, height, components) + oneCodeTables('\xE0');
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    for (int scan = 0; scan < scans; ++scan) {
        for (int c = 1; c <= components; ++c) {
            jpeg +=
                jpegSegment(0xDA, QByteArray(1, '\x01') + QByteArray(1, char(c)) + QByteArray("\x00\x01\x3F\x00", 4));
            detail::ScanBits bits;
            for (qint64 left = blocks; left > 0; left -= 32767) {
                bits.put(0, 1);
                bits.put(16383, 14); // 16384 + 16383 blocks
            }
            jpeg += bits.done();
        }
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

// A baseline JPEG of `components` that claims `width` x `height` and holds a few bytes of its one scan: the
// decoder goes on over every block as if the rest were zeros.
inline QByteArray claimingJpeg(int width, int height, int components)
{
    QByteArray scan(1, char(components));
    for (int c = 1; c <= components; ++c)
        scan += QByteArray(1, char(c)) + QByteArray(1, '\0');
    scan += QByteArray("\x00\x3F\x00", 3);
    return jpegFrame(0xC0, width, height, components) + oneCodeTables('\x00') + detail::jpegSegment(0xDA, scan) +
           QByteArray(64, '\0') + QByteArray("\xFF\xD9", 2);
}

// A PNG of `width` x `height` whose every byte is zero, in PNG's `colourType` and `bitDepth`: a row's zeros
// deflated once and repeated, each copy of it referring only to itself.
inline QByteArray zeroFilledPng(int width, int height, int colourType, int bitDepth)
{
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
    const QByteArray row((qint64(width) * channels * bitDepth + 7) / 8 + 1, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray once(int(deflateBound(&stream, uLong(row.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
    stream.avail_in = uInt(row.size());
    stream.next_out = reinterpret_cast<Bytef*>(once.data());
    stream.avail_out = uInt(once.size());
    deflate(&stream, Z_SYNC_FLUSH);
    once.truncate(once.size() - stream.avail_out);
    deflateEnd(&stream);
    const uLong rowAdler = adler32(1, reinterpret_cast<const Bytef*>(row.constData()), uInt(row.size()));
    uLong adler = 1;
    QByteArray data("\x78\xDA", 2);
    data.reserve(2 + once.size() * height + 8);
    for (int y = 0; y < height; ++y) {
        data += once;
        adler = adler32_combine(adler, rowAdler, z_off_t(row.size()));
    }
    data += QByteArray("\x03\x00", 2) + bigEndian32(quint32(adler)); // the last, empty block
    QByteArray header = bigEndian32(quint32(width)) + bigEndian32(quint32(height));
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

// A bitmap of 256 colours compressed in runs (RLE8) that claims `width` x `height` and ends every row at once.
inline QByteArray claimingRleBitmap(int width, int height)
{
    QByteArray runs;
    for (int y = 0; y < height; ++y)
        runs += QByteArray("\x00\x00", 2);
    runs += QByteArray("\x00\x01", 2);
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette +=
            QByteArray(1, char(i)) + QByteArray(1, char(255 - i)) + QByteArray(1, char(i / 2)) + QByteArray(1, '\0');
    const auto le32 = [](quint32 value) {
        QByteArray out(4, '\0');
        qToLittleEndian<quint32>(value, out.data());
        return out;
    };
    const quint32 offset = 14 + 40 + quint32(palette.size());
    QByteArray bmp("BM", 2);
    bmp += le32(offset + quint32(runs.size())) + le32(0) + le32(offset);
    bmp += le32(40) + le32(quint32(width)) + le32(quint32(height)) + QByteArray("\x01\x00\x08\x00", 4);
    bmp += le32(1) + le32(quint32(runs.size())) + le32(2835) + le32(2835) + le32(256) + le32(0);
    return bmp + palette + runs;
}

// `indexed` (Indexed8) as a bitmap compressed in runs (RLE8), with its colour table as it is, however short.
inline QByteArray rleBitmap(const QImage& indexed)
{
    const auto le32 = [](quint32 value) {
        QByteArray out(4, '\0');
        qToLittleEndian<quint32>(value, out.data());
        return out;
    };
    QByteArray runs;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width();) {
            int run = 1;
            while (x + run < indexed.width() && run < 255 && row[x + run] == row[x])
                ++run;
            runs += char(run);
            runs += char(row[x]);
            x += run;
        }
        runs += QByteArray("\x00\x00", 2);
    }
    runs += QByteArray("\x00\x01", 2);
    QByteArray palette;
    for (const QRgb colour : indexed.colorTable())
        palette += le32(colour & 0xFFFFFFu);
    const quint32 colours = quint32(indexed.colorCount());
    const quint32 offset = 14 + 40 + quint32(palette.size());
    QByteArray bmp("BM", 2);
    bmp += le32(offset + quint32(runs.size())) + le32(0) + le32(offset);
    bmp +=
        le32(40) + le32(quint32(indexed.width())) + le32(quint32(indexed.height())) + QByteArray("\x01\x00\x08\x00", 4);
    bmp += le32(1) + le32(quint32(runs.size())) + le32(2835) + le32(2835) + le32(colours) + le32(0);
    return bmp + palette + runs;
}

// A GIF of one black pixel on a screen of `width` x `height`, which the decoder draws the pixel on.
inline QByteArray gifWithScreen(int width, int height)
{
    QByteArray gif("GIF89a", 6);
    const auto le16 = [&gif](int value) {
        gif += char(value & 0xFF);
        gif += char((value >> 8) & 0xFF);
    };
    le16(width);
    le16(height);
    gif += QByteArray("\x80\x00\x00", 3) + QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6); // two colours
    gif += ',';
    le16(0);
    le16(0);
    le16(1);
    le16(1);
    // No table of its own; codes of three bits: clear, colour 0, end.
    gif += QByteArray("\x00\x02\x02\x44\x01\x00", 6);
    return gif + ';';
}

// `data` as a gzip stream, as a compressed drawing (SVGZ) is written.
inline QByteArray gzipped(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return out;
}

// A drawing (SVG) of 16 x 16 whose comment, unpacked, takes `padding` bytes.
inline QByteArray drawing(qint64 padding = 0)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><!--" + QByteArray(padding, ' ') +
           "--><rect width='8' height='8' fill='red'/></svg>";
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
