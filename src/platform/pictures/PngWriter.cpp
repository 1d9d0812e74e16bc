#include "platform/pictures/PngWriter.h"

#include "platform/base/LargeBuffers.h"
#include "platform/pictures/RowShrinker.h"

#include <QColorSpace>
#include <QImage>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace pictures {

namespace {

constexpr int MaxBands = 8;
// Less than this much of filtered rows is not worth a thread of its own.
constexpr qsizetype LeastBandBytes = 2 << 20;
// Rows converted and filtered at a time, and the most data an IDAT chunk carries.
constexpr qsizetype PassBytes = 256 << 10;
constexpr qsizetype ChunkBytes = 1 << 20;
constexpr char FilterUp = 2;

// How the rows are written, and the form of the picture they are read from.
struct Layout
{
    QImage::Format read;
    quint8 colourType; // PNG's: 0 grey, 2 RGB, 6 RGBA
    int channels;
    QList<QRgb> colours; // the picture's whole colour table, when it has one
};

// A scan in black and white or shades of grey is a third of the size as grey.
bool greyTable(const QList<QRgb>& table)
{
    return !table.isEmpty() && std::all_of(table.begin(), table.end(), qIsGray);
}

Layout layoutOf(const QImage& image)
{
    QList<QRgb> colours = image.depth() <= 8 ? wholeColourTable(image) : QList<QRgb>();
    if (image.hasAlphaChannel())
        return {QImage::Format_ARGB32, 6, 4, std::move(colours)};
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16 ||
        greyTable(colours))
        return {QImage::Format_Grayscale8, 0, 1, std::move(colours)};
    return {QImage::Format_RGB32, 2, 3, std::move(colours)};
}

// `count` rows of `image` from `first` on, in the form of `layout`: the rows themselves when they are in it.
QImage rowsIn(const QImage& image, int first, int count, const Layout& layout)
{
    QImage rows(image.constScanLine(first), image.width(), count, image.bytesPerLine(), image.format());
    if (image.format() == layout.read)
        return rows;
    if (!layout.colours.isEmpty())
        rows.setColorTable(layout.colours);
    return rows.convertToFormat(layout.read);
}

// One row as PNG's channel bytes.
void packRow(const uchar* line, int width, const Layout& layout, uchar* out)
{
    if (layout.channels == 1) {
        std::memcpy(out, line, size_t(width));
        return;
    }
    const auto* pixels = reinterpret_cast<const QRgb*>(line);
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = pixels[x];
        *out++ = uchar(qRed(pixel));
        *out++ = uchar(qGreen(pixel));
        *out++ = uchar(qBlue(pixel));
        if (layout.channels == 4)
            *out++ = uchar(qAlpha(pixel));
    }
}

// A band of rows, filtered and deflated on its own: raw deflate blocks that end on a byte boundary, so that the
// bands one after another make one stream, and the checksum of what went in, to be combined with the others'.
struct Band
{
    int first = 0;
    int count = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 1;
    qsizetype inputBytes = 0;
    bool ok = false;
};

void deflateBand(const QImage& image, const Layout& layout, Band& band)
{
    const qsizetype rowBytes = qsizetype(image.width()) * layout.channels;
    std::vector<uchar> previous(size_t(rowBytes), 0);
    std::vector<uchar> current(static_cast<size_t>(rowBytes));
    if (band.first > 0)
        packRow(rowsIn(image, band.first - 1, 1, layout).constScanLine(0), image.width(), layout, previous.data());
    const int rowsAtATime = int(std::clamp<qsizetype>(PassBytes / (rowBytes + 1), 1, band.count));
    std::vector<uchar> filtered(size_t(rowsAtATime * (rowBytes + 1)));
    std::vector<uchar> buffer(static_cast<size_t>(PassBytes));

    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band.deflated.reserve(qsizetype(deflateBound(&stream, uLong(band.count * (rowBytes + 1)))));
    base::preferLargePages(band.deflated.data(), band.deflated.capacity());
    bool ok = true;
    for (int done = 0; ok && done < band.count;) {
        const int rows = std::min(rowsAtATime, band.count - done);
        const QImage read = rowsIn(image, band.first + done, rows, layout);
        uchar* out = filtered.data();
        for (int r = 0; r < rows; ++r) {
            packRow(read.constScanLine(r), image.width(), layout, current.data());
            *out++ = FilterUp;
            for (qsizetype i = 0; i < rowBytes; ++i)
                out[i] = uchar(current[size_t(i)] - previous[size_t(i)]);
            out += rowBytes;
            previous.swap(current);
        }
        done += rows;
        const auto size = uInt(out - filtered.data());
        band.adler = adler32(band.adler, filtered.data(), size);
        band.inputBytes += size;
        stream.next_in = filtered.data();
        stream.avail_in = size;
        // The last band ends the stream; the others end on a byte boundary for the next one to follow.
        const int flush = done < band.count ? Z_NO_FLUSH : (band.last ? Z_FINISH : Z_SYNC_FLUSH);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            const int result = deflate(&stream, flush);
            ok = result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
            band.deflated.append(reinterpret_cast<const char*>(buffer.data()),
                                 qsizetype(buffer.size() - stream.avail_out));
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    band.ok = ok;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char raw[4];
    qToBigEndian(value, raw);
    out.append(raw, 4);
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    appendBigEndian(png, quint32(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    appendBigEndian(
        png, quint32(crc32_z(0, reinterpret_cast<const Bytef*>(png.constData() + start), size_t(png.size() - start))));
}

// The zlib stream, given as its pieces in order, in IDAT chunks; each piece is let go once written.
void appendImageData(QByteArray& png, std::vector<QByteArray>& pieces)
{
    qsizetype remaining = 0;
    for (const QByteArray& piece : pieces)
        remaining += piece.size();
    size_t piece = 0;
    qsizetype offset = 0;
    while (remaining > 0) {
        const qsizetype length = std::min(remaining, ChunkBytes);
        appendBigEndian(png, quint32(length));
        png.append("IDAT", 4);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
        for (qsizetype left = length; left > 0;) {
            while (offset == pieces[piece].size()) {
                pieces[piece] = QByteArray();
                ++piece;
                offset = 0;
            }
            const QByteArray& data = pieces[piece];
            const qsizetype take = std::min(left, data.size() - offset);
            png.append(data.constData() + offset, take);
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.constData() + offset), size_t(take));
            offset += take;
            left -= take;
        }
        appendBigEndian(png, quint32(crc));
        remaining -= length;
    }
}

QByteArray header(const QImage& image, const Layout& layout)
{
    QByteArray ihdr;
    appendBigEndian(ihdr, quint32(image.width()));
    appendBigEndian(ihdr, quint32(image.height()));
    ihdr.append(char(8)); // bits a channel
    ihdr.append(char(layout.colourType));
    ihdr.append(3, '\0'); // deflate, the five filters, no interlace
    return ihdr;
}

// The colour profile, as Qt's own writer keeps it.
QByteArray colourProfile(const QImage& image)
{
    const QByteArray profile = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    if (profile.isEmpty())
        return {};
    uLongf size = compressBound(uLong(profile.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(profile.constData()),
                  uLong(profile.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    packed.truncate(qsizetype(size));
    // The profile's name, its terminating zero and the method (deflate) before the data.
    QByteArray chunk("ICC profile");
    chunk.append(2, '\0');
    chunk.append(packed);
    return chunk;
}

} // namespace

QByteArray writePng(const QImage& image)
{
    if (image.isNull())
        return {};
    const Layout layout = layoutOf(image);
    const qsizetype rowBytes = qsizetype(image.width()) * layout.channels + 1;
    const qsizetype allBytes = rowBytes * image.height();
    const int threads = std::clamp(QThread::idealThreadCount(), 1, MaxBands);
    const int bandCount = int(std::clamp<qsizetype>(allBytes / LeastBandBytes, 1, threads));
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    for (int i = 0; i < bandCount; ++i) {
        bands[size_t(i)].first = int(qint64(image.height()) * i / bandCount);
        bands[size_t(i)].count = int(qint64(image.height()) * (i + 1) / bandCount) - bands[size_t(i)].first;
        bands[size_t(i)].last = i == bandCount - 1;
    }
    {
        std::vector<std::jthread> helpers;
        for (size_t i = 1; i < bands.size(); ++i)
            helpers.emplace_back([&image, &layout, &band = bands[i]] { deflateBand(image, layout, band); });
        deflateBand(image, layout, bands.front());
    }

    std::vector<QByteArray> stream{QByteArray("\x78\x01", 2)}; // deflate, 32 KB window, fastest
    uLong adler = 1;
    qsizetype deflatedBytes = 0;
    for (Band& band : bands) {
        if (!band.ok)
            return {};
        adler = adler32_combine(adler, band.adler, z_off_t(band.inputBytes));
        deflatedBytes += band.deflated.size();
        stream.push_back(std::move(band.deflated));
    }
    QByteArray trailer;
    appendBigEndian(trailer, quint32(adler));
    stream.push_back(trailer);

    QByteArray png;
    png.reserve(deflatedBytes + deflatedBytes / ChunkBytes * 12 + 1024);
    base::preferLargePages(png.data(), png.capacity());
    png.append("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header(image, layout));
    if (const QByteArray profile = colourProfile(image); !profile.isEmpty())
        appendChunk(png, "iCCP", profile);
    appendImageData(png, stream);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace pictures
