/*
 * Turns the data of an RTF picture into a decoded image and works out its display size. `decode`
 * chooses by kind: PNG and JPEG go straight to the decoder, a packed DIB gets a 14-byte BMP file
 * header, a device bitmap is first rebuilt as a bottom-up DIB and then headed the same way, and a
 * metafile is searched for its first record that carries a DIB. `displaySize` works apart from
 * decoding, from the goal size, the metafile extents or the natural pixel size, and then the
 * percentage scales.
 */
#include "platform/rtf/RtfPicture.h"

#include "platform/pictures/PhotoOrientation.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace rtf {

namespace {

// The caller makes sure four bytes remain at `at`; no bound is checked here.
quint32 le32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 le16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

void putLe32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian<quint32>(v, raw);
    b.append(raw, 4);
}

void putLe16(QByteArray& b, quint16 v)
{
    char raw[2];
    qToLittleEndian<quint16>(v, raw);
    b.append(raw, 2);
}

using pictures::PictureDecoder;
using pictures::PictureError;

// Whether a box of w x h has the shape of `size`, to within the rounding of twips and a pixel.
bool shapedLike(qreal w, qreal h, const QSize& size)
{
    // The tolerance is 1% of w times the height: w 200, h 100 against 400x200 gives |200*200 -
    // 100*400| = 0, within 400.
    return size.width() > 0 && size.height() > 0 &&
           std::abs(w * size.height() - h * size.width()) <= 0.01 * w * size.height();
}

} // namespace

RtfPicture::Decoded RtfPicture::decode(const PictureData& picture, qint64 budgetBytes)
{
    // Overflow is tested first, so a body that was cut off at its limit reports TooLarge rather
    // than Damaged.
    if (picture.overflow)
        return PictureDecoder::failed(PictureError::TooLarge);
    if (picture.bytes.isEmpty())
        return PictureDecoder::failed(PictureError::Damaged);
    switch (picture.kind) {
    case PictureData::Png: return PictureDecoder::decode(picture.bytes, "png", budgetBytes);
    case PictureData::Jpeg: return PictureDecoder::decode(picture.bytes, "jpeg", budgetBytes);
    case PictureData::Dib: {
        const QByteArray bmp = bmpFromDib(picture.bytes);
        return bmp.isEmpty() ? PictureDecoder::failed(PictureError::Damaged)
                             : PictureDecoder::decode(bmp, "bmp", budgetBytes);
    }
    case PictureData::DeviceBitmap: {
        // The size is checked here so that an oversized bitmap reports TooLarge;
        // bmpFromDeviceBitmap would only return empty, which reads as Damaged.
        if (!PictureDecoder::sizeAllowed(picture.picw, picture.pich))
            return PictureDecoder::failed(PictureError::TooLarge);
        const QByteArray bmp = bmpFromDeviceBitmap(picture);
        return bmp.isEmpty() ? PictureDecoder::failed(PictureError::Damaged)
                             : PictureDecoder::decode(bmp, "bmp", budgetBytes);
    }
    case PictureData::Wmf: return decodeMetafileBitmap(picture.bytes, budgetBytes);
    default: return PictureDecoder::failed(PictureError::Unsupported);
    }
}

QByteArray RtfPicture::bmpFromDib(const QByteArray& dib)
{
    if (dib.size() < 12)
        return {};
    const quint32 headerSize = le32(dib, 0);
    quint32 colours = 0;
    quint32 entrySize = 4;
    quint32 masks = 0;
    // A 12-byte core header keeps its bit count at offset 10 and uses 3-byte colour entries.
    if (headerSize == 12) {
        const quint16 bitCount = le16(dib, 10);
        entrySize = 3;
        colours = bitCount <= 8 ? (1u << bitCount) : 0;
    } else if (headerSize >= 40 && headerSize <= 256 && headerSize <= static_cast<quint32>(dib.size())) {
        const quint16 bitCount = le16(dib, 14);
        const quint32 compression = le32(dib, 16);
        const quint32 used = le32(dib, 32);
        if (bitCount > 32)
            return {};
        // A colour count of 0 means the full table for 8 bits or fewer: an 8-bit DIB with `used` 0
        // has 256 entries.
        colours = used != 0 ? used : (bitCount <= 8 ? (1u << bitCount) : 0);
        if (colours > 4096)
            return {};
        // With a 40-byte header, compression 3 has three 4-byte masks after the header and
        // compression 6 has four.
        if (headerSize == 40 && compression == 3)
            masks = 12;
        else if (headerSize == 40 && compression == 6)
            masks = 16;
    } else {
        return {};
    }
    // This is the offset of the pixels from the start of the file: 14 + 40 + 0 + 256 * 4 = 1078
    // for an 8-bit info header.
    const quint64 offset = 14ull + headerSize + masks + static_cast<quint64>(colours) * entrySize;
    // The colour table has to end inside the file being built, which is the DIB plus its 14-byte
    // header.
    if (offset > 14ull + static_cast<quint64>(dib.size()))
        return {};
    QByteArray bmp;
    bmp.reserve(dib.size() + 14);
    bmp.append("BM", 2);
    putLe32(bmp, static_cast<quint32>(dib.size() + 14));
    putLe32(bmp, 0);
    putLe32(bmp, static_cast<quint32>(offset));
    bmp.append(dib);
    return bmp;
}

// A Windows 3 device-dependent bitmap: rows of \wbmwidthbytes bytes, top row first, no colour table.
QByteArray RtfPicture::bmpFromDeviceBitmap(const PictureData& picture)
{
    const qint64 width = picture.picw;
    const qint64 height = picture.pich;
    const int bits = picture.bitsPerPixel;
    if (!PictureDecoder::sizeAllowed(width, height) || picture.planes != 1 || (bits != 1 && bits != 24 && bits != 32))
        return {};
    // Width 10 at 1 bit: needRow is 2 bytes, the default source row (rounded to 16 bits) is 2, and
    // targetRow (rounded to 32 bits) is 4, so each row gets 2 padding bytes.
    const qint64 needRow = (width * bits + 7) / 8;
    const qint64 sourceRow = picture.widthBytes > 0 ? picture.widthBytes : ((width * bits + 15) / 16) * 2;
    // The source has to hold every row at its stride, or no bitmap is made.
    if (sourceRow < needRow || sourceRow * height > picture.bytes.size())
        return {};
    const qint64 targetRow = ((width * bits + 31) / 32) * 4;
    const quint32 colours = bits == 1 ? 2 : 0;
    QByteArray dib;
    dib.reserve(40 + colours * 4 + targetRow * height);
    putLe32(dib, 40);
    putLe32(dib, static_cast<quint32>(width));
    putLe32(dib, static_cast<quint32>(height)); // bottom-up, rows are turned below
    putLe16(dib, 1);
    putLe16(dib, static_cast<quint16>(bits));
    putLe32(dib, 0);
    putLe32(dib, static_cast<quint32>(targetRow * height));
    putLe32(dib, 3780);
    putLe32(dib, 3780);
    putLe32(dib, colours);
    putLe32(dib, 0);
    // A monochrome table is black then white, so bit 0 is black.
    if (bits == 1) {
        putLe32(dib, 0x00000000);
        putLe32(dib, 0x00FFFFFF);
    }
    const QByteArray padding(targetRow - needRow, '\0');
    // The source is top row first and the DIB is bottom-up, so rows are copied from the last to
    // the first; bytes past needRow in each source row are dropped.
    for (qint64 y = height - 1; y >= 0; --y) {
        dib.append(picture.bytes.constData() + y * sourceRow, needRow);
        dib.append(padding);
    }
    // The DIB goes through bmpFromDib, which checks it again and puts the BMP file header in
    // front.
    return bmpFromDib(dib);
}

// Many old bodies keep a bitmap inside a metafile; take the first DIB-carrying record. A metafile of drawing
// commands only is not drawn.
RtfPicture::Decoded RtfPicture::decodeMetafileBitmap(const QByteArray& wmf, qint64 budgetBytes)
{
    qsizetype pos = 0;
    // A leading 22-byte header marked by this key is skipped before the standard header.
    if (wmf.size() >= 22 && le32(wmf, 0) == 0x9AC6CDD7u)
        pos = 22;
    if (wmf.size() - pos < 18)
        return PictureDecoder::failed(PictureError::Damaged);
    // The standard header gives its own length in 16-bit words; anything under 9 words cannot be a
    // header.
    const quint16 headerWords = le16(wmf, pos + 2);
    if (headerWords < 9)
        return PictureDecoder::failed(PictureError::Damaged);
    pos += qsizetype(headerWords) * 2;
    Decoded last = PictureDecoder::failed(PictureError::Unsupported);
    // Each record starts with its length in words (32 bits) and its function (16 bits); a length
    // under 3 words or one that runs past the end stops the scan.
    while (pos >= 0 && wmf.size() - pos >= 6) {
        const quint32 words = le32(wmf, pos);
        const quint16 function = le16(wmf, pos + 4);
        if (words < 3 || words > static_cast<quint64>(wmf.size() - pos) / 2)
            break;
        const qsizetype bytes = qsizetype(words) * 2;
        qsizetype dibAt = -1;
        // A record exactly (function >> 8) + 3 words long carries no bitmap: a 0x0940 record of 12
        // words has none, while a longer one does.
        const bool hasBitmap = words != static_cast<quint32>((function >> 8) + 3);
        switch (function) {
        case 0x0F43: dibAt = pos + 6 + 22; break; // StretchDIB
        case 0x0B41:                              // DIBStretchBlt
            if (hasBitmap)
                dibAt = pos + 6 + 20;
            break;
        case 0x0940: // DIBBitBlt
            if (hasBitmap)
                dibAt = pos + 6 + 16;
            break;
        case 0x0D33: dibAt = pos + 6 + 18; break; // SetDIBitsToDevice
        default: break;
        }
        // The DIB runs from after the record's fixed parameters to the end of the record.
        if (dibAt > 0 && dibAt < pos + bytes) {
            const QByteArray bmp = bmpFromDib(wmf.mid(dibAt, pos + bytes - dibAt));
            if (bmp.isEmpty()) {
                last = PictureDecoder::failed(PictureError::Damaged);
            } else {
                Decoded image = PictureDecoder::decode(bmp, "bmp", budgetBytes);
                if (image.ok())
                    return image;
                // The latest failure is kept in case a later record decodes; if no record carried
                // a bitmap, the result stays Unsupported.
                last = std::move(image);
            }
        }
        // Function 0 ends the records.
        if (function == 0)
            break;
        pos += bytes;
    }
    return last;
}

QSizeF RtfPicture::displaySize(const PictureData& picture, const QSize& natural)
{
    qreal w = natural.width();
    qreal h = natural.height();
    int scalex = picture.scalex;
    int scaley = picture.scaley;
    if (picture.goalw > 0 && picture.goalh > 0) {
        // Goal sizes are in twips, 15 per pixel: a goalw of 3000 gives 200 pixels.
        w = picture.goalw / 15.0;
        h = picture.goalh / 15.0;
        // A photo that its tag turns upright was shown on its side by programs that do not turn it, and by this
        // one before it did: a box in the shape of the stored pixels is turned with them.
        if ((picture.kind == PictureData::Jpeg || picture.kind == PictureData::Png) &&
            pictures::PhotoOrientation::swapsSides(pictures::PhotoOrientation::of(picture.bytes)) &&
            shapedLike(w, h, natural.transposed()) && !shapedLike(w, h, natural)) {
            std::swap(w, h);
            std::swap(scalex, scaley);
        }
    } else if (picture.kind == PictureData::Wmf && picture.picw > 0 && picture.pich > 0) {
        // metafile extents are in hundredths of a millimetre
        w = picture.picw * 96.0 / 2540.0;
        h = picture.pich * 96.0 / 2540.0;
    }
    // The scales are percentages limited to 1..1000: scalex 50 turns a width of 200 into 100, and
    // the result is then held between 1 and 100000 pixels.
    const int sx = std::clamp(scalex, 1, 1000);
    const int sy = std::clamp(scaley, 1, 1000);
    w = std::clamp(w * sx / 100.0, 1.0, 100000.0);
    h = std::clamp(h * sy / 100.0, 1.0, 100000.0);
    return {w, h};
}

} // namespace rtf
