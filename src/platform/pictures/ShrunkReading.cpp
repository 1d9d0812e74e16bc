/*
 * Measures what decoding an encoded picture will cost, then decodes it made smaller and upright.
 * costOf asks Qt's reader for the kind, then takes the size and the decoder's memory from JPEG
 * facts, PNG facts, a GIF's screen or Qt's stated size. read expects a cost from costOf on the
 * same bytes and routes on its format: JPEG to its row shrinker, an icon holding a PNG to that
 * PNG, and anything else through readStored. After readStored, read applies the orientation tag to
 * the result.
 */
#include "platform/pictures/ShrunkReading.h"

#include "platform/pictures/JpegRows.h"
#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PngRows.h"
#include "platform/pictures/QtReadingLimit.h"
#include "platform/pictures/RowShrinker.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace pictures {

// The logical screen's width and height are two little-endian 16-bit words from byte 6 on, so
// fewer than 10 bytes give an empty size. For example, bytes 6 to 9 of 0x40 0x01 0xF0 0x00 give
// 320×240.
QSize gifScreen(const QByteArray& bytes)
{
    if (bytes.size() < 10)
        return {};
    const auto* at = reinterpret_cast<const uchar*>(bytes.constData()) + 6;
    return QSize(qFromLittleEndian<quint16>(at), qFromLittleEndian<quint16>(at + 2));
}

QByteArray iconPng(const QByteArray& bytes)
{
    // A 6-byte directory header and the 16-byte first entry must both be there.
    if (bytes.size() < 6 + 16)
        return {};
    // The first entry: its size in the file and where it starts.
    const auto* entry = reinterpret_cast<const uchar*>(bytes.constData()) + 6;
    // In the entry, bytes 8 to 11 hold the picture's length and bytes 12 to 15 hold its offset,
    // both little-endian.
    const qint64 length = qFromLittleEndian<quint32>(entry + 8);
    const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
    // An offset past size − 8 cannot hold the eight-byte signature that is checked.
    if (offset > bytes.size() - 8 || !bytes.sliced(offset, 8).startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    // The length is clipped to what remains: an entry claiming 5000 bytes at offset 100 of a
    // 2000-byte file gives 1900.
    return QByteArray::fromRawData(bytes.constData() + offset, qsizetype(std::min(length, bytes.size() - offset)));
}

namespace {

// Whether the picture is read whole by Qt and made smaller afterwards.
bool readWhole(const ReadingCost& cost)
{
    // Only JPEG and a PNG that costOf left at zero decoder bytes (that is, a non-interlaced one)
    // are read row by row.
    return cost.format != "jpeg" && !(cost.format == "png" && cost.decoderBytes == 0);
}

} // namespace

std::optional<ReadingCost> ShrunkReading::costOf(const QByteArray& bytes)
{
    // QBuffer needs a writable QByteArray, so the bytes are copied; the copy shares its data until
    // written.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Telling some kinds takes a whole decode.
    const QtReadingLimit qtLimit;
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return std::nullopt;
    // An icon whose first picture is a PNG is costed as that PNG but keeps "ico" as its format, so
    // read sends it back through iconPng. An icon holding a bitmap falls through to Qt's reader.
    if (format == "ico") {
        if (const QByteArray png = iconPng(bytes); !png.isNull()) {
            std::optional<ReadingCost> inner = costOf(png);
            if (!inner || inner->format != "png")
                return std::nullopt;
            inner->format = format;
            return inner;
        }
    }
    ReadingCost cost{{}, format, 0};
    if (format == "jpeg") {
        const std::optional<JpegFacts> facts = jpegFacts(bytes);
        if (!facts)
            return std::nullopt;
        cost.size = PhotoOrientation::upright(facts->size, facts->orientation);
        cost.decoderBytes = facts->coefficientBytes;
        return cost;
    }
    const QImage::Format stated = reader.imageFormat();
    // The bits per pixel of the format Qt states, or 32 when it states none.
    const qint64 bits = stated == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(stated).bitsPerPixel();
    const QSize size = reader.size();
    // The height is taken as its absolute value.
    cost.size = format == "gif" ? gifScreen(bytes) : QSize(size.width(), std::abs(size.height()));
    if (cost.size.isEmpty())
        return std::nullopt;
    cost.size = PhotoOrientation::upright(cost.size, PhotoOrientation::of(bytes));
    const std::optional<PngFacts> png = format == "png" ? pngFacts(bytes) : std::nullopt;
    // A non-interlaced PNG keeps zero decoder bytes, which makes readWhole false for it.
    if (png && !png->interlaced)
        return cost;
    // A GIF's frames are drawn in 32 bits a pixel.
    const qint64 wholeBits = format == "gif" ? 32 : bits;
    // Each row is rounded up to whole bytes. For example, a 100×50 GIF gives (100·32+7)/8·50 =
    // 20000 bytes, and a 1-bit picture 100 wide gives 13 bytes a row.
    cost.decoderBytes = (qint64(cost.size.width()) * wholeBits + 7) / 8 * cost.size.height();
    return cost;
}

namespace {

// The picture as stored, not turned, made `size` large.
Decoded readStored(const QByteArray& bytes, const ReadingCost& cost, QSize size)
{
    // read has already sent JPEG elsewhere, so only a non-interlaced PNG takes this branch.
    if (!readWhole(cost))
        return readPngShrunk(bytes, size);
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QtReadingLimit qtLimit;
    QImageReader reader(&buffer, cost.format);
    // The format comes from the cost, so the kind costOf measured is the kind decoded.
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image))
        return PictureDecoder::failed(PictureError::Damaged);
    if (image.depth() <= 8)
        image.setColorTable(wholeColourTable(image));
    if (image.size() == size)
        return image;
    // A decode smaller than the requested size is reported as damaged, never enlarged.
    if (image.width() < size.width() || image.height() < size.height())
        return PictureDecoder::failed(PictureError::Damaged);
    QImage shrunk = shrinkPicture(image, size);
    if (shrunk.isNull())
        return PictureDecoder::failed(PictureError::TooLarge);
    return shrunk;
}

} // namespace

Decoded ShrunkReading::read(const QByteArray& bytes, const ReadingCost& cost, QSize size)
{
    // The requested size must be non-empty and no larger than the upright size costOf gave, in
    // either direction.
    if (size.isEmpty() || size.width() > cost.size.width() || size.height() > cost.size.height())
        return PictureDecoder::failed(PictureError::TooLarge);
    if (cost.format == "jpeg")
        return readJpegShrunk(bytes, size);
    if (cost.format == "ico") {
        if (const QByteArray png = iconPng(bytes); !png.isNull()) {
            ReadingCost inner = cost;
            inner.format = "png";
            // The cost keeps the inner PNG's decoder bytes, so readWhole picks the row-by-row path
            // when that PNG is not interlaced.
            return read(png, inner, size);
        }
    }
    // A PNG whose tag turns it is made smaller as stored, and turned once its decoder has let go of its memory,
    // as a JPEG is.
    const int orientation = PhotoOrientation::of(bytes);
    // The requested upright size is turned back into the stored shape: under an orientation that
    // swaps the axes, 300×200 is read as 200×300.
    Decoded stored = readStored(bytes, cost, PhotoOrientation::upright(size, orientation));
    // A failure or orientation 1 (as stored) is returned unturned.
    if (!stored || orientation == 1)
        return stored;
    return PhotoOrientation::turned(std::move(stored).value(), orientation);
}

} // namespace pictures
