/*
 * Tests pictures::writePng by taking its output apart. chunksOf splits the bytes into chunks and
 * checks each CRC. inflated joins the IDAT data and unpacks it with zlib, which also checks the
 * stream's checksum. The test then decodes the PNG with Qt and compares its size, alpha, greyness
 * and pixels with the source in a common format. Colour profiles must survive, and a null image
 * must give no bytes.
 */
#include "platform/pictures/PngWriter.h"
#include "support/pictures/TestPictures.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

namespace {

// One parsed chunk; crcRight says whether the stored CRC matched the one computed.
struct Chunk
{
    QByteArray type;
    QByteArray data;
    bool crcRight = false;
};

// The chunks of a PNG, each with whether its checksum is right; nothing when the signature is not there.
QList<Chunk> chunksOf(const QByteArray& png)
{
    QList<Chunk> chunks;
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return chunks;
    // Every chunk costs 12 bytes beyond its data: length, type and CRC. Parsing stops as soon as a
    // stated length would run past the end.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + qsizetype(length) > png.size())
            break;
        Chunk chunk{png.mid(at + 4, 4), png.mid(at + 8, length), false};
        // The CRC covers the type and the data but not the length field.
        const uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(png.constData() + at + 4), length + 4);
        chunk.crcRight = crc == qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        chunks.append(chunk);
        at += 12 + length;
    }
    return chunks;
}

// The image data inflated by zlib itself, which checks the stream's own checksum; empty when it fails.
QByteArray inflated(const QList<Chunk>& chunks, qsizetype expected)
{
    QByteArray stream;
    // Image data may be split over several IDAT chunks, which form one zlib stream only when
    // joined in order.
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT")
            stream.append(chunk.data);
    QByteArray raw(expected, Qt::Uninitialized);
    uLongf size = uLongf(expected);
    // uncompress fails if the data is larger than the buffer, and the size check catches data that
    // is shorter.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(stream.constData()),
                   uLong(stream.size())) != Z_OK ||
        qsizetype(size) != expected)
        return {};
    return raw;
}

QImage converted(const QImage& image, QImage::Format format)
{
    return image.convertToFormat(format);
}

QImage withTransparency(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 90, 150));
    painter.drawEllipse(QRectF(1, 1, width - 2, height - 2));
    return image;
}

QImage indexed(int width, int height, bool grey)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << (grey ? qRgb(i, i, i) : qRgb(i, 255 - i, (i * 7) & 255));
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x * 3 + y * 5) & 255));
    return image;
}

} // namespace

// The PNG the editor stores a picture in: every reader reads the same pixels from it.
class TestPngWriter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesReadBackAsTheyWere_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("channels");
        QTest::newRow("one pixel") << converted(photoLikePicture(1, 1), QImage::Format_RGB32) << 3;
        QTest::newRow("one row") << photoLikePicture(700, 1) << 3;
        // Several bands on several threads, and several chunks of data.
        QTest::newRow("a photo") << photoLikePicture(1500, 1100) << 3;
        // Heights the bands do not divide evenly, for two bands and for eight.
        QTest::newRow("a photo of 1500 x 1101") << photoLikePicture(1500, 1101) << 3;
        // Heights chosen so that the writer's bands do not divide them evenly.
        QTest::newRow("a photo of 3000 x 2001") << photoLikePicture(3000, 2001) << 3;
        QTest::newRow("an odd width") << photoLikePicture(1237, 1003, 7) << 3;
        QTest::newRow("three bytes a pixel") << converted(photoLikePicture(300, 200), QImage::Format_RGB888) << 3;
        QTest::newRow("sixteen bits a pixel") << converted(photoLikePicture(300, 200), QImage::Format_RGB16) << 3;
        QTest::newRow("colours from a table") << indexed(300, 200, false) << 3;
        QTest::newRow("black, white and colours from a table") << blackWhiteAndColours(300, 200) << 3;
        QTest::newRow("transparency") << withTransparency(1400, 900, QImage::Format_ARGB32) << 4;
        QTest::newRow("transparency, premultiplied")
            << withTransparency(1400, 900, QImage::Format_ARGB32_Premultiplied) << 4;
        QTest::newRow("grey") << converted(photoLikePicture(1600, 1400), QImage::Format_Grayscale8) << 1;
        // Expected as one channel in the raw size below, so sixteen-bit grey must be stored with
        // 8-bit samples.
        QTest::newRow("grey of sixteen bits") << converted(photoLikePicture(300, 200), QImage::Format_Grayscale16) << 1;
        // A table made only of greys must be written as a single grey channel.
        QTest::newRow("greys from a table") << indexed(300, 200, true) << 1;
        QImage mono(333, 77, QImage::Format_Mono);
        mono.fill(0);
        QPainter(&mono).drawLine(0, 0, 332, 76);
        QTest::newRow("black and white") << mono << 1;
    }

    void picturesReadBackAsTheyWere()
    {
        QFETCH(QImage, image);
        QFETCH(int, channels);
        const QByteArray png = pictures::writePng(image);

        const QList<Chunk> chunks = chunksOf(png);
        QVERIFY(chunks.size() >= 3);
        QCOMPARE(chunks.first().type, QByteArray("IHDR"));
        QCOMPARE(chunks.last().type, QByteArray("IEND"));
        for (const Chunk& chunk : chunks) {
            QVERIFY2(chunk.crcRight, chunk.type.constData());
            // No chunk may carry more than 1 MiB of data.
            QVERIFY(chunk.data.size() <= (1 << 20));
        }
        // One filter byte per row plus width × channels bytes. For 1500 x 1100 RGB that is (1500 ×
        // 3 + 1) × 1100 = 4,951,100 bytes.
        const qsizetype rawBytes = (qsizetype(image.width()) * channels + 1) * image.height();
        QCOMPARE(inflated(chunks, rawBytes).size(), rawBytes);

        const QImage read = QImage::fromData(png, "png");
        QCOMPARE(read.size(), image.size());
        QCOMPARE(read.hasAlphaChannel(), channels == 4);
        QCOMPARE(read.isGrayscale(), channels == 1);
        // Both images are converted to one 32-bit format, so differing storage formats still
        // compare pixel by pixel.
        const QImage::Format common = channels == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        QVERIFY(read.convertToFormat(common) == image.convertToFormat(common));
    }

    void aColourProfileIsKept()
    {
        QImage image = photoLikePicture(64, 48);
        image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QImage read = QImage::fromData(pictures::writePng(image), "png");
        QVERIFY(read.colorSpace().isValid());
        QCOMPARE(read.colorSpace(), image.colorSpace());
    }

    void noPictureGivesNoBytes() { QVERIFY(pictures::writePng(QImage()).isEmpty()); }
};

QTEST_MAIN(TestPngWriter)
#include "test_png_writer.moc"
