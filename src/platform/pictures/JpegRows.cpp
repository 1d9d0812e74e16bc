/*
 * Decodes JPEGs with libjpeg straight to a smaller requested size, and reads facts from their
 * headers. Decompressor owns one libjpeg decompressor and turns its error exit into a long jump
 * back into guarded; once any step fails, it keeps reporting failure. readJpegShrunk asks
 * readStoredShrunk for the picture at its stored orientation. readStoredShrunk lets libjpeg scale
 * by eighths and passes each decoded row to a RowShrinker, and PhotoOrientation then turns the
 * result upright.
 */
#include "platform/pictures/JpegRows.h"

#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/RowShrinker.h"

#include <QByteArray>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace pictures {

namespace {

// manager must stay the first member: libjpeg keeps a pointer to it, and fail casts that pointer
// back to the whole Failure.
struct Failure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void fail(j_common_ptr info)
{
    // Unwinds to the setjmp in guarded, which then returns false; no destructors run on the way.
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// Damaged data is shown as far as it goes, as Qt's own reader shows it, and nothing is printed.
void ignoreMessage(j_common_ptr, int) {}
void printNothing(j_common_ptr) {}

// Runs `work` on libjpeg, which leaves it by a long jump when it fails: `work` holds nothing that must be
// destroyed. False when it failed.
template <typename Work> bool guarded(Failure& failure, Work&& work)
{
    if (setjmp(failure.jump) != 0)
        return false;
    work();
    return true;
}

// A decompressor over `bytes` with its header read.
class Decompressor
{
public:
    explicit Decompressor(const QByteArray& bytes)
    {
        m_info.err = jpeg_std_error(&m_failure.manager);
        m_failure.manager.error_exit = fail;
        m_failure.manager.emit_message = ignoreMessage;
        m_failure.manager.output_message = printNothing;
        jpeg_create_decompress(&m_info);
        // The source and the header are read inside guarded, so a damaged header only leaves ok
        // false.
        m_ok = guarded(m_failure, [&] {
            jpeg_mem_src(&m_info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long>(bytes.size()));
            jpeg_read_header(&m_info, TRUE);
        });
    }
    ~Decompressor() { jpeg_destroy_decompress(&m_info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    bool ok() const { return m_ok; }
    jpeg_decompress_struct& info() { return m_info; }
    // Once a step has failed, later work is not run and every run gives false.
    bool run(const auto& work) { return m_ok && (m_ok = guarded(m_failure, work)); }

private:
    jpeg_decompress_struct m_info{};
    Failure m_failure{};
    bool m_ok = false;
};

// Adobe's CMYK, stored inverted, as Qt's own reader turns it into RGB.
void cmykToRgb(uchar* row, int width)
{
    for (int x = 0; x < width; ++x) {
        uchar* pixel = row + 4 * x;
        // Adobe's inverted values become RGB by scaling with K: C=200 and K=128 give 200*128/255 =
        // 100 for red.
        const int k = pixel[3];
        const QRgb rgb = qRgb(k * pixel[0] / 255, k * pixel[1] / 255, k * pixel[2] / 255);
        *reinterpret_cast<QRgb*>(pixel) = rgb;
    }
}

} // namespace

std::optional<JpegFacts> jpegFacts(const QByteArray& bytes)
{
    Decompressor decompressor(bytes);
    if (!decompressor.ok())
        return std::nullopt;
    const jpeg_decompress_struct& info = decompressor.info();
    JpegFacts facts;
    facts.size = QSize(int(info.image_width), int(info.image_height));
    facts.orientation = PhotoOrientation::of(bytes);
    if (jpeg_has_multiple_scans(&decompressor.info())) {
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& c = info.comp_info[i];
            // Each component's blocks are rounded up to whole multiples of its sampling factor:
            // 101 blocks across with a factor of 2 give 102. That is multiplied by the rows,
            // rounded the same way, and by sizeof(JBLOCK).
            const qint64 across = (qint64(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
            const qint64 down = (qint64(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
            facts.coefficientBytes += across * down * qint64(sizeof(JBLOCK));
        }
    }
    return facts;
}

namespace {

// The JPEG as stored, made `size` large.
Decoded readStoredShrunk(const QByteArray& bytes, QSize size)
{
    Decompressor decompressor(bytes);
    if (!decompressor.ok())
        return PictureDecoder::failed(PictureError::Damaged);
    jpeg_decompress_struct& info = decompressor.info();
    const QSize whole(int(info.image_width), int(info.image_height));
    // An empty size, or one larger than the stored picture on either side, is refused as Damaged;
    // eighths never exceed 8, so libjpeg is only ever asked to scale down.
    if (size.isEmpty() || size.width() > whole.width() || size.height() > whole.height())
        return PictureDecoder::failed(PictureError::Damaged);
    // The fewest eighths that still give at least `size`.
    int eighths = 1;
    // For a 4000x3000 picture asked at 900x600, one eighth gives 500 across, which is too few, and
    // two give 1000. Down, two already give 750, so eighths is 2 and libjpeg yields 1000x750. The
    // second loop only raises eighths, so both sides end at least as large as asked.
    while (eighths < 8 && (qint64(whole.width()) * eighths + 7) / 8 < size.width())
        ++eighths;
    while (eighths < 8 && (qint64(whole.height()) * eighths + 7) / 8 < size.height())
        ++eighths;
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    // On little-endian machines BGRX writes each pixel in the byte order of RGB32; CMYK is decoded
    // as four bytes and converted row by row.
    info.out_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_BGRX);
    if (!decompressor.run([&] { jpeg_calc_output_dimensions(&info); }))
        return PictureDecoder::failed(PictureError::Damaged);

    const QSize decoded(int(info.output_width), int(info.output_height));
    RowShrinker shrinker(decoded, size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (!shrinker.ok())
        return PictureDecoder::failed(PictureError::TooLarge);
    // One row buffer, reused for each scanline, lives outside the guarded work, as guarded
    // requires.
    std::vector<uchar> row(size_t(shrinker.rowBytes()));
    uchar* rowAt = row.data();
    const bool read = decompressor.run([&] {
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {rowAt};
            jpeg_read_scanlines(&info, rows, 1);
            if (cmyk)
                cmykToRgb(rowAt, decoded.width());
            shrinker.addRow(rowAt);
        }
        // Abort rather than finish: every row has been read, and what follows them in the data is
        // not needed.
        jpeg_abort_decompress(&info);
    });
    if (!read)
        return PictureDecoder::failed(PictureError::Damaged);
    return shrinker.result();
}

} // namespace

Decoded readJpegShrunk(const QByteArray& bytes, QSize size)
{
    // An orientation that swaps sides, such as 6, makes a request for 600x800 decode the stored
    // picture at 800x600.
    const int orientation = PhotoOrientation::of(bytes);
    // Turned once the decoder has let go of its memory.
    Decoded stored = readStoredShrunk(bytes, PhotoOrientation::upright(size, orientation));
    // An orientation of 1 needs no turn, and a failure passes through as it is.
    if (!stored || orientation == 1)
        return stored;
    return PhotoOrientation::turned(std::move(stored).value(), orientation);
}

} // namespace pictures
