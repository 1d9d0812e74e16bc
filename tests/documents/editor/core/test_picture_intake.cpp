/*
 * Data-driven Qt tests check how PictureIntake turns pasted pixels, file bytes and clipboard
 * offers into stored pictures, and what a stored body reads back afterwards. Each `_data` method
 * builds rows whose Intake callable picks one entry point: fromImage, fromBytes or fromMimeData.
 * The matching test runs that callable against a PictureIntake over a fresh or pre-filled
 * QTextDocument and checks the IntakeResult: whether it succeeded, whether and why the picture was
 * reduced, its encoded kind, its original size and its error kind. Taken pictures are inserted
 * with addPicture, written as RTF and read back, so the stored form is checked as well as the
 * in-memory image. Memory tests first fill the document, because the room a new picture gets is
 * the document budget less pictureMemory of what is already there.
 */
#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PictureIntake.h"
#include "platform/rtf/TextCopy.h"
#include "support/PeakMemory.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/OfferedElsewhere.h"
#include "support/pictures/PhonePhotos.h"
#include "support/pictures/TestPictures.h"

#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <memory>

using namespace documents;
using pictures::EncodedPicture;

namespace {

// Gives a picture of one colour, (30, 120, 200), in the requested format, so a test can compare
// any pixel against a single expected colour.
QImage filled(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(QColor(30, 120, 200));
    return image;
}

// Converts both pictures to ARGB32 before comparing, so only sizes and pixel values decide the
// result and a difference in storage format alone does not.
bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

using Intake = std::function<IntakeResult(const PictureIntake&)>;

} // namespace

// Registers the callable with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry it as a column value.
Q_DECLARE_METATYPE(Intake)

// What the editor takes in is what a stored body reads back.
class TestPictureIntake final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row supplies a callable, the encoded kind expected and whether the picture's own bytes
    // must be kept rather than re-encoded.
    void picturesThatFitComeInAsTheyAre_data()
    {
        QTest::addColumn<Intake>("intake");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ownBytes");
        // The lambdas below capture by value, so each row keeps its own copy of the picture or
        // bytes after this method returns.
        const QImage photo = photoLikePicture(600, 400);
        QImage screenshot(64, 48, QImage::Format_ARGB32);
        screenshot.fill(QColor(10, 20, 30, 128));
        QTest::newRow("pasted pixels") << Intake([=](const PictureIntake& in) { return in.fromImage(screenshot); })
                                       << int(EncodedPicture::Png) << false;
        // The same 600 x 400 photo is encoded as JPEG, PNG and BMP: only JPEG and PNG are expected
        // to keep their bytes, while the bitmap is re-encoded as PNG.
        const QByteArray jpeg = encodedPicture(photo, "jpeg");
        QTest::newRow("a JPEG photo keeps its bytes")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(jpeg); }) << int(EncodedPicture::Jpeg) << true;
        const QByteArray png = encodedPicture(photo, "png");
        QTest::newRow("a PNG keeps its bytes")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(png); }) << int(EncodedPicture::Png) << true;
        const QByteArray bmp = encodedPicture(photo, "bmp");
        QTest::newRow("a bitmap is stored as PNG")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(bmp); }) << int(EncodedPicture::Png) << false;
        // A 16-bit-per-channel picture is expected back as a PNG of new bytes, and the test then
        // requires a depth of at most 32.
        QImage deep(40, 30, QImage::Format_RGBA64);
        deep.fill(QColor(200, 100, 50));
        const QByteArray deepPng = encodedPicture(deep, "png");
        QTest::newRow("sixteen bits a channel keep eight")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(deepPng); }) << int(EncodedPicture::Png)
            << false;
        // Heights the bands of the PNG writer do not divide evenly.
        for (const QSize size : {QSize(1500, 1101), QSize(3000, 2001)}) {
            const QImage uneven = photoLikePicture(size.width(), size.height());
            QTest::newRow(qPrintable(QStringLiteral("pasted pixels of %1 x %2").arg(size.width()).arg(size.height())))
                << Intake([=](const PictureIntake& in) { return in.fromImage(uneven); }) << int(EncodedPicture::Png)
                << false;
        }
        // Eight-bit pixels of black, white and colours are expected back with colour, since the
        // test requires that the taken image is not grayscale.
        const QImage mixed = blackWhiteAndColours(120, 90);
        QTest::newRow("pasted 8-bit pixels of black, white and colours")
            << Intake([=](const PictureIntake& in) { return in.fromImage(mixed); }) << int(EncodedPicture::Png)
            << false;
        const QByteArray mixedBitmap = encodedPicture(mixed, "bmp");
        QTest::newRow("an 8-bit bitmap of black, white and colours")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(mixedBitmap); }) << int(EncodedPicture::Png)
            << false;
        // QMimeData is a QObject and cannot be copied, so it is held by a shared pointer that each
        // copy of the lambda shares.
        const auto offered = std::make_shared<QMimeData>();
        offered->setImageData(screenshot);
        // Pixels and a JPEG are offered together; the row expects the JPEG with its own bytes, so
        // the encoded offer wins over the pixels.
        offered->setData(QStringLiteral("image/jpeg"), jpeg);
        QTest::newRow("the clipboard's own JPEG")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*offered); }) << int(EncodedPicture::Jpeg)
            << true;
        // Here the encoded offer is damaged, so the row expects a PNG made from the offered pixels
        // instead of the offered bytes.
        const auto damaged = std::make_shared<QMimeData>();
        damaged->setImageData(screenshot);
        damaged->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n broken", 16));
        QTest::newRow("the clipboard's pixels past damaged bytes")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*damaged); }) << int(EncodedPicture::Png)
            << false;
    }

    // Every picture in these rows fits the limits, so none may be reduced, and each must survive a
    // write and a read of the stored body unchanged.
    void picturesThatFitComeInAsTheyAre()
    {
        QFETCH(Intake, intake);
        QFETCH(int, kind);
        QFETCH(bool, ownBytes);
        QTextDocument document;
        // The PictureIntake is built over the same document that the picture is later inserted
        // into.
        const IntakeResult taken = intake(PictureIntake(document));
        QVERIFY2(taken.ok(), qPrintable(taken.errorText()));
        QVERIFY(!taken->reduced());
        QCOMPARE(int(taken->encoded.kind), kind);
        // Deeper images would be wider than 32 bits a pixel and grey ones would have lost colour;
        // both are refused here whatever the source was.
        QVERIFY(taken->image.depth() <= 32);
        QCOMPARE(taken->image.isGrayscale(), false);
        // A re-encoded picture must decode to exactly the pixels held in memory; kept original
        // bytes are checked against the RTF output instead.
        if (!ownBytes)
            QVERIFY(samePixels(QImage::fromData(taken->encoded.bytes), taken->image));

        QTextCursor(&document).insertImage(addPicture(document, *taken));
        const QByteArray written = rtf::RtfWriter::toRtf(document);
        // The first 128 hex digits are the first 64 stored bytes, which shows the written body
        // holds the encoded bytes themselves and not a fresh encoding.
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
        QTest::addColumn<QColor>("colour"); // what the picture is filled with
        // The expected colours are taken from one-pixel pictures, so the grey one is whatever
        // Grayscale8 makes of the fill colour rather than a hand-written value.
        const QColor blue = filled(1, 1).pixelColor(0, 0);
        const QColor grey = filled(1, 1, QImage::Format_Grayscale8).pixelColor(0, 0);
        // 20000 x 30 is reduced for its width alone; 8200 x 6200, 50,840,000 pixels, is reduced
        // for its count of pixels.
        const QSize wide(20000, 30);
        QTest::newRow("wider than a picture may be")
            << Intake([=](const PictureIntake& in) { return in.fromImage(filled(wide.width(), wide.height())); })
            << wide << int(EncodedPicture::Png) << blue;
        const QSize many(8200, 6200);
        QTest::newRow("more pixels than a picture may have") << Intake([=](const PictureIntake& in) {
            return in.fromImage(filled(many.width(), many.height(), QImage::Format_Grayscale8));
        }) << many << int(EncodedPicture::Png) << grey;
        // The grey JPEG is expected to be reduced and still stored as JPEG, with the same grey in
        // its middle.
        const QByteArray jpeg = encodedPicture(filled(many.width(), many.height(), QImage::Format_Grayscale8), "jpeg");
        QTest::newRow("a JPEG made smaller stays JPEG")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(jpeg); }) << many << int(EncodedPicture::Jpeg)
            << grey;
        // Read smaller row by row: each decoder's rows come in an order of channels of their own.
        const QByteArray colourJpeg = encodedPicture(filled(wide.width(), 40), "jpeg");
        QTest::newRow("a coloured JPEG made smaller")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(colourJpeg); }) << QSize(wide.width(), 40)
            << int(EncodedPicture::Jpeg) << blue;
        // The alpha of 128 must survive reduction, since the test compares alpha as well as
        // colour.
        const QColor halfClear(200, 100, 50, 128);
        QImage clear(wide, QImage::Format_ARGB32);
        clear.fill(halfClear);
        const QByteArray clearPng = encodedPicture(clear, "png");
        QTest::newRow("a half-transparent PNG made smaller")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(clearPng); }) << wide
            << int(EncodedPicture::Png) << halfClear;
    }

    // Reduction must stay inside both per-picture limits, keep at least half the original width,
    // and keep the shape within 5%.
    void largerPicturesAreMadeSmaller()
    {
        QFETCH(Intake, intake);
        QFETCH(QSize, original);
        QFETCH(int, kind);
        QFETCH(QColor, colour);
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
        // For 20000 x 30 the ratio is about 666.7, so the reduced ratio must lie within about 33.3
        // of it.
        QVERIFY(qAbs(double(size.width()) / size.height() - double(original.width()) / original.height()) <
                double(original.width()) / original.height() * 0.05);
        QCOMPARE(int(taken->encoded.kind), kind);
        // A JPEG's colours come back within a few steps.
        const QColor shown = taken->image.pixelColor(size.width() / 2, size.height() / 2);
        const auto near = [](int a, int b) { return qAbs(a - b) <= 6; };
        QVERIFY2(
            near(shown.red(), colour.red()) && near(shown.green(), colour.green()) &&
                near(shown.blue(), colour.blue()) && near(shown.alpha(), colour.alpha()),
            qPrintable(QStringLiteral("%1 for %2").arg(shown.name(QColor::HexArgb), colour.name(QColor::HexArgb))));

        QTextCursor(&document).insertImage(addPicture(document, *taken));
        const QList<QImage> read = picturesReadBack(rtf::RtfWriter::write(document));
        QCOMPARE(read.size(), 1);
        // The body read back must hold the reduced size, which shows the smaller picture is what
        // was stored.
        QCOMPARE(read.first().size(), size);
    }

    // A phone's photo stands upright, its own bytes kept; made smaller, it is stored as a JPEG of its upright
    // pixels, which no tag turns again.
    void phonePhotosStandUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<bool>("reduced");
        // Each tag value gives two rows: a 64 x 96 photo that fits, and a 32 x 17000 one taller
        // than a picture may be, which must come in reduced.
        for (const int orientation : {1, 2, 3, 5, 6, 7, 8}) {
            QTest::newRow(qPrintable(QStringLiteral("tagged %1").arg(orientation)))
                << orientation << QSize(64, 96) << false;
            QTest::newRow(qPrintable(QStringLiteral("tagged %1, taller than a picture may be").arg(orientation)))
                << orientation << QSize(32, 17000) << true;
        }
    }

    // The photo is built from upright pixels and then tagged, so the taken image must match those
    // pixels at whatever size it was given.
    void phonePhotosStandUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, upright);
        QFETCH(bool, reduced);
        const QImage pixels = phone::quarters(upright);
        const QByteArray jpeg = phone::photo(pixels, orientation);
        QTextDocument document;
        const IntakeResult taken = PictureIntake(document).fromBytes(jpeg);
        QVERIFY2(taken.ok(), qPrintable(taken.errorText()));
        QCOMPARE(taken->original, upright);
        QCOMPARE(taken->reduced(), reduced);
        // The upright pixels are scaled to the taken size first, so the same comparison covers
        // both the reduced and the unreduced rows.
        QVERIFY(phone::sameQuarters(taken->image, pixels.scaled(taken->image.size())));
        QCOMPARE(int(taken->encoded.kind), int(EncodedPicture::Jpeg));
        if (reduced) {
            // Orientation 1 in the stored bytes means no reader turns the already upright pixels a
            // second time.
            QCOMPARE(pictures::PhotoOrientation::of(taken->encoded.bytes), 1);
            QVERIFY(phone::sameQuarters(QImage::fromData(taken->encoded.bytes), taken->image));
        } else {
            // A photo that fits keeps its exact bytes, its tag included.
            QCOMPARE(taken->encoded.bytes, jpeg);
        }
        QTextCursor(&document).insertImage(addPicture(document, *taken));
        const QList<QImage> read = picturesReadBack(rtf::RtfWriter::write(document));
        QCOMPARE(read.size(), 1);
        QVERIFY(phone::sameQuarters(read.first(), taken->image));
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

        // 4000 x 3000 counts 48,000,000 bytes and fits in the room left, while 8000 x 6000 counts
        // 192,000,000 bytes and must come in reduced to fit.
        const IntakeResult fitting = PictureIntake(document).fromImage(filled(4000, 3000));
        QVERIFY(fitting.ok() && !fitting->reduced());
        const IntakeResult squeezed = PictureIntake(document).fromImage(filled(8000, 6000));
        QVERIFY(squeezed.ok() && squeezed->reduced());
        // The reduced picture, counted at four bytes a pixel, must fit in what the two earlier
        // places left.
        QVERIFY(4LL * squeezed->image.width() * squeezed->image.height() <= room);
        cursor.insertImage(addPicture(document, *squeezed));
        // Three insertions give three pictures read back, so the reduced picture is stored along
        // with the two places of the first.
        QCOMPARE(picturesReadBack(rtf::RtfWriter::write(document)).size(), 3);

        // One more place of the large picture leaves no room, so even a 10 x 10 picture is refused
        // as NoRoom rather than reduced.
        cursor.insertImage(shown);
        const IntakeResult none = PictureIntake(document).fromImage(filled(10, 10));
        QCOMPARE(none.kind(), IntakeError::NoRoom);
    }

    // A picture shown in many places is held once: its pixels count once, and each further place the bytes it adds
    // to the stored body. Pasted into another body, it is still one picture.
    void aPictureInManyPlacesTakesTheRoomOfOne()
    {
        const QByteArray png = encodedPicture(photoLikePicture(200, 150), "png");
        QTextDocument read;
        // The body read here shows one PNG in 50 places.
        QVERIFY(rtf::RtfReader::read(bodyOf("pngblip", png, 50), read));
        // The first place counts 200 * 150 * 4 = 120,000 bytes of pixels; each of the other 49
        // places adds only the PNG's encoded size.
        const qint64 one = 200 * 150 * 4 + 49 * png.size();
        QCOMPARE(PictureIntake::pictureMemory(read), one);
        QTextDocument target;
        QTextCursor at(&target);
        at.insertText(QStringLiteral("before "));
        insertDocument(at, read);
        const QStringList names = pictureNames(target);
        QCOMPARE(names.size(), 50);
        // All 50 places must share one resource name after insertDocument, which keeps the count
        // the same in the target.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 1);
        QCOMPARE(PictureIntake::pictureMemory(target), one);
    }

    // Whether a picture was made smaller for the limits of one picture or for the room the document's other
    // pictures left: the person is told which.
    void aPictureMadeSmallerSaysWhy_data()
    {
        QTest::addColumn<int>("photosBefore");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("forRoom");
        // Each 6000 x 4000 photo counts 96,000,000 bytes: four earlier photos plus the new one,
        // 480,000,000 bytes, fit, while five plus the new one, 576,000,000 bytes, force a
        // reduction for room.
        QTest::newRow("the fifth photo fits") << 4 << QSize(6000, 4000) << false << false;
        QTest::newRow("the sixth photo is within the limits") << 5 << QSize(6000, 4000) << true << true;
        // 20000 x 30 breaks a per-picture limit in an empty document, so it is reduced but not for
        // room; with five photos present, 20000 x 2000 is reduced and charged to room.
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
        // forRoom tells a room reduction apart from a limit reduction, so the person can be told
        // which one happened.
        QCOMPARE(taken->forRoom, forRoom);
    }

    // A picture the room left would make a smudge of is refused for want of room, as when none is left: a nearly full
    // body made photos of 72 x 48, 10 x 6 and a single pixel. One that fits as it is comes in.
    void aPictureLeftTooLittleRoomIsRefused_data()
    {
        QTest::addColumn<Intake>("intake");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("taken");
        const auto fromImage = [](QSize size) {
            return Intake([=](const PictureIntake& in) {
                return in.fromImage(filled(size.width(), size.height(), QImage::Format_Mono));
            });
        };
        // One JPEG that claims 6000 x 4000 and one real 6000 x 4000 PNG join the raw pixels, so
        // each kind of input meets the same room rule.
        const QByteArray photo = forged::claimingJpeg(6000, 4000, 3);
        const Intake fromJpeg = [=](const PictureIntake& in) { return in.fromBytes(photo); };
        const QByteArray png = encodedPicture(filled(6000, 4000, QImage::Format_Mono), "png");
        const Intake fromPng = [=](const PictureIntake& in) { return in.fromBytes(png); };
        // Room for 8,192 pixels: a photo of 110 x 73.
        const qint64 little = 4 * 8192;
        // Room for 81,920 pixels: a photo of 350 x 233.
        const qint64 more = 4 * 81920;
        QTest::newRow("pixels of a photo, little room") << fromImage(QSize(6000, 4000)) << little << false;
        QTest::newRow("a JPEG photo, little room") << fromJpeg << little << false;
        QTest::newRow("a PNG, little room") << fromPng << little << false;
        // 200 x 150 is 30,000 pixels, more than the 8,192 the little room holds, so it would be
        // reduced and is refused; a 32 x 32 icon, 1,024 pixels, fits as it is and is taken.
        QTest::newRow("a small picture that would be halved") << fromImage(QSize(200, 150)) << little << false;
        QTest::newRow("pixels of a photo, more room") << fromImage(QSize(6000, 4000)) << more << true;
        QTest::newRow("a JPEG photo, more room") << fromJpeg << more << true;
        QTest::newRow("an icon that fits as it is") << fromImage(QSize(32, 32)) << little << true;
    }

    // The document is pre-filled so that exactly `room` bytes remain, and the intake is then
    // either refused as NoRoom or taken within that room.
    void aPictureLeftTooLittleRoomIsRefused()
    {
        QFETCH(Intake, intake);
        QFETCH(qint64, room);
        QFETCH(bool, taken);
        // Two pictures of one bit a pixel, counted at four as every picture is, take all but `room`.
        QTextDocument document;
        // The second picture's 4 * 8192 * lines bytes make up half the budget less `room`, so the
        // check below holds only while the first picture's 4 * 8192 * 8192 = 268,435,456 bytes are
        // the other half.
        const int lines = int((pictures::limits::MaxDocumentPictureBytes / 2 - room) / (4 * 8192));
        QTextCursor cursor(&document);
        cursor.insertImage(addPicture(document, filled(8192, 8192, QImage::Format_Mono)));
        cursor.insertImage(addPicture(document, filled(8192, lines, QImage::Format_Mono)));
        QCOMPARE(pictures::limits::MaxDocumentPictureBytes - PictureIntake::pictureMemory(document), room);

        const IntakeResult result = intake(PictureIntake(document));
        QCOMPARE(result.ok(), taken);
        if (!taken) {
            QCOMPARE(result.kind(), IntakeError::NoRoom);
            return;
        }
        QVERIFY(4LL * result->image.width() * result->image.height() <= room);
        // A reduced picture must keep at least 320 * 240 = 76,800 pixels: the 81,920 pixels of the
        // larger room allow that, while the 8,192 of the little room cannot, which is why those
        // rows are refused.
        QVERIFY(result->image.width() * result->image.height() >= 320 * 240 || !result->reduced());
    }

    // A picture copied into another document, as a paste or an import does, keeps the bytes it is stored in.
    void copiesKeepTheStoredForm()
    {
        // A JPEG that fits keeps its bytes, so the stored body carries those bytes rather than a
        // new encoding.
        QTextDocument source;
        const IntakeResult taken = PictureIntake(source).fromBytes(encodedPicture(photoLikePicture(300, 200), "jpeg"));
        QVERIFY(taken.ok());
        QTextCursor(&source).insertImage(addPicture(source, *taken));
        const QByteArray stored = taken->encoded.bytes.toHex().left(128);

        QTextDocument copied;
        QTextCursor at(&copied);
        // The end is characterCount() - 1 because QTextDocument counts a closing paragraph
        // separator after the last character.
        rtf::copyText(source, 0, source.characterCount() - 1, at);
        QTextDocument inserted;
        QTextCursor into(&inserted);
        insertDocument(into, source);
        // The fragment copy and the whole-document insert must both write the JPEG blip with the
        // source's first 64 bytes.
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
        // A hundred notes of 7 << 20 = 7,340,032 bytes each unpack to about 700 MB from a file of
        // a few bytes.
        const QByteArray noted = forged::greyPixelPng(QByteArrayList(100, forged::packedNote("Comment", 7 << 20)));
        QTest::newRow("a PNG whose notes unpack to 700 MB")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(noted); });
        // The same claiming PNG, wrapped in an icon, must be refused as well.
        const QByteArray icon = forged::iconHolding({claiming});
        QTest::newRow("an icon holding such a PNG")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(icon); });
        // Made smaller as it is read, its coefficients would still take over a gigabyte.
        const QByteArray huge = forged::manyScanJpeg(24000, 24000, 1);
        QTest::newRow("a progressive JPEG of 24000 x 24000")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(huge); });
        // The same bytes come from another program's offer, so fromMimeData has to apply the same
        // refusal as fromBytes.
        const auto offered = std::make_shared<OfferedElsewhere>(QStringLiteral("image/png"), claiming);
        QTest::newRow("another program's PNG whose note claims 2 GB")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*offered); });
        // Its coefficients would take 600 MB, a grey one's a third of that.
        const QByteArray coefficients = forged::manyScanJpeg(10000, 10000, 1, 3);
        QTest::newRow("a progressive JPEG of 10000 x 10000 in three components")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(coefficients); });
        // Qt's drawing reader unpacks a compressed drawing whole before any limit, whatever it is offered as.
        const QByteArray packed = forged::gzipped(forged::drawing(64 << 20));
        QTest::newRow("a compressed drawing that unpacks to 64 MB")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(packed); });
        const auto packedDrawing = std::make_shared<QMimeData>();
        packedDrawing->setData(QStringLiteral("image/svg+xml"), packed);
        QTest::newRow("the same offered as image/svg+xml")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*packedDrawing); });
        const auto packedPng = std::make_shared<OfferedElsewhere>(QStringLiteral("image/png"), packed);
        QTest::newRow("the same offered as image/png")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*packedPng); });
        // Headers that claim huge sizes over a few bytes: Qt's readers stop where the bytes do.
        const QByteArray pixmap(
            "/* XPM */\nstatic char* p[] = {\n\"16000 16000 1 1\",\n\"a c #ff0000\",\n\"aaaa\"};\n");
        QTest::newRow("a pixmap of text claiming 16000 x 16000")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(pixmap); });
        // The headers claim 30000 x 30000 at one bit a pixel, about 112 MB, and 40000 x 40000
        // grey, 1.6 GB, over only 100 bytes of body.
        const QByteArray bits = QByteArray("P4\n30000 30000\n") + QByteArray(100, 'x');
        QTest::newRow("a bitmap of black and white claiming 30000 x 30000")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(bits); });
        const QByteArray grey = QByteArray("P5\n40000 40000\n255\n") + QByteArray(100, 'x');
        QTest::newRow("a grey map claiming 40000 x 40000")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(grey); });
        // Qt draws a GIF without a screen in the size of its picture.
        QByteArray unscreened = forged::gifWithScreen(0, 0);
        // 6 + 7 + 6 + 1 + 4 = 24 is where four bytes are overwritten, so that the picture claims
        // the size the row names while the screen stays 0 x 0.
        unscreened.replace(6 + 7 + 6 + 1 + 4, 4, QByteArray("\xF8\x2A\xF8\x2A", 4));
        QTest::newRow("a GIF without a screen whose picture claims 11000 x 11000")
            << Intake([=](const PictureIntake& in) { return in.fromBytes(unscreened); });
        // The platform decodes the first picture format it can read by its content, whatever its name.
        const QByteArray scans = forged::manyScanJpeg(512, 384, 2000);
        // The same 2000-scan JPEG is offered under a JPEG-like name and under a bitmap name, and
        // each offer must be refused.
        for (const QString& name : {QStringLiteral("image/jpg"), QStringLiteral("image/bmp")}) {
            const auto misnamed = std::make_shared<OfferedElsewhere>(name, scans);
            QTest::newRow(qPrintable(QStringLiteral("another program's JPEG of 2000 scans as %1").arg(name)))
                << Intake([=](const PictureIntake& in) { return in.fromMimeData(*misnamed); });
        }
    }

    // Each forged input must be refused as Unreadable while peak memory grows by less than 64 MB
    // during the intake.
    void picturesClaimingMoreThanTheyHoldAreRefused()
    {
        QFETCH(Intake, intake);
        QTextDocument document;
        // Growth is measured from this point, so it covers only the intake below, and started()
        // confirms that measuring is available.
        const PeakMemory peak;
        QVERIFY(peak.started());
        const IntakeResult taken = intake(PictureIntake(document));
        QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
        QVERIFY(!taken.ok());
        QCOMPARE(taken.kind(), IntakeError::Unreadable);
    }

    // Small files that claim huge sizes are read at the size they are kept at, or refused with their size when
    // even that would take more memory than taking in a picture may.
    void claimedSizesCostTheSizeKept_data()
    {
        QTest::addColumn<Intake>("intake");
        QTest::addColumn<QSize>("claimed");
        QTest::addColumn<bool>("taken");
        // The helper wraps fromBytes so that each row supplies only the forged bytes, the size
        // they claim, and whether they should be taken.
        const auto fromBytes = [](const QByteArray& bytes) {
            return Intake([=](const PictureIntake& in) { return in.fromBytes(bytes); });
        };
        QTest::newRow("a baseline JPEG claiming 26947 x 17232")
            << fromBytes(forged::claimingJpeg(26947, 17232, 3)) << QSize(26947, 17232) << true;
        QTest::newRow("a grey JPEG claiming 65000 x 65000")
            << fromBytes(forged::claimingJpeg(65000, 65000, 1)) << QSize(65000, 65000) << true;
        QTest::newRow("a zero-filled PNG, RGBA 16384 x 8192")
            << fromBytes(forged::zeroFilledPng(16384, 8192, 6, 8)) << QSize(16384, 8192) << true;
        QTest::newRow("a zero-filled PNG, 16-bit grey 16384 x 8192")
            << fromBytes(forged::zeroFilledPng(16384, 8192, 0, 16)) << QSize(16384, 8192) << true;
        // Each of these rows is expected to be taken, reduced from the size its header claims.
        QTest::newRow("an RLE8 bitmap claiming 16384 x 8192")
            << fromBytes(forged::claimingRleBitmap(16384, 8192)) << QSize(16384, 8192) << true;
        QTest::newRow("a GIF with an 8000 x 8000 screen")
            << fromBytes(forged::gifWithScreen(8000, 8000)) << QSize(8000, 8000) << true;
        QTest::newRow("an icon of 16 x 16 holding an RGBA PNG of 11000 x 11000")
            << fromBytes(forged::iconHolding({forged::zeroFilledPng(11000, 11000, 6, 8)})) << QSize(11000, 11000)
            << true;
        // The grey map and the pasted 11000 x 11000 GIF are refused as TooLarge, each still
        // reporting the size it claimed.
        QTest::newRow("a grey map claiming 30000 x 30000")
            << fromBytes(QByteArray("P5\n30000 30000\n255\n") + QByteArray(100, 'x')) << QSize(30000, 30000) << false;
        const auto gif =
            std::make_shared<OfferedElsewhere>(QStringLiteral("image/gif"), forged::gifWithScreen(11000, 11000));
        QTest::newRow("a GIF of 11000 x 11000 pasted as image/gif")
            << Intake([=](const PictureIntake& in) { return in.fromMimeData(*gif); }) << QSize(11000, 11000) << false;
    }

    // A taken picture must keep its claimed size as original and be held at a size sizeAllowed
    // accepts; a refused one must name the claimed size.
    void claimedSizesCostTheSizeKept()
    {
        QFETCH(Intake, intake);
        QFETCH(QSize, claimed);
        QFETCH(bool, taken);
        QTextDocument document;
        const PeakMemory peak;
        QVERIFY(peak.started());
        const IntakeResult result = intake(PictureIntake(document));
#ifndef __SANITIZE_ADDRESS__ // which holds freed memory back
        // The most a picture may cost is 600 MB; the pixels kept take 192 MB at most.
        QVERIFY2(peak.growthMb() < 450, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
#endif
        QCOMPARE(result.ok(), taken);
        if (!taken) {
            QCOMPARE(result.kind(), IntakeError::TooLarge);
            // stated() gives the claimed size, so even a refusal can report how large the picture
            // claimed to be.
            QCOMPARE(result.stated(), claimed);
            return;
        }
        QCOMPARE(result->original, claimed);
        const QSize kept = result->image.size();
        // sizeAllowed is the decoder's own check of the kept size, so these rows stay tied to the
        // limits it enforces.
        QVERIFY(pictures::PictureDecoder::sizeAllowed(kept.width(), kept.height()));
        // As large as the limits of one picture allow, near enough.
        QVERIFY(qint64(kept.width()) * kept.height() >= pictures::limits::MaxPicturePixels / 2);
    }

    void whatIsNoPictureIsRefused_data()
    {
        QTest::addColumn<Intake>("intake");
        // An empty QImage, plain text and a PNG cut to its first 300 bytes must each be refused as
        // Unreadable, and none may yield an empty picture.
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

// QTEST_MAIN supplies main for the test, and since Q_OBJECT is declared in this .cpp, the moc
// output included after it must be compiled here.
QTEST_MAIN(TestPictureIntake)
#include "test_picture_intake.moc"
