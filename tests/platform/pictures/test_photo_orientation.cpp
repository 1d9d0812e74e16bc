/*
 * Checks that a phone photo comes out upright whichever way it is read. For each of three stored
 * forms (JPEG, PNG, and interlaced PNG with an eXIf chunk) and each tag from 1 to 8, a photo is
 * made once. It is then read through four paths: a decode by named format, a decode by content, a
 * shrunken read and a QTextDocument resource. Each must match the upright quarters at its expected
 * size. The remaining tests feed hand-built EXIF segments and PNG chunks to PhotoOrientation::of
 * to pin down which tag counts, and check that grey JPEGs keep their one-byte form.
 */
#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/ShrunkReading.h"
#include "support/pictures/PhonePhotos.h"

#include <QImageReader>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <tuple>
#include <vector>

#include <png.h>

using pictures::PhotoOrientation;

namespace {

using Reading = std::function<QImage(const QByteArray& photo, const char* format)>;
using Saving = std::function<QByteArray(const QImage& upright, int orientation)>;

// Taller than wide, so a reading that misses a quarter turn shows 96×64 instead and fails the size
// check.
const QSize Upright(64, 96);

QImage decoded(const QByteArray& photo, const char* format)
{
    // A failed decode becomes a null image, whose size is 0×0, so it fails the size comparison.
    return pictures::PictureDecoder::decode(photo, format).valueOr(QImage());
}

QImage readSmaller(const QByteArray& photo, const char*)
{
    // costOf gives nothing for bytes it cannot cost, which yields a null image. Otherwise the read
    // asks for half of the cost's size, and the rows expect Upright / 2, that is 32×48.
    const std::optional<pictures::ReadingCost> cost = pictures::ShrunkReading::costOf(photo);
    return cost ? pictures::ShrunkReading::read(photo, *cost, cost->size / 2).valueOr(QImage()) : QImage();
}

// `image` as a PNG whose rows come in seven passes, which is read whole before it is made smaller.
QByteArray interlacedPng(const QImage& image)
{
    // RGB888 gives 8-bit samples, three bytes a pixel, matching the RGB header below, so each scan
    // line can be handed to libpng as it is.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row pointers point into rgb, which lives until the function returns, so the pixels are
    // not copied.
    std::vector<png_bytep> rows;
    for (int y = 0; y < rgb.height(); ++y)
        rows.push_back(const_cast<png_bytep>(rgb.constScanLine(y)));
    // With Adam7 set in the header, png_write_image runs the seven passes over the same rows
    // itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

// Lets a std::function be held in a QTest data column and fetched back with QFETCH.
Q_DECLARE_METATYPE(Reading)

// A phone's photo stands upright wherever its pixels are read, whatever its tag says.
class TestPhotoOrientation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void photosAreTurnedUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<QSize>("size");
        // Each reading is paired with the size it must return: full size for three of them, half
        // for the shrunken read.
        const QList<std::pair<const char*, std::pair<Reading, QSize>>> readings{
            {"decoded", {Reading(decoded), Upright}},
            {"decoded by its content",
             {Reading([](const QByteArray& photo, const char*) {
                  return pictures::PictureDecoder::decode(photo, nullptr).valueOr(QImage());
              }),
              Upright}},
            {"read smaller", {Reading(readSmaller), Upright / 2}},
            {"kept as bytes in a document",
             {Reading([](const QByteArray& photo, const char*) {
                  QTextDocument document;
                  document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("photo")), photo);
                  return pictures::PictureBytes::pixels(document, QStringLiteral("photo"));
              }),
              Upright}},
        };
        // A PNG carries the tag in a chunk of its own.
        const QList<std::tuple<const char*, QByteArray, Saving>> savings{
            {"a JPEG", "jpeg", Saving(phone::photo)},
            {"a PNG", "png", Saving(phone::pngPhoto)},
            {"an interlaced PNG", "png", Saving([](const QImage& upright, int orientation) {
                 // The pixels are stored already turned as the tag describes, and the eXIf chunk
                 // carrying that tag is added afterwards, since interlacedPng writes no chunk of
                 // its own for it.
                 return phone::withChunks(
                     interlacedPng(phone::stored(upright, orientation)),
                     forged::pngChunk("eXIf", phone::exifData({phone::orientationEntry(orientation)})));
             })},
        };
        const QImage upright = phone::quarters(Upright);
        // 3 stored forms × 8 tags × 4 readings give 96 rows; each photo is built once and shared
        // by its four rows.
        for (const auto& [kind, format, saving] : savings) {
            for (int orientation = 1; orientation <= 8; ++orientation) {
                const QByteArray photo = saving(upright, orientation);
                for (const auto& [name, reading] : readings)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, tagged %3")
                                                 .arg(QLatin1String(kind), QLatin1String(name))
                                                 .arg(orientation)))
                        << orientation << photo << format << reading.first << reading.second;
            }
        }
    }

    void photosAreTurnedUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QByteArray, photo);
        QFETCH(QByteArray, format);
        QFETCH(Reading, reading);
        QFETCH(QSize, size);
        const QImage upright = phone::quarters(Upright);
        // Whatever the reading, the tag reported must be the one the photo was saved with.
        QCOMPARE(PhotoOrientation::of(photo), orientation);
        // Qt's own reading of a JPEG's tag, where asked for, agrees with the fixture; it reads none of a PNG.
        QBuffer buffer;
        buffer.setData(photo);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage asQtReadsIt = reader.read();
        // For a PNG tagged 6 the expected image is stored(upright, 6), the pixels as saved,
        // because Qt leaves them untouched.
        QVERIFY(phone::sameQuarters(asQtReadsIt, format == "jpeg" ? upright : phone::stored(upright, orientation)));

        const QImage read = reading(photo, format.constData());
        QCOMPARE(read.size(), size);
        QVERIFY(phone::sameQuarters(read, upright.scaled(size)));
    }

    // A grey photo is turned in its own form, a byte a pixel.
    void greyPhotosAreTurnedToo_data()
    {
        QTest::addColumn<int>("orientation");
        // Only 5 to 8, the tags that swap width and height, where a turn must rebuild the pixel
        // rows.
        for (const int orientation : {5, 6, 7, 8})
            QTest::newRow(qPrintable(QStringLiteral("tagged %1").arg(orientation))) << orientation;
    }

    void greyPhotosAreTurnedToo()
    {
        QFETCH(int, orientation);
        // The upright picture is converted to Grayscale8 before saving, so the decoder is handed a
        // grey photo.
        const QImage upright = phone::quarters(Upright).convertToFormat(QImage::Format_Grayscale8);
        const QByteArray jpeg = phone::photo(upright, orientation);
        const QImage read = decoded(jpeg, "jpeg");
        QCOMPARE(read.format(), QImage::Format_Grayscale8);
        QVERIFY(phone::sameQuarters(read, upright, 8));
        QVERIFY(phone::sameQuarters(readSmaller(jpeg, "jpeg"), upright.scaled(Upright / 2), 8));
    }

    // The tag as browsers find it: in the first EXIF segment that has it, before the first scan, in either byte
    // order; a value EXIF does not define, or a tag in another type, leaves the photo as it is stored.
    void theTagIsFoundAsBrowsersFindIt_data()
    {
        QTest::addColumn<QByteArray>("segments");
        QTest::addColumn<int>("orientation");
        using phone::exifSegment;
        using phone::orientationEntry;
        // Built from a real orientation entry with its tag bytes changed, so everything but the
        // tag id matches a valid entry.
        QByteArray otherTag = orientationEntry(6);
        otherTag[0] = 0x0F; // the maker's name
        otherTag[1] = 0x01;
        // In Intel order the third byte is the low byte of the entry's type. Setting it to 4 makes
        // the value a long, where the tag is stored as a short.
        QByteArray longs = orientationEntry(6);
        longs[2] = 4;
        // A segment of another kind placed before the EXIF one, which the search must step over.
        const QByteArray xmp = QByteArray("\xFF\xE1\x00\x20http://ns.adobe.com/xap/1.0/\0", 33) + QByteArray(1, ' ');
        QTest::newRow("no tag") << QByteArray() << 1;
        QTest::newRow("Intel order") << exifSegment({orientationEntry(8)}) << 8;
        QTest::newRow("Motorola order") << exifSegment({orientationEntry(6, true)}, true) << 6;
        QTest::newRow("after another tag") << exifSegment({otherTag, orientationEntry(3)}) << 3;
        QTest::newRow("behind an XMP segment") << xmp + exifSegment({orientationEntry(6)}) << 6;
        // The first segment lacks the tag, the second says 6 and the third says 3; the answer is
        // 6.
        QTest::newRow("the first segment with the tag holds")
            << exifSegment({otherTag}) + exifSegment({orientationEntry(6)}) + exifSegment({orientationEntry(3)}) << 6;
        // 9 is outside 1 to 8, so the photo is left as stored and reported as 1.
        QTest::newRow("a value EXIF does not define") << exifSegment({orientationEntry(9)}) << 1;
        QTest::newRow("as a number of another type") << exifSegment({longs}) << 1;
        QByteArray many = exifSegment({otherTag});
        many[4 + 6 + 8] = 50; // entries the directory claims
        QTest::newRow("a directory claiming more entries than it holds") << many << 1;
        QByteArray far = exifSegment({orientationEntry(6)});
        far[4 + 6 + 4] = '\x7F'; // the directory's place, past the segment
        QTest::newRow("a directory past the segment") << far << 1;
    }

    void theTagIsFoundAsBrowsersFindIt()
    {
        QFETCH(QByteArray, segments);
        QFETCH(int, orientation);
        // The segments go into a 16×16 JPEG, and even the malformed ones must still leave it
        // decodable.
        const QByteArray jpeg = phone::withSegments(phone::jpegOf(phone::quarters(QSize(16, 16))), segments);
        QCOMPARE(PhotoOrientation::of(jpeg), orientation);
        QVERIFY(!decoded(jpeg, "jpeg").isNull());
    }

    // A PNG's tag is its eXIf chunk before its pixels, in either byte order, as browsers read it.
    void aPngsTagIsReadBeforeItsPixels_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<int>("orientation");
        using phone::exifData;
        using phone::orientationEntry;
        const QByteArray png = phone::pngOf(phone::quarters(QSize(16, 16)));
        const auto tag = [](const QByteArray& exif) { return forged::pngChunk("eXIf", exif); };
        // A PNG ends with a closing chunk of twelve bytes, so inserting at end puts the tag after
        // the image data but before that chunk.
        const qsizetype end = png.size() - 12;
        QTest::newRow("no tag") << png << 1;
        QTest::newRow("Intel order") << phone::withChunks(png, tag(exifData({orientationEntry(6)}))) << 6;
        QTest::newRow("Motorola order") << phone::withChunks(png, tag(exifData({orientationEntry(8, true)}, true)))
                                        << 8;
        QTest::newRow("after the pixels") << png.left(end) + tag(exifData({orientationEntry(6)})) + png.mid(end) << 1;
        QTest::newRow("a value EXIF does not define")
            << phone::withChunks(png, tag(exifData({orientationEntry(9)}))) << 1;
        // The chunk keeps only the first 12 bytes of the EXIF data, so the tag cannot be read in
        // full and 1 is expected.
        QTest::newRow("a chunk cut short")
            << phone::withChunks(png, tag(exifData({orientationEntry(6)}).left(12))) << 1;
    }

    void aPngsTagIsReadBeforeItsPixels()
    {
        QFETCH(QByteArray, png);
        QFETCH(int, orientation);
        QCOMPARE(PhotoOrientation::of(png), orientation);
        QVERIFY(!decoded(png, "png").isNull());
    }

    // A tag after the first scan is not the picture's: the decoders read no further for it.
    void aTagAfterTheScanIsNotRead()
    {
        const QByteArray jpeg = phone::jpegOf(phone::quarters(QSize(16, 16)));
        // The EXIF segment is inserted just after the two marker bytes of the first scan, so it
        // lies past where the tag is taken from.
        const qsizetype scan = jpeg.indexOf("\xFF\xDA");
        QVERIFY(scan > 0);
        QByteArray late = jpeg;
        late.insert(scan + 2, phone::exifSegment({phone::orientationEntry(6)}));
        QCOMPARE(PhotoOrientation::of(late), 1);
        // A JPEG made of its start marker alone, and no bytes at all, both give 1 rather than a
        // failure.
        QCOMPARE(PhotoOrientation::of(QByteArray("\xFF\xD8", 2)), 1);
        QCOMPARE(PhotoOrientation::of(QByteArray()), 1);
    }
};

QTEST_MAIN(TestPhotoOrientation)
#include "test_photo_orientation.moc"
