#include "documents/export/OdtPictures.h"
#include "platform/pictures/PhotoOrientation.h"
#include "platform/rtf/RtfReader.h"
#include "support/pictures/PhonePhotos.h"
#include "support/pictures/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>
#include <QtTest>

#include <private/qzipreader_p.h>

using docexport::OdtPictures;

namespace {

// The package of `document` as the .doc export hands it to the converter.
QByteArray package(QTextDocument& document)
{
    const OdtPictures pictures(document);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    if (!QTextDocumentWriter(&written, "odf").write(&document))
        return {};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    return pictures.write(written.data(), out) ? out.data() : QByteArray();
}

// The picture files of a package, in the order of its frames, and the text of its manifest.
struct Unpacked
{
    QStringList order;
    QHash<QString, QByteArray> files;
    QString manifest;
};

Unpacked unpacked(const QByteArray& odt)
{
    QBuffer in;
    in.setData(odt);
    in.open(QIODevice::ReadOnly);
    QZipReader reader(&in);
    Unpacked result;
    for (const QZipReader::FileInfo& entry : reader.fileInfoList()) {
        result.order << entry.filePath;
        result.files.insert(entry.filePath, reader.fileData(entry.filePath));
    }
    result.manifest = QString::fromUtf8(result.files.value("META-INF/manifest.xml"));
    return result;
}

} // namespace

class TestOdtPictures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A photo kept as JPEG and a picture kept as PNG go into the package in their own bytes, whatever their
    // pixels; a picture that has only pixels is left to Qt's writer.
    void storedPicturesGoInAsTheyCame()
    {
        const QByteArray jpeg = encodedPicture(photoLikePicture(300, 200), "jpeg");
        const QByteArray png = encodedPicture(photoLikePicture(40, 30, 2), "png");
        QTextDocument document;
        const QByteArray body = "{\\rtf1 photo{\\pict\\jpegblip\\picwgoal4500\\pichgoal3000 " + jpeg.toHex() +
                                "} chart{\\pict\\pngblip " + png.toHex() + "} again{\\pict\\jpegblip " + jpeg.toHex() +
                                "}}";
        QVERIFY(rtf::RtfReader::read(body, document).ok());
        QImage pixels(20, 10, QImage::Format_RGB32);
        pixels.fill(Qt::green);
        document.addResource(QTextDocument::ImageResource, QUrl("drawn:1"), pixels);
        QTextImageFormat drawn;
        drawn.setName("drawn:1");
        drawn.setWidth(20);
        drawn.setHeight(10);
        QTextCursor(&document).insertImage(drawn);

        const Unpacked odt = unpacked(package(document));
        QCOMPARE(odt.order.first(), QStringLiteral("mimetype"));
        QCOMPARE(odt.files.value("mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
        const QString content = QString::fromUtf8(odt.files.value("content.xml"));
        // Qt writes the frames in the order of the text, a file each; the drawn picture comes first.
        QVERIFY2(content.contains("svg:width=\"225pt\" svg:height=\"150pt\""), qPrintable(content));
        QCOMPARE(QImage::fromData(odt.files.value("Pictures/Picture1")).pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(odt.files.value("Pictures/Picture2"), jpeg);
        QCOMPARE(odt.files.value("Pictures/Picture3"), png);
        QCOMPARE(odt.files.value("Pictures/Picture4"), jpeg);
        QVERIFY(odt.manifest.contains("manifest:media-type=\"image/png\" manifest:full-path=\"Pictures/Picture1\""));
        QVERIFY2(odt.manifest.contains("manifest:media-type=\"image/jpeg\" manifest:full-path=\"Pictures/Picture2\""),
                 qPrintable(odt.manifest));
        QVERIFY(odt.manifest.contains("manifest:media-type=\"image/png\" manifest:full-path=\"Pictures/Picture3\""));
        QVERIFY(odt.manifest.contains("manifest:media-type=\"image/jpeg\" manifest:full-path=\"Pictures/Picture4\""));
    }

    // The word processor that makes the .doc shows a photo's stored pixels as they lie, whatever its tag says: a
    // photo that its tag turns goes in as a JPEG (a PNG, for a PNG) of its upright pixels, in its upright frame.
    void aPhotoTurnedByItsTagGoesInUpright_data()
    {
        QTest::addColumn<QByteArray>("blip");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("a JPEG") << QByteArray("jpegblip") << QByteArray("image/jpeg");
        QTest::newRow("a PNG") << QByteArray("pngblip") << QByteArray("image/png");
    }

    void aPhotoTurnedByItsTagGoesInUpright()
    {
        QFETCH(QByteArray, blip);
        QFETCH(QByteArray, type);
        const QImage upright = phone::quarters(QSize(64, 96));
        const auto photo = blip == "pngblip" ? phone::pngPhoto : phone::photo;
        const QByteArray turned = photo(upright, 6);
        const QByteArray plain = photo(upright, 1);
        QTextDocument document;
        QVERIFY(rtf::RtfReader::read("{\\rtf1 {\\pict\\" + blip + " " + turned.toHex() + "} {\\pict\\" + blip + " " +
                                         plain.toHex() + "}}",
                                     document)
                    .ok());
        const Unpacked odt = unpacked(package(document));
        const QString content = QString::fromUtf8(odt.files.value("content.xml"));
        QCOMPARE(content.count("svg:width=\"48pt\" svg:height=\"72pt\""), 2);
        const QByteArray first = odt.files.value("Pictures/Picture1");
        QCOMPARE(first.startsWith("\xFF\xD8"), type == "image/jpeg");
        QCOMPARE(pictures::PhotoOrientation::of(first), 1);
        QVERIFY(phone::sameQuarters(QImage::fromData(first), upright));
        QCOMPARE(odt.files.value("Pictures/Picture2"), plain);
        QCOMPARE(odt.manifest.count(QString::fromLatin1("manifest:media-type=\"" + type + "\"")), 2);
    }

    // A picture without a size of its own is sized by its pixels, so it keeps them.
    void aPictureWithoutASizeKeepsItsPixels()
    {
        const QByteArray jpeg = encodedPicture(photoLikePicture(64, 48), "jpeg");
        QTextDocument document;
        QVERIFY(rtf::RtfReader::read("{\\rtf1 {\\pict\\jpegblip " + jpeg.toHex() + "}}", document).ok());
        const QString name = pictureNames(document).value(0);
        QTextImageFormat unsized;
        unsized.setName(name);
        QTextCursor(&document).insertImage(unsized);

        const Unpacked odt = unpacked(package(document));
        QCOMPARE(QImage::fromData(odt.files.value("Pictures/Picture1")).size(), QSize(64, 48));
        QCOMPARE(QImage::fromData(odt.files.value("Pictures/Picture2")).size(), QSize(64, 48));
        QVERIFY(!odt.manifest.contains("image/jpeg"));
    }
};

QTEST_MAIN(TestOdtPictures)
#include "test_odtpictures.moc"
