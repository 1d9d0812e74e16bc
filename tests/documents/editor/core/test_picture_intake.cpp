#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PictureIntake.h"
#include "platform/rtf/TextCopy.h"
#include "support/PeakMemory.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/OfferedElsewhere.h"
#include "support/pictures/TestPictures.h"

#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfWriter.h"

#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <memory>

using namespace documents;
using pictures::EncodedPicture;

namespace {

QImage filled(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(QColor(30, 120, 200));
    return image;
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

using Intake = std::function<IntakeResult(const PictureIntake&)>;

} // namespace

Q_DECLARE_METATYPE(Intake)

// What the editor takes in is what a stored body reads back.
class TestPictureIntake final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesThatFitComeInAsTheyAre_data()
    {
        QTest::addColumn<Intake>("intake");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ownBytes");
        const QImage photo = photoLikePicture(600, 400);
        QImage screenshot(64, 48, QImage::Format_ARGB32);
        screenshot.fill(QColor(10, 20, 30, 128));
        QTest::newRow("pasted pixels") << Intake([=](const PictureIntake& in) { return in.fromImage(screenshot); })
                                       << int(EncodedPicture::Png) << false;
        const QByteArray jpeg = encodedPicture(photo, "jpeg");
        QTest::newRow("a JPEG photo keeps its bytes")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(jpeg); }) << int(EncodedPicture::Jpeg) << true;
        const QByteArray png = encodedPicture(photo, "png");
        QTest::newRow("a PNG keeps its bytes")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(png); }) << int(EncodedPicture::Png) << true;
        const QByteArray bmp = encodedPicture(photo, "bmp");
        QTest::newRow("a bitmap is stored as PNG")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(bmp); }) << int(EncodedPicture::Png) << false;
        QImage deep(40, 30, QImage::Format_RGBA64);
        deep.fill(QColor(200, 100, 50));
        const QByteArray deepPng = encodedPicture(deep, "png");
        QTest::newRow("sixteen bits a channel keep eight")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(deepPng); }) << int(EncodedPicture::Png)
            << false;
        const auto offered = std::make_shared<QMimeData>();
        offered->setImageData(screenshot);
        offered->setData(QStringLiteral("image/jpeg"), jpeg);
        QTest::newRow("the clipboard's own JPEG")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*offered); }) << int(EncodedPicture::Jpeg)
            << true;
        const auto damaged = std::make_shared<QMimeData>();
        damaged->setImageData(screenshot);
        damaged->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n broken", 16));
        QTest::newRow("the clipboard's pixels past damaged bytes")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*damaged); }) << int(EncodedPicture::Png)
            << false;
    }

    void picturesThatFitComeInAsTheyAre()
    {
        QFETCH(Intake, intake);
        QFETCH(int, kind);
        QFETCH(bool, ownBytes);
        QTextDocument document;
        const IntakeResult taken = intake(PictureIntake(document));
        QVERIFY2(taken.ok(), qPrintable(taken.errorText()));
        QVERIFY(!taken->reduced());
        QCOMPARE(int(taken->encoded.kind), kind);
        QVERIFY(taken->image.depth() <= 32);
        if (!ownBytes)
            QVERIFY(samePixels(QImage::fromData(taken->encoded.bytes), taken->image));

        QTextCursor(&document).insertImage(addPicture(document, *taken));
        const QByteArray written = rtf::RtfWriter::toRtf(document);
        QVERIFY(written.contains(kind == EncodedPicture::Jpeg ? "\\jpegblip" : "\\pngblip"));
        QVERIFY(written.contains(taken->encoded.bytes.toHex().left(128)));
        const QList<QImage> read = picturesReadBack(rtf::RtfWriter::write(document));
        QCOMPARE(read.size(), 1);
        QVERIFY(samePixels(read.first(), taken->image));
    }

    // A picture past what one picture of a body may be is made smaller, keeping its shape.
    void largerPicturesAreMadeSmaller_data()
    {
        QTest::addColumn<Intake>("intake");
        QTest::addColumn<QSize>("original");
        QTest::addColumn<int>("kind");
        const QSize wide(20000, 30);
        QTest::newRow("wider than a picture may be")
            << Intake([=](const PictureIntake& in) { return in.fromImage(filled(wide.width(), wide.height())); })
            << wide << int(EncodedPicture::Png);
        const QSize many(8200, 6200);
        QTest::newRow("more pixels than a picture may have") << Intake([=](const PictureIntake& in) {
            return in.fromImage(filled(many.width(), many.height(), QImage::Format_Grayscale8));
        }) << many << int(EncodedPicture::Png);
        const QByteArray jpeg = encodedPicture(filled(many.width(), many.height(), QImage::Format_Grayscale8), "jpeg");
        QTest::newRow("a JPEG made smaller stays JPEG")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(jpeg); }) << many << int(EncodedPicture::Jpeg);
    }

    void largerPicturesAreMadeSmaller()
    {
        QFETCH(Intake, intake);
        QFETCH(QSize, original);
        QFETCH(int, kind);
        QTextDocument document;
        const IntakeResult taken = intake(PictureIntake(document));
        QVERIFY2(taken.ok(), qPrintable(taken.errorText()));
        QVERIFY(taken->reduced());
        QCOMPARE(taken->original, original);
        const QSize size = taken->image.size();
        QVERIFY(size.width() <= pictures::limits::MaxPictureSide && size.height() <= pictures::limits::MaxPictureSide);
        QVERIFY(qint64(size.width()) * size.height() <= pictures::limits::MaxPicturePixels);
        // As large as the limits allow, in the same shape.
        QVERIFY(size.width() >= original.width() / 2);
        QVERIFY(qAbs(double(size.width()) / size.height() - double(original.width()) / original.height()) <
                double(original.width()) / original.height() * 0.05);
        QCOMPARE(int(taken->encoded.kind), kind);

        QTextCursor(&document).insertImage(addPicture(document, *taken));
        const QList<QImage> read = picturesReadBack(rtf::RtfWriter::write(document));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().size(), size);
    }

    // The pictures of one body share a budget of memory: a picture gets what the others leave of it.
    void theDocumentsPicturesShareItsRoom()
    {
        QTextDocument document;
        // Counted at four bytes a pixel, though as grey it reads back at one.
        const QImage large = filled(8192, 6144, QImage::Format_Grayscale8);
        const QTextImageFormat shown = addPicture(document, large);
        QTextCursor cursor(&document);
        cursor.insertImage(shown);
        cursor.insertImage(shown);
        const qint64 room = pictures::limits::MaxDocumentPictureBytes - PictureIntake::pictureMemory(document);
        QCOMPARE(room, pictures::limits::MaxDocumentPictureBytes - 2 * 4 * 8192LL * 6144);

        const IntakeResult fitting = PictureIntake(document).fromImage(filled(4000, 3000));
        QVERIFY(fitting.ok() && !fitting->reduced());
        const IntakeResult squeezed = PictureIntake(document).fromImage(filled(8000, 6000));
        QVERIFY(squeezed.ok() && squeezed->reduced());
        QVERIFY(4LL * squeezed->image.width() * squeezed->image.height() <= room);
        cursor.insertImage(addPicture(document, *squeezed));
        QCOMPARE(picturesReadBack(rtf::RtfWriter::write(document)).size(), 3);

        cursor.insertImage(shown);
        const IntakeResult none = PictureIntake(document).fromImage(filled(10, 10));
        QCOMPARE(none.kind(), IntakeError::NoRoom);
    }

    // Whether a picture was made smaller for the limits of one picture or for the room the document's other
    // pictures left: the person is told which.
    void aPictureMadeSmallerSaysWhy_data()
    {
        QTest::addColumn<int>("photosBefore");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("forRoom");
        QTest::newRow("the fifth photo fits") << 4 << QSize(6000, 4000) << false << false;
        QTest::newRow("the sixth photo is within the limits") << 5 << QSize(6000, 4000) << true << true;
        QTest::newRow("past the limits, with room enough") << 0 << QSize(20000, 30) << true << false;
        QTest::newRow("past the limits and the room") << 5 << QSize(20000, 2000) << true << true;
    }

    void aPictureMadeSmallerSaysWhy()
    {
        QFETCH(int, photosBefore);
        QFETCH(QSize, size);
        QFETCH(bool, reduced);
        QFETCH(bool, forRoom);
        QTextDocument document;
        // One bit a pixel, but counted at four as every picture is.
        const QTextImageFormat photo = addPicture(document, filled(6000, 4000, QImage::Format_Mono));
        QTextCursor cursor(&document);
        for (int i = 0; i < photosBefore; ++i)
            cursor.insertImage(photo);
        const IntakeResult taken =
            PictureIntake(document).fromImage(filled(size.width(), size.height(), QImage::Format_Mono));
        QVERIFY2(taken.ok(), qPrintable(taken.errorText()));
        QCOMPARE(taken->reduced(), reduced);
        QCOMPARE(taken->forRoom, forRoom);
    }

    // A picture copied into another document, as a paste or an import does, keeps the bytes it is stored in.
    void copiesKeepTheStoredForm()
    {
        QTextDocument source;
        const IntakeResult taken = PictureIntake(source).fromBytes(encodedPicture(photoLikePicture(300, 200), "jpeg"));
        QVERIFY(taken.ok());
        QTextCursor(&source).insertImage(addPicture(source, *taken));
        const QByteArray stored = taken->encoded.bytes.toHex().left(128);

        QTextDocument copied;
        QTextCursor at(&copied);
        rtf::copyText(source, 0, source.characterCount() - 1, at);
        QTextDocument inserted;
        QTextCursor into(&inserted);
        insertDocument(into, source);
        for (const QTextDocument* document : {&copied, &inserted}) {
            const QByteArray written = rtf::RtfWriter::toRtf(*document);
            QVERIFY(written.contains("{\\pict\\jpegblip"));
            QVERIFY(written.contains(stored));
        }
    }

    // A picture whose parts claim more than it holds, or that would take more memory to decode than a picture
    // may, is refused before a decoder believes it, from a file or from another program.
    void picturesClaimingMoreThanTheyHoldAreRefused_data()
    {
        QTest::addColumn<Intake>("intake");
        const QByteArray claiming = forged::greyPixelPng({forged::textClaimingTwoGigabytes()});
        QTest::newRow("a PNG whose note claims 2 GB")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(claiming); });
        const QByteArray noted = forged::greyPixelPng(QByteArrayList(100, forged::packedNote("Comment", 7 << 20)));
        QTest::newRow("a PNG whose notes unpack to 700 MB")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(noted); });
        const QByteArray icon = forged::iconHolding({claiming});
        QTest::newRow("an icon holding such a PNG")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(icon); });
        // Made smaller as it is read, its coefficients would still take over a gigabyte.
        const QByteArray huge = forged::manyScanJpeg(24000, 24000, 1);
        QTest::newRow("a progressive JPEG of 24000 x 24000")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(huge); });
        const auto offered = std::make_shared<OfferedElsewhere>(QStringLiteral("image/png"), claiming);
        QTest::newRow("another program's PNG whose note claims 2 GB")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*offered); });
    }

    void picturesClaimingMoreThanTheyHoldAreRefused()
    {
        QFETCH(Intake, intake);
        QTextDocument document;
        const PeakMemory peak;
        QVERIFY(peak.started());
        const IntakeResult taken = intake(PictureIntake(document));
        QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
        QVERIFY(!taken.ok());
        QCOMPARE(taken.kind(), IntakeError::Unreadable);
    }

    void whatIsNoPictureIsRefused_data()
    {
        QTest::addColumn<Intake>("intake");
        QTest::newRow("no pixels") << Intake([](const PictureIntake& in) { return in.fromImage(QImage()); });
        QTest::newRow("not a picture") << Intake([](const PictureIntake& in) { return in.fromBytes("plain text"); });
        QTest::newRow("a damaged PNG") << Intake([](const PictureIntake& in) {
            return in.fromBytes(encodedPicture(photoLikePicture(64, 64), "png").left(300));
        });
    }

    void whatIsNoPictureIsRefused()
    {
        QFETCH(Intake, intake);
        QTextDocument document;
        const IntakeResult taken = intake(PictureIntake(document));
        QVERIFY(!taken.ok());
        QCOMPARE(taken.kind(), IntakeError::Unreadable);
    }
};

QTEST_MAIN(TestPictureIntake)
#include "test_picture_intake.moc"
