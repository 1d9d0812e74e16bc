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

using pictures::PhotoOrientation;

namespace {

using Reading = std::function<QImage(const QByteArray& jpeg)>;

const QSize Upright(64, 96);

QImage decoded(const QByteArray& jpeg)
{
    return pictures::PictureDecoder::decode(jpeg, "jpeg").valueOr(QImage());
}

QImage readSmaller(const QByteArray& jpeg)
{
    const std::optional<pictures::ReadingCost> cost = pictures::ShrunkReading::costOf(jpeg);
    return cost ? pictures::ShrunkReading::read(jpeg, *cost, cost->size / 2).valueOr(QImage()) : QImage();
}

} // namespace

Q_DECLARE_METATYPE(Reading)

// A phone's photo stands upright wherever its pixels are read, whatever its tag says.
class TestPhotoOrientation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void photosAreTurnedUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<QSize>("size");
        const QList<std::pair<const char*, std::pair<Reading, QSize>>> readings{
            {"decoded", {Reading(decoded), Upright}},
            {"decoded by its content",
             {Reading([](const QByteArray& jpeg) {
                  return pictures::PictureDecoder::decode(jpeg, nullptr).valueOr(QImage());
              }),
              Upright}},
            {"read smaller", {Reading(readSmaller), Upright / 2}},
            {"kept as bytes in a document",
             {Reading([](const QByteArray& jpeg) {
                  QTextDocument document;
                  document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("photo")), jpeg);
                  return pictures::PictureBytes::pixels(document, QStringLiteral("photo"));
              }),
              Upright}},
        };
        for (int orientation = 1; orientation <= 8; ++orientation)
            for (const auto& [name, reading] : readings)
                QTest::newRow(qPrintable(QStringLiteral("%1, tagged %2").arg(QLatin1String(name)).arg(orientation)))
                    << orientation << reading.first << reading.second;
    }

    void photosAreTurnedUpright()
    {
        QFETCH(int, orientation);
        QFETCH(Reading, reading);
        QFETCH(QSize, size);
        const QImage upright = phone::quarters(Upright);
        const QByteArray jpeg = phone::photo(upright, orientation);
        QCOMPARE(PhotoOrientation::of(jpeg), orientation);
        // Qt's own reading of the tag, where asked for, agrees with the fixture.
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        QVERIFY(phone::sameQuarters(reader.read(), upright));

        const QImage read = reading(jpeg);
        QCOMPARE(read.size(), size);
        QVERIFY(phone::sameQuarters(read, upright.scaled(size)));
    }

    // A grey photo is turned in its own form, a byte a pixel.
    void greyPhotosAreTurnedToo_data()
    {
        QTest::addColumn<int>("orientation");
        for (const int orientation : {5, 6, 7, 8})
            QTest::newRow(qPrintable(QStringLiteral("tagged %1").arg(orientation))) << orientation;
    }

    void greyPhotosAreTurnedToo()
    {
        QFETCH(int, orientation);
        const QImage upright = phone::quarters(Upright).convertToFormat(QImage::Format_Grayscale8);
        const QByteArray jpeg = phone::photo(upright, orientation);
        const QImage read = decoded(jpeg);
        QCOMPARE(read.format(), QImage::Format_Grayscale8);
        QVERIFY(phone::sameQuarters(read, upright, 8));
        QVERIFY(phone::sameQuarters(readSmaller(jpeg), upright.scaled(Upright / 2), 8));
    }

    // The tag as browsers find it: in the first EXIF segment that has it, before the first scan, in either byte
    // order; a value EXIF does not define, or a tag in another type, leaves the photo as it is stored.
    void theTagIsFoundAsBrowsersFindIt_data()
    {
        QTest::addColumn<QByteArray>("segments");
        QTest::addColumn<int>("orientation");
        using phone::exifSegment;
        using phone::orientationEntry;
        QByteArray otherTag = orientationEntry(6);
        otherTag[0] = 0x0F; // the maker's name
        otherTag[1] = 0x01;
        QByteArray longs = orientationEntry(6);
        longs[2] = 4;
        const QByteArray xmp = QByteArray("\xFF\xE1\x00\x20http://ns.adobe.com/xap/1.0/\0", 33) + QByteArray(1, ' ');
        QTest::newRow("no tag") << QByteArray() << 1;
        QTest::newRow("Intel order") << exifSegment({orientationEntry(8)}) << 8;
        QTest::newRow("Motorola order") << exifSegment({orientationEntry(6, true)}, true) << 6;
        QTest::newRow("after another tag") << exifSegment({otherTag, orientationEntry(3)}) << 3;
        QTest::newRow("behind an XMP segment") << xmp + exifSegment({orientationEntry(6)}) << 6;
        QTest::newRow("the first segment with the tag holds")
            << exifSegment({otherTag}) + exifSegment({orientationEntry(6)}) + exifSegment({orientationEntry(3)}) << 6;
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
        const QByteArray jpeg = phone::withSegments(phone::jpegOf(phone::quarters(QSize(16, 16))), segments);
        QCOMPARE(PhotoOrientation::of(jpeg), orientation);
        QVERIFY(!decoded(jpeg).isNull());
    }

    // A tag after the first scan is not the picture's: the decoders read no further for it.
    void aTagAfterTheScanIsNotRead()
    {
        const QByteArray jpeg = phone::jpegOf(phone::quarters(QSize(16, 16)));
        const qsizetype scan = jpeg.indexOf("\xFF\xDA");
        QVERIFY(scan > 0);
        QByteArray late = jpeg;
        late.insert(scan + 2, phone::exifSegment({phone::orientationEntry(6)}));
        QCOMPARE(PhotoOrientation::of(late), 1);
        QCOMPARE(PhotoOrientation::of(QByteArray("\xFF\xD8", 2)), 1);
        QCOMPARE(PhotoOrientation::of(QByteArray()), 1);
    }
};

QTEST_MAIN(TestPhotoOrientation)
#include "test_photo_orientation.moc"
