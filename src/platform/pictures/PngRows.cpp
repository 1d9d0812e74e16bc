/*
 * Decodes PNG bytes in two ways: a quick look at the header that needs no libpng, and a full
 * decode through libpng that reads one row at a time and passes each row to RowShrinker, so only
 * the smaller picture is ever held. A Source holds the bytes and the read position, and libpng
 * reaches it through both the read callback and the error callback. When libpng fails, it
 * long-jumps back into guarded, and the caller returns Damaged. The header must be set up and read
 * before the shrinker is made, because the shrinker's form and row size depend on it.
 */
#include "platform/pictures/PngRows.h"

#include "platform/pictures/RowShrinker.h"

#include <QByteArray>
#include <QtEndian>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace pictures {

namespace {

struct Source
{
    const QByteArray* bytes;
    qsizetype at = 0;
    std::jmp_buf jump;
};

// libpng's error callback must not return, so it jumps back to the setjmp in guarded, where setjmp
// then gives 1.
[[noreturn]] void fail(png_structp png, png_const_charp)
{
    std::longjmp(static_cast<Source*>(png_get_error_ptr(png))->jump, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void readFrom(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // Asking for bytes past the end raises a libpng error, so a truncated picture ends as Damaged
    // and nothing is read beyond the array.
    if (qsizetype(length) > source->bytes->size() - source->at)
        png_error(png, "The picture ends early.");
    std::memcpy(out, source->bytes->constData() + source->at, length);
    source->at += qsizetype(length);
}

// Runs `work` on libpng, which leaves it by a long jump when it fails: `work` holds nothing that must be
// destroyed. False when it failed.
template <typename Work> bool guarded(Source& source, Work&& work)
{
    // A nonzero result means fail jumped back here from inside work.
    if (setjmp(source.jump) != 0)
        return false;
    work();
    return true;
}

void premultiply(uchar* row, int width)
{
    // Colour is premultiplied before averaging, so the colour of a fully transparent pixel does
    // not bleed into its neighbours once they are shrunk.
    auto* pixels = reinterpret_cast<QRgb*>(row);
    for (int x = 0; x < width; ++x)
        pixels[x] = qPremultiply(pixels[x]);
}

} // namespace

std::optional<PngFacts> pngFacts(const QByteArray& bytes)
{
    // The signature, then the header's length and type, then its width, height, depth, colour type, compression,
    // filter and interlace.
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    // The header data starts after the 8-byte signature and the chunk's 4-byte length and 4-byte
    // type. Width and height come first, and the interlace method is at offset 12. That gives 33
    // bytes: 8 + 8 + 13 data + 4 CRC.
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData()) + 16;
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    // Any side above 0x7fffffff would not fit the int that QSize holds.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return std::nullopt;
    return PngFacts{QSize(int(width), int(height)), header[12] != 0};
}

Decoded readPngShrunk(const QByteArray& bytes, QSize size)
{
    Source source{&bytes, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, fail, ignoreWarning);
    if (!png)
        return PictureDecoder::failed(PictureError::Damaged);
    png_infop info = png_create_info_struct(png);
    // Both structs are destroyed on every return from here on, including after a failed guarded
    // run.
    struct Release
    {
        png_structp* png;
        png_infop* info;
        ~Release() { png_destroy_read_struct(png, info, nullptr); }
    } release{&png, &info};
    if (!info)
        return PictureDecoder::failed(PictureError::Damaged);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    bool alpha = false;
    const bool header = guarded(source, [&] {
        png_set_read_fn(png, &source, readFrom);
        // As Qt's own reader: some encoders write a stream that needs the whole window.
        png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        png_read_info(png, info);
        png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
        const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparent;
        // Palette, low-bit grey and tRNS are expanded to eight-bit channels, and sixteen-bit
        // channels are cut to eight.
        png_set_expand(png);
        png_set_strip_16(png);
        if (alpha || (colourType & PNG_COLOR_MASK_COLOR) != 0) {
            png_set_gray_to_rgb(png);
            // Opaque colour gets a 0xff fourth byte, so every colour row is four bytes a pixel, as
            // RGB32 is.
            if (!alpha)
                png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            png_set_bgr(png);
        }
        png_read_update_info(png, info);
    });
    // Interlaced rows come in passes rather than top to bottom, and the shrinker cannot take them
    // that way.
    if (!header || interlace != PNG_INTERLACE_NONE)
        return PictureDecoder::failed(PictureError::Damaged);
    const bool grey = !alpha && (colourType & PNG_COLOR_MASK_COLOR) == 0;
    const QImage::Format form =
        grey ? QImage::Format_Grayscale8 : (alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    RowShrinker shrinker(QSize(int(width), int(height)), size, form);
    if (!shrinker.ok())
        return PictureDecoder::failed(PictureError::TooLarge);
    // The size libpng gives a row must be exactly width times channels. For example, colour 100
    // wide is 400 bytes, and grey 100 wide is 100 bytes.
    if (png_get_rowbytes(png, info) != size_t(shrinker.rowBytes()))
        return PictureDecoder::failed(PictureError::Damaged);
    std::vector<uchar> row(size_t(shrinker.rowBytes()));
    uchar* rowAt = row.data();
    const int across = int(width);
    const png_uint_32 rows = height;
    // A picture cut short is refused as damaged, as Qt's own reader refuses it.
    const bool read = guarded(source, [&] {
        for (png_uint_32 y = 0; y < rows; ++y) {
            png_read_row(png, rowAt, nullptr);
            if (alpha)
                premultiply(rowAt, across);
            shrinker.addRow(rowAt);
        }
    });
    if (!read)
        return PictureDecoder::failed(PictureError::Damaged);
    return shrinker.result();
}

} // namespace pictures
