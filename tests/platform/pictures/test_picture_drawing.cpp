/*
 * Checks that installing pictures::drawPicturesAsTheyAre on a QTextDocument changes nothing on
 * screen. The resource is drawn once with the handler and once without, and the two results must
 * match pixel for pixel. The rows vary the image format, the shown size, a single given side, a
 * pixmap and a missing resource. drawn() builds a document holding the picture between two words,
 * lays it out against a 400 x 300 image and paints it there.
 */
#include "platform/pictures/PictureDrawing.h"
#include "support/pictures/TestPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// A translucent ellipse on a transparent background, so both blending and empty pixels are drawn.
QImage transparent(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(200, 40, 90, 150));
    painter.drawEllipse(QRectF(1, 1, width - 2, height - 2));
    return image;
}

// The first screen of a document that holds `resource` between two words, shown at `shown`, or with `only` one
// side given, or none; laid out and drawn as the editor does it, with or without our handler.
QImage drawn(const QVariant& resource, const QSizeF& shown, bool ours, const QSizeF& only)
{
    QImage screen(400, 300, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    QTextDocument document;
    // Layout uses the screen image as its paint device, so sizes are resolved for the image that
    // is painted.
    document.documentLayout()->setPaintDevice(&screen);
    if (ours)
        pictures::drawPicturesAsTheyAre(document);
    if (resource.isValid())
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:1")), resource);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("picture:1"));
    // Both sides of shown take precedence, then a width alone, then a height alone; with none
    // given the picture keeps its own size.
    if (!shown.isEmpty()) {
        picture.setWidth(shown.width());
        picture.setHeight(shown.height());
    } else if (only.width() > 0) {
        picture.setWidth(only.width());
    } else if (only.height() > 0) {
        picture.setHeight(only.height());
    }
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before "));
    cursor.insertImage(picture);
    cursor.insertText(QStringLiteral(" after"));
    QPainter painter(&screen);
    document.drawContents(&painter, QRectF(0, 0, screen.width(), screen.height()));
    return screen;
}

} // namespace

// Pictures in the editor's document are drawn as Qt draws them, from their pixels as they are.
class TestPictureDrawing final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesLookAsQtDrawsThem_data()
    {
        QTest::addColumn<QVariant>("resource");
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<QSizeF>("only"); // a side given alone
        const QImage photo = photoLikePicture(300, 200);
        const QSizeF half(150, 100);
        QTest::newRow("the screen's own form") << QVariant(photo) << half << QSizeF();
        QTest::newRow("grey") << QVariant(photo.convertToFormat(QImage::Format_Grayscale8)) << half << QSizeF();
        QTest::newRow("an alpha channel, opaque")
            << QVariant(photo.convertToFormat(QImage::Format_ARGB32)) << half << QSizeF();
        QTest::newRow("transparency") << QVariant(transparent(120, 80, QImage::Format_ARGB32)) << QSizeF(120, 80)
                                      << QSizeF();
        QTest::newRow("three bytes a pixel")
            << QVariant(photo.convertToFormat(QImage::Format_RGB888)) << QSizeF(300, 200) << QSizeF();
        QTest::newRow("black and white") << QVariant(photo.convertToFormat(QImage::Format_Mono)) << QSizeF(75, 50)
                                         << QSizeF();
        // An empty shown and only, so the picture is laid out at its own 90 x 60 pixels.
        QTest::newRow("no size of its own") << QVariant(photo.copy(0, 0, 90, 60)) << QSizeF() << QSizeF();
        QTest::newRow("a width alone") << QVariant(photo) << QSizeF() << QSizeF(120, 0);
        QTest::newRow("a height alone") << QVariant(photo) << QSizeF() << QSizeF(0, 50);
        QTest::newRow("a pixmap") << QVariant(QPixmap::fromImage(photo)) << half << QSizeF();
        QTest::newRow("missing") << QVariant() << half << QSizeF();
    }

    void picturesLookAsQtDrawsThem()
    {
        QFETCH(QVariant, resource);
        QFETCH(QSizeF, shown);
        QFETCH(QSizeF, only);
        const QImage ours = drawn(resource, shown, true, only);
        // Two renderings of the same document must give identical images.
        QCOMPARE(ours, drawn(resource, shown, false, only));
        // Something was drawn: not a blank screen with two words.
        QVERIFY(ours != drawn(QVariant(), shown, true, only) || !resource.isValid());
    }
};

QTEST_MAIN(TestPictureDrawing)
#include "test_picture_drawing.moc"
