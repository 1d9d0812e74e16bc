#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/PictureLimits.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/TestPictures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

using pictures::PictureCheck;
using pictures::PictureError;
using pictures::PictureFile;
namespace limits = pictures::limits;

namespace {

QByteArray written(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// A JPEG whose first segment after the start claims 64 KB while a hundred bytes follow.
QByteArray jpegClaimingMore()
{
    return QByteArray("\xFF\xD8\xFF\xE1\xFF\xF0", 6) + QByteArray(100, 'x');
}

using Verdict = std::optional<PictureError>; // nothing: the picture may be decoded

} // namespace

Q_DECLARE_METATYPE(Verdict)

// Picture bytes are looked at before a decoder believes what they say of themselves.
class TestPictureCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesAreCheckedByTheirStructure_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<bool>("decodes"); // what passes is a picture Qt reads

        const QImage photo = photoLikePicture(96, 64);
        QTest::newRow("a PNG") << written(photo, "png") << Verdict() << true;
        QImage noted = photo;
        noted.setText(QStringLiteral("Description"), QString(5000, QLatin1Char('n')));
        noted.setColorSpace(QColorSpace::DisplayP3);
        QTest::newRow("a PNG with notes and a colour profile") << written(noted, "png") << Verdict() << true;
        QTest::newRow("a PNG whose notes unpack to a few megabytes")
            << forged::greyPixelPng({forged::packedNote("Comment", 3 << 20), forged::packedNote("Author", 3 << 20)})
            << Verdict() << true;
        QTest::newRow("a PNG with a short tail after its end") << written(photo, "png") + "tail" << Verdict() << true;

        const QByteArray claiming = forged::textClaimingTwoGigabytes();
        QTest::newRow("a note before the pixels claims 2 GB")
            << forged::greyPixelPng({claiming}) << Verdict(PictureError::Damaged) << false;
        QTest::newRow("a note after the pixels claims 2 GB")
            << forged::greyPixelPng({}, {claiming}) << Verdict(PictureError::Damaged) << false;
        QTest::newRow("a PNG cut inside its pixels")
            << written(photo, "png").left(300) << Verdict(PictureError::Damaged) << false;
        QTest::newRow("a note unpacking past the bound")
            << forged::greyPixelPng({forged::packedNote("Comment", PictureCheck::MaxNotesBytes + 1)})
            << Verdict(PictureError::TooLarge) << false;
        const QByteArray pastBound = qCompress(QByteArray(PictureCheck::MaxNotesBytes + 1, 'a'), 9).mid(4);
        QTest::newRow("an international note unpacking past the bound")
            << forged::greyPixelPng(
                   {forged::pngChunk("iTXt", QByteArray("XML:com.adobe.xmp\0\1\0\0\0", 22) + pastBound)})
            << Verdict(PictureError::TooLarge) << false;
        QTest::newRow("a colour profile unpacking past the bound")
            << forged::greyPixelPng({forged::pngChunk("iCCP", QByteArray("ICC\0\0", 5) + pastBound)})
            << Verdict(PictureError::TooLarge) << false;
        QTest::newRow("notes adding up past the bound")
            << forged::greyPixelPng({}, QByteArrayList(3, forged::packedNote("Comment", 3 << 20)))
            << Verdict(PictureError::TooLarge) << false;

        QTest::newRow("a JPEG") << written(photo, "jpeg") << Verdict() << true;
        QTest::newRow("a progressive JPEG") << written(photo, "jpeg", true) << Verdict() << true;
        QTest::newRow("a progressive grey JPEG")
            << written(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", true) << Verdict() << true;
        // The decoder shows what a cut picture has.
        const QByteArray jpeg = written(photoLikePicture(300, 200), "jpeg", true);
        QTest::newRow("a JPEG cut inside a scan") << jpeg.left(jpeg.size() * 2 / 3) << Verdict() << true;
        QTest::newRow("a JPEG segment claims more than the picture holds")
            << jpegClaimingMore() << Verdict(PictureError::Damaged) << false;
        QTest::newRow("scans going over the blocks as often as allowed")
            << forged::manyScanJpeg(64, 48, PictureCheck::MaxScanPasses) << Verdict() << true;
        QTest::newRow("one scan more") << forged::manyScanJpeg(64, 48, PictureCheck::MaxScanPasses + 1)
                                       << Verdict(PictureError::TooLarge) << false;
        QTest::newRow("1000 nearly empty scans over 50 megapixels")
            << forged::manyScanJpeg(8192, 6144, 1000) << Verdict(PictureError::TooLarge) << false;
        // Decoded at any size, its coefficients alone would take gigabytes.
        QTest::newRow("a progressive JPEG of 65000 x 65000")
            << forged::manyScanJpeg(65000, 65000, 1) << Verdict(PictureError::TooLarge) << false;
        // Coefficients of 200 MB for one component, of 600 MB for three.
        QTest::newRow("a grey progressive JPEG of 10000 x 10000")
            << forged::manyScanJpeg(10000, 10000, 1) << Verdict() << false;
        QTest::newRow("a progressive JPEG of 10000 x 10000 in three components")
            << forged::manyScanJpeg(10000, 10000, 1, 3) << Verdict(PictureError::TooLarge) << false;

        const QByteArray icon = written(photo.scaled(32, 32), "ico");
        QTest::newRow("an icon") << icon << Verdict() << true;
        QTest::newRow("an icon holding a PNG")
            << forged::iconHolding({written(photo.scaled(32, 32), "png")}) << Verdict() << true;
        QTest::newRow("an icon holding a PNG that claims 2 GB")
            << forged::iconHolding({forged::greyPixelPng({claiming})}) << Verdict(PictureError::Damaged) << false;
        const QByteArray fiveMegabytesOfNotes = forged::greyPixelPng({forged::packedNote("Comment", 5 << 20)});
        QTest::newRow("an icon of pictures whose notes add up past the bound")
            << forged::iconHolding({fiveMegabytesOfNotes, fiveMegabytesOfNotes}) << Verdict(PictureError::TooLarge)
            << false;
        QTest::newRow("an icon of two thousand pictures")
            << forged::iconHolding(QByteArrayList(2000, written(photo.scaled(16, 16), "png"))) << Verdict() << true;
        QTest::newRow("a bitmap") << written(photo, "bmp") << Verdict() << true;

        // Drawn, a drawing takes the time its content asks; compressed, Qt unpacks it whole first.
        QTest::newRow("a drawing") << forged::drawing() << Verdict(PictureError::Unsupported) << false;
        QTest::newRow("a drawing opening with a declaration")
            << "<?xml version='1.0'?>\n" + forged::drawing() << Verdict(PictureError::Unsupported) << false;
        QTest::newRow("a drawing after blanks")
            << "\n  " + forged::drawing() << Verdict(PictureError::Unsupported) << false;
        QTest::newRow("a compressed drawing")
            << forged::gzipped(forged::drawing()) << Verdict(PictureError::Unsupported) << false;
        QTest::newRow("compressed data of any kind")
            << forged::gzipped(QByteArray(1000, 'x')) << Verdict(PictureError::Unsupported) << false;
        QTest::newRow("a portable grey map")
            << QByteArray("P5\n2 2\n255\n") + QByteArray("\x10\x20\x30\x40", 4) << Verdict() << true;
        QTest::newRow("a pixmap of text")
            << QByteArray("/* XPM */\nstatic char* p[] = {\n\"2 1 1 1\",\n\"a c #ff0000\",\n"
                          "\"aa\"};\n")
            << Verdict() << true;
    }

    void picturesAreCheckedByTheirStructure()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Verdict, verdict);
        QFETCH(bool, decodes);
        QVERIFY(!bytes.isEmpty());
        const PictureCheck::Checked checked = PictureCheck::check(bytes);
        QCOMPARE(checked.ok(), !verdict.has_value());
        if (verdict) {
            QCOMPARE(checked.kind(), *verdict);
            QVERIFY(!checked.errorText().isEmpty());
        }
        if (decodes)
            QVERIFY(!QImage::fromData(bytes).isNull());
    }

    // What another program offers is refused where the platform would decode refused bytes; a drawing offered
    // beside a picture, under a name the platform does not decode, is only not taken.
    void offersAreCheckedWhereThePlatformDecodes_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QByteArrayList>("bytes");
        QTest::addColumn<Verdict>("verdict");
        const QByteArray png = written(photoLikePicture(32, 24), "png");
        const QByteArray packed = forged::gzipped(forged::drawing(1 << 20));
        QTest::newRow("a PNG") << QStringList{"image/png"} << QByteArrayList{png} << Verdict();
        QTest::newRow("a drawing beside a PNG")
            << QStringList{"image/svg+xml", "image/png"} << QByteArrayList{forged::drawing(), png} << Verdict();
        QTest::newRow("a compressed drawing alone")
            << QStringList{"image/svg+xml"} << QByteArrayList{packed} << Verdict();
        QTest::newRow("a compressed drawing named a PNG")
            << QStringList{"image/png"} << QByteArrayList{packed} << Verdict(PictureError::Unsupported);
        QTest::newRow("a drawing named a GIF beside a PNG")
            << QStringList{"image/png", "image/GIF"} << QByteArrayList{png, forged::drawing()}
            << Verdict(PictureError::Unsupported);
        QTest::newRow("a damaged PNG under any name")
            << QStringList{"image/x-whatever"}
            << QByteArrayList{forged::greyPixelPng({forged::textClaimingTwoGigabytes()})}
            << Verdict(PictureError::Damaged);
    }

    void offersAreCheckedWhereThePlatformDecodes()
    {
        QFETCH(QStringList, formats);
        QFETCH(QByteArrayList, bytes);
        QFETCH(Verdict, verdict);
        QMimeData offered;
        for (qsizetype i = 0; i < formats.size(); ++i)
            offered.setData(formats.at(i), bytes.at(i));
        const PictureCheck::Checked checked = PictureCheck::checkOffered(offered);
        QCOMPARE(checked.ok(), !verdict.has_value());
        if (verdict)
            QCOMPARE(checked.kind(), *verdict);
    }

    // A file is checked as its bytes are, before any decoder sees them.
    void filesAreCheckedAsTheirBytes()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("claiming.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(forged::greyPixelPng({forged::textClaimingTwoGigabytes()}));
        file.close();
        QCOMPARE(PictureFile::decode(path, limits::MaxDocumentPictureBytes).kind(), PictureError::Damaged);
    }

    // Only a regular file of no more bytes than one picture may have is read: a device would give bytes without
    // end, and a pipe nobody writes would hold the program for good.
    void onlyRegularFilesOfAPicturesSizeAreRead()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray picture = forged::greyPixelPng({});
        const QString regular = folder.filePath(QStringLiteral("picture.png"));
        QFile file(regular);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size());
        file.close();
        QCOMPARE(PictureFile::read(regular).value_or(QByteArray()), picture);
        QVERIFY(PictureFile::decode(regular, limits::MaxIconBytes).ok());

        const QString huge = folder.filePath(QStringLiteral("huge.png"));
        QFile sparse(huge);
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(limits::MaxPictureBytes) + 1));
        sparse.close();
        const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString& path :
             {QStringLiteral("/dev/zero"), pipe, folder.path(), huge, folder.filePath(QStringLiteral("missing.png"))}) {
            QVERIFY2(!PictureFile::read(path), qPrintable(path));
            QCOMPARE(PictureFile::decode(path, limits::MaxIconBytes).kind(), PictureError::Damaged);
        }
    }
};

QTEST_MAIN(TestPictureCheck)
#include "test_picture_check.moc"
