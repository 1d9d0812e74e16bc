/*
 * Tests the picture-shrinking code. RowShrinker is fed a source one row at a time and must give
 * exactly the area average that the brute-force averaged() computes. The test then checks that
 * pixels whose colour-table index lies past the table come out black on every path: shrinkPicture,
 * writePng, ShrunkReading on an RLE bitmap, and PictureDecoder followed by a grey conversion or
 * PNG storage. A last check confirms that a pure white picture shrunk by an uneven ratio stays
 * exactly white.
 */
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PngWriter.h"
#include "platform/pictures/RowShrinker.h"
#include "platform/pictures/ShrunkReading.h"
#include "support/pictures/ForgedPictures.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The length of the overlap of two half-open ranges, or 0 when they do not meet.
qint64 overlap(qint64 aStart, qint64 aEnd, qint64 bStart, qint64 bEnd)
{
    return std::max<qint64>(0, std::min(aEnd, bEnd) - std::max(aStart, bStart));
}

// Each pixel of the smaller picture as the exact average of the part of `picture` it covers, rounded half up:
// the slow way, pixel by pixel.
QImage averaged(const QImage& picture, QSize to)
{
    // RGB32 is averaged as four separate bytes, and grey as one.
    const int channels = picture.format() == QImage::Format_Grayscale8 ? 1 : 4;
    const qint64 fromW = picture.width();
    const qint64 fromH = picture.height();
    const qint64 area = fromW * fromH;
    QImage out(to, picture.format());
    for (int ty = 0; ty < to.height(); ++ty) {
        for (int tx = 0; tx < to.width(); ++tx) {
            for (int c = 0; c < channels; ++c) {
                quint64 sum = 0;
                for (int y = 0; y < fromH; ++y) {
                    // On a grid of fromH × toH units, source row y covers [y·toH, (y+1)·toH) and
                    // target row ty covers [ty·fromH, (ty+1)·fromH). For 6 rows to 3, source rows
                    // 0 and 1 each give 3 units to target row 0.
                    const qint64 down =
                        overlap(y * qint64(to.height()), (y + 1) * qint64(to.height()), ty * fromH, (ty + 1) * fromH);
                    if (down == 0)
                        continue;
                    for (int x = 0; x < fromW; ++x) {
                        const qint64 across =
                            overlap(x * qint64(to.width()), (x + 1) * qint64(to.width()), tx * fromW, (tx + 1) * fromW);
                        sum += quint64(picture.constScanLine(y)[x * channels + c]) * quint64(down * across);
                    }
                }
                // The weights for one target pixel add up to fromW × fromH = area. Adding area/2
                // before dividing rounds half up.
                out.scanLine(ty)[tx * channels + c] = uchar((sum + quint64(area) / 2) / quint64(area));
            }
        }
    }
    return out;
}

QImage noise(QSize size, QImage::Format form, quint32 seed)
{
    QImage picture(size, form);
    // A fixed seed makes the noise, and any failure, reproducible.
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (qsizetype i = 0; i < picture.bytesPerLine(); ++i)
            row[i] = uchar(random.bounded(256));
    }
    return picture;
}

// A scan of black and white whose right half uses the indices past its two colours, each of them: white on the
// left, and on the right what Qt draws for an index past the table, black.
QImage pastItsColourTable(QSize size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Written as bytes: setPixel() refuses an index past the table.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.scanLine(y)[x] = x < size.width() / 2 ? 1 : uchar(2 + (x * size.height() + y) % 254);
    return image;
}

QImage whiteThenBlack(QSize size)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0);
    for (int y = 0; y < size.height(); ++y)
        std::fill_n(image.scanLine(y), size.width() / 2, uchar(255));
    return image;
}

using PicturePath = std::function<QImage(const QImage& picture, const QByteArray& bitmap)>;

} // namespace

Q_DECLARE_METATYPE(PicturePath)

class TestRowShrinker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachPixelIsTheAverageItCovers_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("grey");
        QTest::newRow("halved") << QSize(8, 6) << QSize(4, 3) << false;
        QTest::newRow("shares that do not divide") << QSize(37, 29) << QSize(11, 17) << false;
        QTest::newRow("nearly the same size") << QSize(31, 23) << QSize(30, 22) << true;
        QTest::newRow("one pixel of a row") << QSize(53, 1) << QSize(1, 1) << false;
        QTest::newRow("a column to a few") << QSize(1, 47) << QSize(1, 5) << true;
        // At the same size each target pixel covers exactly one source pixel, so the output must
        // equal the input.
        QTest::newRow("kept as large") << QSize(9, 7) << QSize(9, 7) << false;
    }

    void eachPixelIsTheAverageItCovers()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, grey);
        const QImage picture = noise(from, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32, 7);
        // The shrinker is checked for ok() before any rows are added. Rows go in top to bottom,
        // and result() is read only after the last row.
        pictures::RowShrinker shrinker(from, to, picture.format());
        QVERIFY(shrinker.ok());
        for (int y = 0; y < from.height(); ++y)
            shrinker.addRow(picture.constScanLine(y));
        QCOMPARE(shrinker.result(), averaged(picture, to));
    }

    // Every way a picture's pixels go, they are the pixels Qt draws.
    void pixelsPastAShortColourTableAreBlack_data()
    {
        QTest::addColumn<PicturePath>("path");
        QTest::addColumn<QSize>("size");
        const QSize half(64, 16);
        QTest::newRow("made smaller") << PicturePath([=](const QImage& picture, const QByteArray&) {
            return pictures::shrinkPicture(picture, half);
        }) << half;
        QTest::newRow("stored as PNG") << PicturePath([](const QImage& picture, const QByteArray&) {
            return QImage::fromData(pictures::writePng(picture), "png");
        }) << QSize(128, 32);
        QTest::newRow("its bitmap read smaller") << PicturePath([=](const QImage&, const QByteArray& bitmap) {
            const std::optional<pictures::ReadingCost> cost = pictures::ShrunkReading::costOf(bitmap);
            // A bitmap that cannot be costed yields a null image, which fails the size check.
            return cost ? pictures::ShrunkReading::read(bitmap, *cost, half).valueOr(QImage()) : QImage();
        }) << half;
        QTest::newRow("its bitmap read, then converted to grey")
            << PicturePath([](const QImage&, const QByteArray& bitmap) {
                   return pictures::PictureDecoder::decode(bitmap, "bmp")
                       .valueOr(QImage())
                       .convertToFormat(QImage::Format_Grayscale8);
               })
            << QSize(128, 32);
        QTest::newRow("its bitmap read, then stored as PNG")
            << PicturePath([](const QImage&, const QByteArray& bitmap) {
                   return QImage::fromData(
                       pictures::writePng(pictures::PictureDecoder::decode(bitmap, "bmp").valueOr(QImage())), "png");
               })
            << QSize(128, 32);
    }

    void pixelsPastAShortColourTableAreBlack()
    {
        QFETCH(PicturePath, path);
        QFETCH(QSize, size);
        const QImage picture = pastItsColourTable(QSize(128, 32));
        // Each path receives both the indexed picture and the same picture encoded as an RLE
        // bitmap.
        const QImage out = path(picture, forged::rleBitmap(picture));
        QCOMPARE(out.size(), size);
        QCOMPARE(out.convertToFormat(QImage::Format_Grayscale8), whiteThenBlack(size));
    }

    void aWhitePictureStaysWhite()
    {
        QImage white(QSize(997, 613), QImage::Format_RGB32);
        white.fill(Qt::white);
        // 997 x 613 down to 331 x 204 does not divide evenly. An exact average of 255s is still
        // 255: (255·area + area/2) / area.
        const QImage shrunk = pictures::shrinkPicture(white, QSize(331, 204));
        QImage expected(shrunk.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QCOMPARE(shrunk, expected);
    }
};

QTEST_GUILESS_MAIN(TestRowShrinker)
#include "test_row_shrinker.moc"
