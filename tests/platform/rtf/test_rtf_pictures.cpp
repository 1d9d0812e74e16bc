#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "support/PeakMemory.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/PhonePhotos.h"
#include "support/pictures/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSet>
#include <QTextBlock>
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

QByteArray progressiveJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    return writer.write(image) ? bytes : QByteArray();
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
        QCOMPARE(8192LL * 6144, pictures::limits::MaxPicturePixels);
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

    // A picture whose parts claim more than it holds is left out with the reader's notice; reading it takes no
    // more memory than its few bytes do.
    void aPictureClaimingMoreThanItHoldsIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray claiming = forged::textClaimingTwoGigabytes();
        QTest::newRow("a note before the pixels claims 2 GB") << forged::greyPixelPng({claiming});
        QTest::newRow("a note after the pixels claims 2 GB") << forged::greyPixelPng({}, {claiming});
        // Each note stays under the decoder's own limit for one note; a hundred of them unpack to 700 MB.
        const QByteArray note = forged::packedNote("Comment", 7 << 20);
        QTest::newRow("notes that unpack to 700 MB") << forged::greyPixelPng(QByteArrayList(100, note));
    }

    void aPictureClaimingMoreThanItHoldsIsLeftOut()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray body = bodyWith("pngblip", bytes);
        QTextDocument read;
        const PeakMemory peak;
        QVERIFY(peak.started());
        const rtf::ReadResult result = RtfReader::read(body, read);
        QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
        QVERIFY(result.ok());
        QVERIFY(!result->complete);
        QCOMPARE(result->shortfall, rtf::ReadShortfall::Pictures);
        QCOMPARE(result->problem, QStringLiteral("A picture could not be shown and was left out."));
        QVERIFY(picturesOf(read).isEmpty());
        QVERIFY(read.toPlainText().contains(QStringLiteral("seen")));
    }

    // A body that holds one picture in many places reads it once, within the memory of one: every place shows it, at
    // the size that place gives it.
    void aPictureInManyPlacesIsReadOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("pictures"); // the pictures read, each once
        const QImage photo = photoLikePicture(200, 150);
        const QByteArray png = encodedPicture(photo, "png");
        const QByteArray jpeg = encodedPicture(photo, "jpeg");
        const QByteArray other = encodedPicture(photoLikePicture(200, 150, 2), "png");
        QTest::newRow("a PNG in 50 places") << bodyOf("pngblip", png, 50) << 50 << 1;
        QTest::newRow("a photo in 50 places") << bodyOf("jpegblip", jpeg, 50) << 50 << 1;
        QByteArray byTurns("{\\rtf1 seen");
        for (int i = 0; i < 10; ++i)
            byTurns += "{\\pict\\pngblip " + png.toHex() + "} and {\\pict\\pngblip " + other.toHex() + "}";
        QTest::newRow("two pictures by turns") << byTurns + "}" << 20 << 2;
        const QByteArray sized = "{\\rtf1 {\\pict\\pngblip\\picwgoal1500\\pichgoal1125 " + png.toHex() +
                                 "}{\\pict\\pngblip\\picwgoal750\\pichgoal563 " + png.toHex() + "}}";
        QTest::newRow("one picture at two sizes") << sized << 2 << 1;
    }

    void aPictureInManyPlacesIsReadOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, places);
        QFETCH(int, pictures);
        QTextDocument read;
        const rtf::ReadResult result = RtfReader::read(body, read, pictures * 200 * 150 * 4);
        QVERIFY(result.ok());
        QVERIFY2(result->complete, qPrintable(result->problem));
        const QStringList names = pictureNames(read);
        QCOMPARE(names.size(), places);
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), pictures);
        QCOMPARE(picturesOf(read).first().size(), QSize(200, 150));
        // Each place keeps its own size.
        QSet<qreal> widths;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    widths.insert(it.fragment().charFormat().toImageFormat().width());
        QCOMPARE(widths.size(), body.contains("picwgoal") ? 2 : 1);
    }

    // Notes under the bound are unpacked with their pictures, but not kept beside the pixels: a body of many
    // pictures takes the memory of their pixels.
    void notesOfManyPicturesAreNotKept()
    {
        const QByteArray noted = forged::greyPixelPng({forged::packedNote("Comment", 7 << 20)});
        QByteArray body("{\\rtf1 seen");
        for (int i = 0; i < 30; ++i)
            body += "{\\pict\\pngblip " + noted.toHex() + "}";
        body += "}";
        QTextDocument read;
        const PeakMemory peak;
        QVERIFY(peak.started());
        const rtf::ReadResult result = RtfReader::read(body, read);
#ifndef __SANITIZE_ADDRESS__ // which holds freed memory back, the unpacked notes with it
        QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
#endif
        QVERIFY(result.ok() && result->complete);
        const QList<QImage> pictures = picturesOf(read);
        QCOMPARE(pictures.size(), 30);
        for (const QImage& picture : pictures)
            for (const QString& key : picture.textKeys())
                QVERIFY(picture.text(key).isEmpty());
    }

    // The work of decoding a JPEG grows with its scans times its pixels: one of more scans than encoders write is
    // left out before it is decoded; the progressive pictures encoders make are shown.
    void jpegScansAreBoundedBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1000 nearly empty scans over 50 megapixels") << forged::manyScanJpeg(8192, 6144, 1000) << false;
        QTest::newRow("1000 nearly empty scans over a small picture") << forged::manyScanJpeg(64, 48, 1000) << false;
        QTest::newRow("a progressive photo") << progressiveJpeg(photoLikePicture(640, 480)) << true;
        QImage grey(8192, 6144, QImage::Format_Grayscale8);
        grey.fill(120);
        QTest::newRow("a progressive grey picture of the largest size") << progressiveJpeg(grey) << true;
    }

    void jpegScansAreBoundedBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        QVERIFY(!bytes.isEmpty());
        QTextDocument read;
        const rtf::ReadResult result = RtfReader::read(bodyWith("jpegblip", bytes), read);
        QVERIFY(result.ok());
        QCOMPARE(result->complete, shown);
        QCOMPARE(picturesOf(read).size(), shown ? 1 : 0);
        if (!shown)
            QCOMPARE(result->problem, QStringLiteral("A picture could not be shown and was left out."));
    }

    // A phone's photo stands upright in a box of its upright shape; a box that a body written by a program that
    // did not turn it keeps in the shape of the stored pixels is turned with them. Its bytes are written again as
    // they came, with the upright box.
    void phonePhotosStandUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<QByteArray>("blip");
        for (const int orientation : {1, 3, 6, 8})
            QTest::newRow(qPrintable(QStringLiteral("tagged %1").arg(orientation)))
                << orientation << QByteArray() << QSizeF(64, 96) << QByteArray("jpegblip");
        QTest::newRow("tagged 6, a box of the upright shape")
            << 6 << QByteArray("\\picwgoal1920\\pichgoal2880") << QSizeF(128, 192) << QByteArray("jpegblip");
        QTest::newRow("tagged 6, a box of the stored shape")
            << 6 << QByteArray("\\picwgoal2880\\pichgoal1920") << QSizeF(128, 192) << QByteArray("jpegblip");
        QTest::newRow("tagged 8, a box of the stored shape, scaled across")
            << 8 << QByteArray("\\picwgoal1440\\pichgoal960\\picscalex50") << QSizeF(64, 48) << QByteArray("jpegblip");
        QTest::newRow("tagged 3, a box of the stored shape")
            << 3 << QByteArray("\\picwgoal960\\pichgoal1440") << QSizeF(64, 96) << QByteArray("jpegblip");
        QTest::newRow("tagged 6, a square box")
            << 6 << QByteArray("\\picwgoal1500\\pichgoal1500") << QSizeF(100, 100) << QByteArray("jpegblip");
        // A PNG carries the same tag in a chunk of its own.
        QTest::newRow("a PNG tagged 6") << 6 << QByteArray() << QSizeF(64, 96) << QByteArray("pngblip");
        QTest::newRow("a PNG tagged 8, a box of the stored shape")
            << 8 << QByteArray("\\picwgoal2880\\pichgoal1920") << QSizeF(128, 192) << QByteArray("pngblip");
    }

    void phonePhotosStandUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QByteArray, box);
        QFETCH(QSizeF, shown);
        QFETCH(QByteArray, blip);
        const QImage upright = phone::quarters(QSize(64, 96));
        const QByteArray photo =
            blip == "pngblip" ? phone::pngPhoto(upright, orientation) : phone::photo(upright, orientation);
        QTextDocument read;
        const rtf::ReadResult result =
            RtfReader::read("{\\rtf1 {\\pict\\" + blip + box + " " + photo.toHex() + "}}", read);
        QVERIFY(result.ok() && result->complete);
        const QList<QImage> pictures = picturesOf(read);
        QCOMPARE(pictures.size(), 1);
        QVERIFY(phone::sameQuarters(pictures.first(), upright));

        const QByteArray written = RtfWriter::toRtf(read);
        QVERIFY(written.contains(photo.toHex().left(128)));
        for (QTextDocument* document : {&read, new QTextDocument(this)}) {
            if (document != &read)
                QVERIFY(RtfReader::read(written, *document).ok());
            const QTextImageFormat format = document->begin().begin().fragment().charFormat().toImageFormat();
            QCOMPARE(QSizeF(format.width(), format.height()), shown);
        }
    }

private:
    QImage m_photo;
};

QTEST_MAIN(TestRtfPictures)
#include "test_rtf_pictures.moc"
