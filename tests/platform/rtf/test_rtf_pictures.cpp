#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "support/pictures/TestPictures.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

using rtf::RtfReader;
using rtf::RtfWriter;

namespace {

// A line of text with the picture after it, shown at a tenth of its size.
void addPicture(QTextDocument& document, const QImage& image)
{
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("photo")), image);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("holiday "));
    QTextImageFormat format;
    format.setName(QStringLiteral("photo"));
    format.setWidth(image.width() / 10.0);
    format.setHeight(image.height() / 10.0);
    cursor.insertImage(format);
}

QByteArray bodyWith(const QByteArray& kind, const QByteArray& bytes)
{
    return QByteArray("{\\rtf1 seen {\\pict\\") + kind + "\\picwgoal600\\pichgoal400 " + bytes.toHex() + "}}";
}

} // namespace

// Pictures of the sizes cameras and phones make, through the writer and the reader.
class TestRtfPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_photo = photoLikePicture(6000, 4000); }

    // A 24-megapixel photo is written whole; it reads back whole, and what is read writes the same body again.
    void cameraPhotoSurvivesWritingAndReading()
    {
        QTextDocument source;
        addPicture(source, m_photo);
        const QByteArray written = RtfWriter::toRtf(source);
        QVERIFY(written.size() > (64 << 20));

        QTextDocument read;
        const rtf::ReadResult result = RtfReader::read(written, read);
        QVERIFY(result.ok());
        QVERIFY2(result->complete, qPrintable(result->problem));
        const QList<QImage> pictures = picturesOf(read);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().size(), m_photo.size());
        QVERIFY(pictures.first().convertToFormat(QImage::Format_RGB32) == m_photo);
        QCOMPARE(RtfWriter::toRtf(read), written);
    }

    // A picture read from a body is written in the bytes it was stored in: a photo stays JPEG.
    void aPictureKeepsTheBytesItWasStoredIn_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("bytes");
        const QImage small = photoLikePicture(300, 200);
        QTest::newRow("JPEG") << QByteArray("jpegblip") << encodedPicture(small, "jpeg");
        QTest::newRow("PNG") << QByteArray("pngblip") << encodedPicture(small, "png");
    }

    void aPictureKeepsTheBytesItWasStoredIn()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, bytes);
        QTextDocument read;
        QVERIFY(RtfReader::read(bodyWith(kind, bytes), read).ok());
        QCOMPARE(picturesOf(read).size(), 1);
        const QByteArray written = RtfWriter::toRtf(read);
        const QByteArray picture = "{\\pict\\" + kind;
        QVERIFY(written.contains(picture));
        QVERIFY(written.contains(bytes.toHex().left(128)));
        QTextDocument again;
        QVERIFY(RtfReader::read(written, again).ok());
        QCOMPARE(RtfWriter::toRtf(again), written);
    }

    // Picture data as other writers lay it out: in either case, in lines of any length, a digit pair split by a
    // line break, blanks or a group the reader skips.
    void pictureDataReadsInAnyLayout_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("whole");
        const QByteArray hex = encodedPicture(photoLikePicture(120, 80), "png").toHex();
        QByteArray odd;
        for (qsizetype at = 0; at < hex.size(); at += 77)
            odd += hex.mid(at, 77) + "\r\n";
        QByteArray spaced;
        for (qsizetype at = 0; at < hex.size(); at += 3)
            spaced += hex.mid(at, 3) + (at % 2 ? " " : "\t");
        QTest::newRow("one line") << hex << true;
        QTest::newRow("upper case") << hex.toUpper() << true;
        QTest::newRow("lines of an odd length") << odd << true;
        QTest::newRow("blanks and tabs") << spaced << true;
        QTest::newRow("a skipped group inside") << hex.left(1001) + "{\\*\\blipuid 0123}" + hex.mid(1001) << true;
        QTest::newRow("a digit too many") << hex + "f" << true;
        QTest::newRow("cut short") << hex.left(hex.size() / 2) << false;
    }

    void pictureDataReadsInAnyLayout()
    {
        QFETCH(QByteArray, layout);
        QFETCH(bool, whole);
        QTextDocument read;
        const rtf::ReadResult result = RtfReader::read("{\\rtf1 seen {\\pict\\pngblip " + layout + "}}", read);
        QVERIFY(result.ok());
        QCOMPARE(result->complete, whole);
        QCOMPARE(picturesOf(read).size(), whole ? 1 : 0);
        if (whole)
            QVERIFY(picturesOf(read).first().convertToFormat(QImage::Format_RGB32) == photoLikePicture(120, 80));
    }

    // Pixels changed after the read are stored anew, as PNG.
    void changedPixelsAreStoredAnew()
    {
        const QByteArray jpeg = encodedPicture(photoLikePicture(300, 200), "jpeg");
        QTextDocument read;
        QVERIFY(RtfReader::read(bodyWith("jpegblip", jpeg), read).ok());
        const QUrl name(pictureNames(read).value(0));
        QImage image = read.resource(QTextDocument::ImageResource, name).value<QImage>();
        image.setPixel(0, 0, qRgb(255, 0, 0));
        read.addResource(QTextDocument::ImageResource, name, image);
        const QByteArray written = RtfWriter::toRtf(read);
        QVERIFY(written.contains("{\\pict\\pngblip"));
        QVERIFY(!written.contains(jpeg.toHex().left(128)));
        QTextDocument again;
        QVERIFY(RtfReader::read(written, again).ok());
        QCOMPARE(picturesOf(again).value(0).pixel(0, 0), qRgb(255, 0, 0));
    }

    // The largest picture a body holds is a 50-megapixel camera's; one row more is left out and reported.
    void theLargestPictureReadsBack_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("kept");
        QTest::newRow("8192 x 6144") << QSize(8192, 6144) << true;
        QTest::newRow("8192 x 6145") << QSize(8192, 6145) << false;
    }

    void theLargestPictureReadsBack()
    {
        QFETCH(QSize, size);
        QFETCH(bool, kept);
        QCOMPARE(8192LL * 6144, rtf::limits::MaxPicturePixels);
        QImage plain(size, QImage::Format_Grayscale8);
        plain.fill(90);
        QTextDocument read;
        const rtf::ReadResult result = RtfReader::read(bodyWith("pngblip", encodedPicture(plain, "png")), read);
        QVERIFY(result.ok());
        QCOMPARE(result->complete, kept);
        QCOMPARE(picturesOf(read).size(), kept ? 1 : 0);
        if (!kept)
            QCOMPARE(result->shortfall, rtf::ReadShortfall::Pictures);
    }

private:
    QImage m_photo;
};

QTEST_MAIN(TestRtfPictures)
#include "test_rtf_pictures.moc"
