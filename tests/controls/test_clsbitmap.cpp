/*
 * Exercises clsBitmap, a drawing surface kept as a QImage that hdc() exposes, through its area,
 * painting, file, blending, shape, text, screen and input helpers. Colours go in as ColourValue,
 * with red in the low byte, green in the next and blue in the third. The helpers rgb, letters,
 * filled and inkBounds turn surfaces back into QRgb values, letter strings and bounding boxes to
 * compare against. Most tests start from SetBitmap on a grey surface, so inkBounds against Grey
 * shows exactly what a call drew, and a null rectangle means nothing was drawn. SetBitmap,
 * DrawRect and DrawString take the height before the width.
 */
#include "controls/BitmapText.h"
#include "controls/clsBitmap.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QtTest>

using namespace controls;

namespace {

// The 3 x 2 picture A B C over D E F, one colour per letter; '.' is any other colour.
const QList<QRgb> LetterColours = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                   qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
// Grey and GreyValue are the same colour in the two encodings; 0x808080 reads the same in either
// byte order.
const QRgb Grey = qRgb(128, 128, 128);
const ColourValue GreyValue = 0x808080;

QImage lettersImage()
{
    // Pixel i goes to column i % 3 and row i / 3, giving A B C on top of D E F.
    QImage image(3, 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, LetterColours[i]);
    return image;
}

// The top-left `size` of the image as rows of letters joined by '/'.
QString letters(const QImage& image, QSize size)
{
    QStringList rows;
    for (int y = 0; y < size.height(); ++y) {
        QString row;
        for (int x = 0; x < size.width(); ++x) {
            // The alpha byte is forced to 0xFF, so a pixel read from a format with alpha still
            // matches the opaque table entry.
            const qsizetype index = LetterColours.indexOf(image.pixel(x, y) | 0xFF000000u);
            row += index < 0 ? QLatin1Char('.') : QChar(char16_t(u'A' + index));
        }
        rows << row;
    }
    return rows.join(QLatin1Char('/'));
}

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The smallest rectangle holding every pixel that differs from `background`.
QRect inkBounds(const QImage& image, QRgb background)
{
    // A default QRect is null, and uniting it with a rectangle yields that rectangle, so the
    // result stays null only when no pixel differs.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) != (background | 0xFF000000u))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

ColourValue buttonFace()
{
    // The active button colour of the application palette. The tests expect it for
    // ButtonFaceColour and for a new object's background.
    const QColor colour = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    return clsBitmap::FromRGB(quint8(colour.red()), quint8(colour.green()), quint8(colour.blue()));
}

QRgb rgb(ColourValue colour)
{
    // Unpacks a ColourValue with red in the low byte: FromRGB(1, 2, 3) = 0x030201 comes back as
    // qRgb(1, 2, 3).
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

// Each slot is one QtTest case; a *_data slot supplies the rows for the slot of the same name.
class TestClsBitmap final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newObjectAndArea();
    void reSizeKeepsOrStretches();
    void rasterOperations_data();
    void rasterOperations();
    void paintAndPaintFromSizes();
    void saveAndLoad();
    void picturesInAndOut();
    void flipAndTurn_data();
    void flipAndTurn();
    void winBlend_data();
    void winBlend();
    void alphaBlendPixelByPixel();
    void mergeThroughMask_data();
    void mergeThroughMask();
    void gradient();
    void gradientRefusals_data();
    void gradientRefusals();
    void colourHelpers();
    void stretchModeAndColourAdjustment();
    void rectanglesAndInvert();
    void polygonFillRule();
    void ellipse_data();
    void ellipse();
    void ellipseWithoutWidth_data();
    void ellipseWithoutWidth();
    void angleAndSlope_data();
    void angleAndSlope();
    void text();
    void snapshots();
    void windowAndCursorHelpers();
};

void TestClsBitmap::newObjectAndArea()
{
    // A new object has an empty area but already has a surface, which takes the button colour as
    // its background.
    clsBitmap bitmap;
    QCOMPARE(bitmap.Width(), 0);
    QCOMPARE(bitmap.Height(), 0);
    QVERIFY(bitmap.hdc() != nullptr);
    QCOMPARE(bitmap.BackgroundColour(), buttonFace());

    // The height comes first: 100 high by 200 wide.
    bitmap.SetBitmap(100, 200);
    QCOMPARE(bitmap.Width(), 200);
    QCOMPARE(bitmap.Height(), 100);
    QCOMPARE(bitmap.hdc()->size(), QSize(200, 100));
    QCOMPARE(bitmap.hdc()->pixel(199, 99), rgb(buttonFace()));

    // Moving the area keeps its width; SetBitmap then takes its arguments as the right and bottom edges.
    bitmap.setLeft(10);
    QCOMPARE(bitmap.Left(), 10);
    QCOMPARE(bitmap.Width(), 200);
    bitmap.SetBitmap(100, 200);
    // With Left at 10, the surface is 200 - 10 = 190 wide.
    QCOMPARE(bitmap.hdc()->size(), QSize(190, 100));
    QCOMPARE(bitmap.Width(), 190);
}

void TestClsBitmap::reSizeKeepsOrStretches()
{
    clsBitmap bitmap;
    // 200 wide by 100 high in grey; DrawRect takes top, left, height, width.
    bitmap.SetBitmap(100, 200, GreyValue);
    bitmap.DrawRect(0x0000FF, 0, 0, 50, 200);  // red top half
    bitmap.DrawRect(0xFF0000, 50, 0, 50, 200); // blue bottom half

    // The -1 keeps the width of 200 while the height grows to 150. The old rows stay, and the new
    // rows 100 to 149 come out grey.
    bitmap.ReSize(-1, 150);
    QCOMPARE(bitmap.hdc()->size(), QSize(200, 150));
    QCOMPARE(bitmap.hdc()->pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(bitmap.hdc()->pixel(10, 99), qRgb(0, 0, 255));
    QCOMPARE(bitmap.hdc()->pixel(10, 120), Grey);

    // With stretching on, the 200 x 150 picture is scaled into 100 x 50, so each band of 50 rows
    // shrinks to about 16.7.
    bitmap.ReSize(100, 50, true);
    QCOMPARE(bitmap.Width(), 100);
    QCOMPARE(bitmap.Height(), 50);
    // The whole 200 x 150 picture, shrunk: a third red, a third blue, a third grey.
    QCOMPARE(bitmap.hdc()->pixel(50, 5), qRgb(255, 0, 0));
    QCOMPARE(bitmap.hdc()->pixel(50, 25), qRgb(0, 0, 255));
    QCOMPARE(bitmap.hdc()->pixel(50, 45), Grey);
}

void TestClsBitmap::rasterOperations_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<int>("expected");
    // Source bytes 0xCC and destination bytes 0xAA: the result byte is the operation's own byte.
    QTest::newRow("SRCCOPY") << SRCCOPY << 0xCC;
    // OR: 0xCC | 0xAA = 0xEE.
    QTest::newRow("SRCPAINT") << SRCPAINT << 0xEE;
    // AND: 0xCC & 0xAA = 0x88.
    QTest::newRow("SRCAND") << SRCAND << 0x88;
    // XOR: 0xCC ^ 0xAA = 0x66.
    QTest::newRow("SRCINVERT") << SRCINVERT << 0x66;
    // Source AND NOT destination: 0xCC & 0x55 = 0x44.
    QTest::newRow("SRCERASE") << SRCERASE << 0x44;
    QTest::newRow("NOTSRCCOPY") << NOTSRCCOPY << 0x33;
    // NOT (source OR destination): ~0xEE = 0x11.
    QTest::newRow("NOTSRCERASE") << NOTSRCERASE << 0x11;
    // NOT source OR destination: 0x33 | 0xAA = 0xBB.
    QTest::newRow("MERGEPAINT") << MERGEPAINT << 0xBB;
    QTest::newRow("DSTINVERT") << DSTINVERT << 0x55;
    QTest::newRow("BLACKNESS") << BLACKNESS << 0x00;
    QTest::newRow("WHITENESS") << WHITENESS << 0xFF;
    QTest::newRow("PATCOPY needs a brush: nothing drawn") << PATCOPY << 0xAA;
}

void TestClsBitmap::rasterOperations()
{
    QFETCH(quint32, code);
    QFETCH(int, expected);
    clsBitmap bitmap;
    // A one-pixel surface in 0xCCCCCC is painted onto a one-pixel image whose channels are all
    // 0xAA.
    bitmap.SetBitmap(1, 1, 0xCCCCCC);
    QImage dest = filled(QSize(1, 1), qRgb(0xAA, 0xAA, 0xAA));
    bitmap.Paint(&dest, 0, 0, -1, -1, 0, 0, code);
    QCOMPARE(dest.pixel(0, 0), qRgb(expected, expected, expected));
}

void TestClsBitmap::paintAndPaintFromSizes()
{
    clsBitmap bitmap;
    // A 4 wide, 2 high red surface. setLeft(2) keeps that width, so the area now reaches to 6.
    bitmap.SetBitmap(2, 4, 0x0000FF);
    bitmap.setLeft(2);
    // No sizes copy AreaRight x AreaBottom: 6 x 2 from a 4 x 2 surface; the rest of the target stays.
    QImage dest = filled(QSize(8, 3), Grey);
    bitmap.Paint(&dest);
    // Only the 4 x 2 the surface holds arrives, at the target's top-left corner.
    QCOMPARE(inkBounds(dest, Grey), QRect(0, 0, 4, 2));

    clsBitmap target;
    target.SetBitmap(4, 4, GreyValue);
    const QImage source = filled(QSize(2, 2), qRgb(0, 255, 0));
    target.PaintFrom(&source, 0, 2);
    target.PaintFrom(&source, 2, 2, 0, 0, 0, 0, 2, 0);
    target.PaintFrom(nullptr);
    // None of the three calls above leaves a pixel that differs from grey.
    QCOMPARE(inkBounds(*target.hdc(), Grey), QRect());
    // A negative destination width makes both destination sizes the area's: the 2 x 2 source is
    // stretched over the whole 4 x 4 surface.
    target.PaintFrom(&source, 2, 2, 0, 0, 0, 0, -1, 1);
    QCOMPARE(inkBounds(*target.hdc(), qRgb(0, 255, 0)), QRect());
}

void TestClsBitmap::saveAndLoad()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    clsBitmap bitmap;
    bitmap.SetBitmap(2, 3, GreyValue);
    const QImage source = lettersImage();
    bitmap.PaintFrom(&source);

    // A name without an extension gets .bmp added.
    QVERIFY(bitmap.Save(folder.filePath(QStringLiteral("plain"))).ok());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("plain.bmp"))));
    // An existing .BMP extension is kept whatever its case, so no second extension is added.
    QVERIFY(bitmap.Save(folder.filePath(QStringLiteral("upper.BMP"))).ok());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("upper.BMP"))));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("upper.BMP.bmp"))));
    // A folder that does not exist gives WriteFailed.
    QCOMPARE(bitmap.Save(folder.filePath(QStringLiteral("missing/folder/x"))).kind(), BitmapError::WriteFailed);

    clsBitmap loaded;
    loaded.SetBitmap(5, 5, GreyValue);
    // A failed load reports LoadFailed and leaves the 5 x 5 surface as it was.
    const auto missing = loaded.LoadBitmap(folder.filePath(QStringLiteral("none.bmp")));
    QCOMPARE(missing.kind(), BitmapError::LoadFailed);
    QCOMPARE(loaded.Width(), 5);
    // A good load replaces the surface with the file's 3 x 2 picture.
    QVERIFY(loaded.LoadBitmap(folder.filePath(QStringLiteral("plain.bmp"))).ok());
    QCOMPARE(loaded.Width(), 3);
    QCOMPARE(loaded.Height(), 2);
    QCOMPARE(letters(*loaded.hdc(), QSize(3, 2)), QStringLiteral("ABC/DEF"));

    // An icon comes in at its own size.
    const QString iconPath = folder.filePath(QStringLiteral("small.ico"));
    QVERIFY(filled(QSize(16, 16), qRgb(0, 0, 255)).save(iconPath, "ICO"));
    QVERIFY(loaded.LoadBitmap(iconPath).ok());
    QCOMPARE(loaded.Width(), 16);
    QCOMPARE(loaded.hdc()->pixel(8, 8), qRgb(0, 0, 255));
}

void TestClsBitmap::picturesInAndOut()
{
    clsBitmap bitmap;
    // Even an object with no area hands out a non-null picture.
    QVERIFY(!bitmap.Picture().isNull());
    // setPicture takes the picture's size but keeps the button-colour background.
    bitmap.setPicture(QPixmap::fromImage(lettersImage()));
    QCOMPARE(bitmap.Width(), 3);
    QCOMPARE(bitmap.Height(), 2);
    QCOMPARE(bitmap.BackgroundColour(), buttonFace());
    QCOMPARE(letters(*bitmap.hdc(), QSize(3, 2)), QStringLiteral("ABC/DEF"));
    QCOMPARE(letters(bitmap.Picture().toImage(), QSize(3, 2)), QStringLiteral("ABC/DEF"));
    QVERIFY(!bitmap.Icon().isNull());

    // The picture handed out is a copy: drawing on goes on, and the copy keeps what it showed.
    const QPixmap before = bitmap.Picture();
    // Inversion turns red into cyan (A to E), green into magenta (B to F) and blue into yellow (C
    // to D), and the other three go back the opposite way.
    bitmap.Invert();
    QCOMPARE(letters(before.toImage(), QSize(3, 2)), QStringLiteral("ABC/DEF"));
    QCOMPARE(letters(*bitmap.hdc(), QSize(3, 2)), QStringLiteral("EFD/CAB")); // every colour inverted

    const QImage bigger = filled(QSize(6, 4), Grey);
    // SizeToBitmap takes the size of the image given; a null image leaves the size as it is.
    bitmap.SizeToBitmap(&bigger);
    QCOMPARE(bitmap.Width(), 6);
    QCOMPARE(bitmap.Height(), 4);
    bitmap.SizeToBitmap(nullptr);
    QCOMPARE(bitmap.Width(), 6);
}

void TestClsBitmap::flipAndTurn_data()
{
    QTest::addColumn<bool>("flip");
    QTest::addColumn<int>("how");
    QTest::addColumn<QSize>("resultSize");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mirror left to right") << true << int(Flip_Horizontal) << QSize(3, 2) << "CBA/FED";
    QTest::newRow("mirror top to bottom") << true << int(Flip_Vertical) << QSize(3, 2) << "DEF/ABC";
    // An orientation outside the two named ones copies only the top row; the second row gets no
    // letters.
    QTest::newRow("other orientation: top row only") << true << 2 << QSize(3, 2) << "ABC/...";
    // Turned clockwise, the bottom-left D ends top-left, so the 3 x 2 block comes out 2 wide and 3
    // high.
    QTest::newRow("quarter turn clockwise") << false << int(Rotate_Clockwise) << QSize(2, 3) << "DA/EB/FC";
    QTest::newRow("quarter turn anticlockwise") << false << int(Rotate_Anticlockwise) << QSize(2, 3) << "CF/BE/AD";
    QTest::newRow("half turn") << false << int(Rotate_HalfTurn) << QSize(3, 2) << "FED/CBA";
    // An unknown direction draws no letters at all.
    QTest::newRow("other turn: background") << false << 3 << QSize(3, 2) << ".../...";
}

void TestClsBitmap::flipAndTurn()
{
    QFETCH(bool, flip);
    QFETCH(int, how);
    QFETCH(QSize, resultSize);
    QFETCH(QString, expected);
    // The source sits at (1, 1) of a larger picture, so the source offsets are exercised too.
    QImage source = filled(QSize(5, 4), qRgb(1, 2, 3));
    {
        QPainter painter(&source);
        painter.drawImage(1, 1, lettersImage());
    }
    clsBitmap bitmap;
    bitmap.SetBitmap(4, 4, GreyValue);
    if (flip)
        bitmap.FlipBitmap(0, 0, 3, 2, &source, 1, 1, FlipOrientation(how));
    else
        bitmap.RotateBitmap(&source, RotateDirection(how), 0, 0, 1, 1, 3, 2);
    QCOMPARE(letters(*bitmap.hdc(), resultSize), expected);
    // Nothing lands outside the result.
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey) | QRect(QPoint(0, 0), resultSize), QRect(QPoint(0, 0), resultSize));
}

void TestClsBitmap::winBlend_data()
{
    QTest::addColumn<float>("amount");
    QTest::addColumn<int>("expected");
    QTest::newRow("0: the first picture") << 0.0f << 0;
    QTest::newRow("0.5: half of each") << 0.5f << 128;
    QTest::newRow("1: the second picture") << 1.0f << 255;
}

void TestClsBitmap::winBlend()
{
    QFETCH(float, amount);
    QFETCH(int, expected);
    const QImage black = filled(QSize(4, 4), qRgb(0, 0, 0));
    const QImage white = filled(QSize(4, 4), qRgb(255, 255, 255));
    clsBitmap bitmap;
    bitmap.SetBitmap(6, 6, GreyValue);
    // The 4 x 4 blend lands at (1, 1), so the corners (0, 0) and (5, 5) stay grey.
    QVERIFY(bitmap.WinBlend(&black, &white, 1, 1, 4, 4, 0, 0, 0, 0, amount).ok());
    const QRgb pixel = bitmap.hdc()->pixel(2, 2);
    // One level of slack allows 0.5 x 255 = 127.5 to round either way.
    QVERIFY2(qAbs(qRed(pixel) - expected) <= 1, qPrintable(QString::number(qRed(pixel))));
    QCOMPARE(bitmap.hdc()->pixel(0, 0), Grey);
    QCOMPARE(bitmap.hdc()->pixel(5, 5), Grey);

    // An amount beyond 1 is refused before anything is drawn.
    clsBitmap untouched;
    untouched.SetBitmap(6, 6, GreyValue);
    QCOMPARE(untouched.WinBlend(&black, &white, 0, 0, 4, 4, 0, 0, 0, 0, 1.5f).kind(), BitmapError::InvalidArgument);
    QCOMPARE(inkBounds(*untouched.hdc(), Grey), QRect());
}

void TestClsBitmap::alphaBlendPixelByPixel()
{
    const QImage black = filled(QSize(2, 2), qRgb(0, 0, 0));
    const QImage white = filled(QSize(2, 2), qRgb(255, 255, 255));
    clsBitmap bitmap;
    QImage dest = filled(QSize(2, 2), Grey);

    // BFAlphaBlend writes straight into dest; this object has no area set at all.
    bitmap.BFAlphaBlend(&dest, &black, &white, 0, 0, 2, 2, 0, 0, 0, 0, 0.0f);
    QCOMPARE(dest.pixel(1, 1), qRgb(0, 0, 0));
    bitmap.BFAlphaBlend(&dest, &black, &white, 0, 0, 2, 2, 0, 0, 0, 0, 1.0f);
    QCOMPARE(dest.pixel(1, 1), qRgb(255, 255, 255));
    // 127.5 in each channel goes to the even neighbour.
    bitmap.BFAlphaBlend(&dest, &black, &white, 0, 0, 2, 2, 0, 0, 0, 0, 0.5f);
    QCOMPARE(dest.pixel(1, 1), qRgb(128, 128, 128));

    // With a mask only pure white mask pixels take the second source.
    QImage mask(2, 2, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(254, 255, 255));
    mask.setPixel(0, 1, qRgb(0, 0, 0));
    mask.setPixel(1, 1, qRgb(128, 128, 128));
    // With a mask the amount no longer mixes. The white mask pixel gets pure white rather than
    // 128, and a red of 254 is enough to fall back to the first source.
    bitmap.BFAlphaBlend(&dest, &black, &white, 0, 0, 2, 2, 0, 0, 0, 0, 0.5f, &mask);
    QCOMPARE(dest.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(dest.pixel(1, 0), qRgb(0, 0, 0));
    QCOMPARE(dest.pixel(0, 1), qRgb(0, 0, 0));
    QCOMPARE(dest.pixel(1, 1), qRgb(0, 0, 0));
}

void TestClsBitmap::mergeThroughMask_data()
{
    QTest::addColumn<QRgb>("maskColour");
    QTest::addColumn<QRgb>("expected");
    const QRgb back = qRgb(0x12, 0x34, 0x56);
    const QRgb fore = qRgb(0xA0, 0xB0, 0xC0);
    QTest::newRow("white mask: background texture") << qRgb(255, 255, 255) << back;
    QTest::newRow("black mask: foreground texture") << qRgb(0, 0, 0) << fore;
    // Bit by bit: (mask OR fore) AND (NOT mask OR back).
    QTest::newRow("other mask: both, bitwise")
        << qRgb(0xF0, 0x0F, 0x00)
        << qRgb((0xF0 | 0xA0) & (0x0F | 0x12), (0x0F | 0xB0) & (0xF0 | 0x34), (0x00 | 0xC0) & (0xFF | 0x56));
}

void TestClsBitmap::mergeThroughMask()
{
    QFETCH(QRgb, maskColour);
    QFETCH(QRgb, expected);
    const QImage back = filled(QSize(3, 3), qRgb(0x12, 0x34, 0x56));
    const QImage fore = filled(QSize(3, 3), qRgb(0xA0, 0xB0, 0xC0));
    const QImage mask = filled(QSize(3, 3), maskColour);
    clsBitmap bitmap;
    bitmap.SetBitmap(3, 3, GreyValue);
    // MergeBitmaps takes background, foreground and mask in that order. For the other-mask row:
    // red 0xF0 & 0x1F = 0x10, green 0xBF & 0xF4 = 0xB4, blue 0xC0 & 0xFF = 0xC0.
    bitmap.MergeBitmaps(&back, &fore, &mask);
    QCOMPARE(bitmap.hdc()->pixel(0, 0), expected);
    QCOMPARE(bitmap.hdc()->pixel(2, 2), expected);
}

void TestClsBitmap::gradient()
{
    // Black to white over a height of 255: 256 lines, one grey level each, the last one white.
    clsBitmap bitmap;
    // 256 high by 4 wide, filled red, so any row the gradient misses fails the grey-level check.
    bitmap.SetBitmap(256, 4, 0x0000FF);
    // After the two zero offsets come width 4 and height 255; the height covers rows 0 to 255
    // inclusive.
    QVERIFY(bitmap.Gradient(0x000000, 0xFFFFFF, 0, 0, 4, 255).ok());
    for (int y = 0; y < 256; ++y)
        QCOMPARE(bitmap.hdc()->pixel(2, y), qRgb(y, y, y));

    // Left to right over a width of 3, in red.
    bitmap.SetBitmap(1, 4, GreyValue);
    // One row, four wide. A width of 3 spans columns 0 to 3: black at 0 and full red, stored as
    // 0x0000FF, at 3.
    QVERIFY(bitmap.Gradient(0x000000, 0x0000FF, 0, 0, 3, 1, Gradient_LeftToRight).ok());
    QCOMPARE(bitmap.hdc()->pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(bitmap.hdc()->pixel(3, 0), qRgb(255, 0, 0));

    // A line width of 0 must not loop forever: it draws as a width of 1.
    bitmap.SetBitmap(11, 2, GreyValue);
    // Over rows 0 to 10, the middle row 5 gets half of 255, which reads back as 128.
    QVERIFY(bitmap.Gradient(0x000000, 0xFFFFFF, 0, 0, 2, 10, Gradient_TopToBottom, 0).ok());
    QCOMPARE(bitmap.hdc()->pixel(0, 10), qRgb(255, 255, 255));
    QCOMPARE(bitmap.hdc()->pixel(0, 5), qRgb(128, 128, 128));
}

void TestClsBitmap::gradientRefusals_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("direction");
    // Each row gives either no extent along the direction of travel or a direction outside the two
    // named ones.
    QTest::newRow("no height top to bottom") << 4 << 0 << int(Gradient_TopToBottom);
    QTest::newRow("no width left to right") << 0 << 4 << int(Gradient_LeftToRight);
    QTest::newRow("unknown direction") << 4 << 4 << 2;
}

void TestClsBitmap::gradientRefusals()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, direction);
    clsBitmap bitmap;
    bitmap.SetBitmap(5, 5, GreyValue);
    const auto result = bitmap.Gradient(0, 0xFFFFFF, 0, 0, width, height, GradientDirection(direction));
    // Each is refused up front: InvalidArgument, with the grey surface untouched.
    QCOMPARE(result.kind(), BitmapError::InvalidArgument);
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect());
}

void TestClsBitmap::colourHelpers()
{
    // Red sits in the low byte: 1 + 2 x 256 + 3 x 65536 = 0x030201.
    QCOMPARE(clsBitmap::FromRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
    int red = -1, green = -1, blue = -1;
    clsBitmap::GetRGB(clsBitmap::FromRGB(1, 2, 3), &red, &green, &blue);
    QCOMPARE(QList<int>({red, green, blue}), QList<int>({1, 2, 3}));
    // -1 has every low byte set, so all three channels read 255.
    clsBitmap::GetRGB(-1, &red, &green, &blue);
    QCOMPARE(QList<int>({red, green, blue}), QList<int>({255, 255, 255}));
    // Not a colour: the outputs keep their values.
    clsBitmap::GetRGB(0x1000000, &red, &green, &blue);
    QCOMPARE(red, 255);
    // ButtonFaceColour resolves to the palette button colour, and null outputs are skipped.
    clsBitmap::GetRGB(ButtonFaceColour, &red, nullptr, nullptr);
    QCOMPARE(red, buttonFace() & 0xFF);

    QCOMPARE(clsBitmap::GetSystemColour(ButtonFaceColour), buttonFace());
    // A plain colour value passes through GetSystemColour unchanged.
    QCOMPARE(clsBitmap::GetSystemColour(255), 255);
    clsBitmap bitmap;
    bitmap.setBackgroundColour(ButtonFaceColour);
    // The stored background reads back as the resolved button colour, not as the system-colour
    // code.
    QCOMPARE(bitmap.BackgroundColour(), buttonFace());
}

void TestClsBitmap::stretchModeAndColourAdjustment()
{
    clsBitmap bitmap;
    // A new object starts in colour-on-colour stretching.
    QCOMPARE(bitmap.stretchMode(), int(Stretch_ColourOnColour));
    bitmap.AdjustColour(0, 6, 2500, 10000, 65000, 0, 5999, 101);
    const ColourAdjustment adjustment = bitmap.colourAdjustment();
    QCOMPARE(adjustment.redGamma, 10000);
    QCOMPARE(adjustment.greenGamma, 10000);
    QCOMPARE(adjustment.blueGamma, 65000);
    QCOMPARE(adjustment.referenceWhite, 10000);
    QCOMPARE(adjustment.contrast, 0);

    // Once Halftone is set, asking for ColourOnColour leaves it in place, and the colour
    // adjustment reads back at its defaults.
    bitmap.SetStretchMode(Stretch_Halftone);
    bitmap.SetStretchMode(Stretch_ColourOnColour);
    QCOMPARE(bitmap.stretchMode(), int(Stretch_Halftone));
    QCOMPARE(bitmap.colourAdjustment(), ColourAdjustment{});
}

void TestClsBitmap::rectanglesAndInvert()
{
    clsBitmap bitmap;
    bitmap.SetBitmap(6, 8, GreyValue);
    // 6 high by 8 wide. DrawRect with only a colour fills the whole area.
    bitmap.DrawRect(0x00FF00);
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect(0, 0, 8, 6));
    bitmap.DrawRect(); // the background colour, over the whole area
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect());
    // Top before left, height before width; twips convert at 15 to the pixel.
    bitmap.DrawRect(0x0000FF, 15, 30, 30, 45, Measurement_Twips);
    // 15, 30, 30 and 45 twips are 1, 2, 2 and 3 pixels: top 1, left 2, height 2, width 3.
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect(2, 1, 3, 2));
    // A hollow brush over the whole area leaves the ink box as it was.
    bitmap.DrawRect(0x0000FF, 0, 0, -1, -1, Measurement_Pixels, Brush_Hollow);
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect(2, 1, 3, 2));

    const QImage before = *bitmap.hdc();
    bitmap.Invert(1, 1, 4, 3);
    // Grey 128 inverts to 127 and the red pixel to cyan; a second identical call restores every
    // pixel.
    QCOMPARE(bitmap.hdc()->pixel(1, 1), qRgb(127, 127, 127));
    QCOMPARE(bitmap.hdc()->pixel(2, 1), qRgb(0, 255, 255));
    bitmap.Invert(1, 1, 4, 3);
    QCOMPARE(*bitmap.hdc(), before);

    // Cls refills the area with the background colour.
    bitmap.Cls();
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect());

    // The round rectangle ends one pixel short of 7 and 5, which gives the 6 x 4 box from (1, 1).
    bitmap.DrawRoundRect(0x0000FF, 1, 1, 7, 5, 2);
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect(1, 1, 6, 4));
}

void TestClsBitmap::polygonFillRule()
{
    // A square with a square inside, walked as one outline: the inner square is crossed twice and
    // stays unfilled under the alternate rule.
    const QList<int> xs = {0, 20, 20, 0, 0, 5, 15, 15, 5, 5};
    const QList<int> ys = {0, 0, 20, 20, 0, 5, 5, 15, 15, 5};
    clsBitmap bitmap;
    bitmap.SetBitmap(21, 21, GreyValue);
    bitmap.DrawPoly(xs, ys, 0x0000FF, 0x0000FF);
    // (2, 10) lies in the ring between the two squares; outline and fill are both red.
    QCOMPARE(bitmap.hdc()->pixel(2, 10), qRgb(255, 0, 0));
    QCOMPARE(bitmap.hdc()->pixel(10, 10), Grey);

    // Lists of different lengths draw nothing.
    clsBitmap other;
    other.SetBitmap(21, 21, GreyValue);
    // Three x values against four y values are refused, so nothing is drawn; with four of each the
    // square fills.
    other.DrawPoly({0, 20, 20}, {0, 0, 20, 20}, 0x0000FF, 0x0000FF);
    QCOMPARE(inkBounds(*other.hdc(), Grey), QRect());
    other.DrawPoly({0, 20, 20, 0}, {0, 0, 20, 20}, 0x0000FF, 0x0000FF);
    QCOMPARE(other.hdc()->pixel(10, 10), qRgb(255, 0, 0));
}

void TestClsBitmap::ellipse_data()
{
    QTest::addColumn<int>("tilt");
    QTest::addColumn<bool>("hollow");
    QTest::addColumn<QRect>("bounds");
    // Centre (100, 100), height 40, width 80. At tilt 90 the width lies level, 60 to 140 across
    // and 80 to 120 down.
    QTest::newRow("level, outline") << 90 << true << QRect(QPoint(60, 80), QPoint(140, 120));
    QTest::newRow("level, filled") << 90 << false << QRect(QPoint(60, 80), QPoint(140, 120));
    // At tilt 0 the same ellipse stands on end, reaching from 60 to 140 down.
    QTest::newRow("tilt 0: the width upright") << 0 << true << QRect(QPoint(80, 60), QPoint(120, 140));
}

void TestClsBitmap::ellipse()
{
    QFETCH(int, tilt);
    QFETCH(bool, hollow);
    QFETCH(QRect, bounds);
    clsBitmap bitmap;
    bitmap.SetBitmap(200, 200, GreyValue);
    QVERIFY(bitmap.DrawEllipse(100, 100, 40, 80, tilt, 0x0000FF, 1, hollow).ok());
    const QRect drawn = inkBounds(*bitmap.hdc(), Grey);
    // Each edge gets one pixel of slack for rounding of the outline.
    QVERIFY2(qAbs(drawn.left() - bounds.left()) <= 1 && qAbs(drawn.right() - bounds.right()) <= 1 &&
                 qAbs(drawn.top() - bounds.top()) <= 1 && qAbs(drawn.bottom() - bounds.bottom()) <= 1,
             qPrintable(QStringLiteral("drawn %1,%2 to %3,%4")
                            .arg(drawn.left())
                            .arg(drawn.top())
                            .arg(drawn.right())
                            .arg(drawn.bottom())));
    // The centre pixel shows whether the ellipse was filled.
    QCOMPARE(bitmap.hdc()->pixel(100, 100), hollow ? Grey : qRgb(255, 0, 0));
}

void TestClsBitmap::ellipseWithoutWidth_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("measurement");
    QTest::newRow("zero width and height") << 0 << 0 << int(Measurement_Pixels);
    QTest::newRow("zero width") << 40 << 0 << int(Measurement_Pixels);
    QTest::newRow("negative width") << 0 << -30 << int(Measurement_Pixels);
    QTest::newRow("twips eaten by the thickness") << 30 << 30 << int(Measurement_Twips);
}

void TestClsBitmap::ellipseWithoutWidth()
{
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(int, measurement);
    clsBitmap bitmap;
    bitmap.SetBitmap(50, 50, GreyValue);
    const auto result = bitmap.DrawEllipse(25, 25, height, width, 90, 0x0000FF, 1, true, Measurement(measurement));
    // Each row is refused with InvalidArgument before anything is drawn.
    QCOMPARE(result.kind(), BitmapError::InvalidArgument);
    QCOMPARE(inkBounds(*bitmap.hdc(), Grey), QRect());
}

void TestClsBitmap::angleAndSlope_data()
{
    QTest::addColumn<QLine>("line");
    QTest::addColumn<int>("angle");
    QTest::addColumn<float>("slope");
    // Angles are whole degrees, clockwise from the x axis on a y-down screen, so down is 90 and up
    // is 270.
    QTest::newRow("same point") << QLine(3, 3, 3, 3) << 0 << 0.0f;
    QTest::newRow("right") << QLine(0, 0, 10, 0) << 0 << 0.0f;
    QTest::newRow("down") << QLine(0, 0, 0, 10) << 90 << 0.0f;
    QTest::newRow("left") << QLine(0, 0, -10, 0) << 180 << 0.0f;
    QTest::newRow("up") << QLine(0, 0, 0, -10) << 270 << 0.0f;
    QTest::newRow("down right") << QLine(0, 0, 10, 10) << 45 << 1.0f;
    QTest::newRow("down left") << QLine(0, 0, -10, 10) << 135 << -1.0f;
    QTest::newRow("up left") << QLine(0, 0, -10, -10) << 225 << 1.0f;
    QTest::newRow("up right") << QLine(0, 0, 10, -10) << 315 << -1.0f;
    // dy 35 over dx 100 gives a slope of 0.35, and the angle of 19.3 degrees rounds to 19.
    QTest::newRow("shallow, rounded") << QLine(5, 5, 105, 40) << 19 << 0.35f;
    // A vertical line has no finite slope and reports 0.
    QTest::newRow("vertical slope is 0") << QLine(0, 0, 0, 5) << 90 << 0.0f;
}

void TestClsBitmap::angleAndSlope()
{
    QFETCH(QLine, line);
    QFETCH(int, angle);
    QFETCH(float, slope);
    QCOMPARE(clsBitmap::GetAngle(line.x1(), line.y1(), line.x2(), line.y2()), angle);
    QCOMPARE(clsBitmap::Slope(line.x1(), line.y1(), line.x2(), line.y2()), slope);
}

void TestClsBitmap::text()
{
    QFont twelve(QStringLiteral("DejaVu Sans"));
    twelve.setPointSize(12);
    // 12 points come out as 16 pixels, four pixels for every three points.
    QCOMPARE(stdFont(twelve).pixelSize(), 16);
    QCOMPARE(clsBitmap::GetTextHeight(twelve), QFontMetrics(stdFont(twelve)).height());

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    // With no text to fit, the font's own size comes back.
    QCOMPARE(clsBitmap::GetFontPointSize(&font), 11);
    QCOMPARE(clsBitmap::GetFontPointSize(nullptr, QStringLiteral("W"), 40, 40), 0);
    // Fitting the text into width 300 with height 0 returns a size above 8, while the font passed
    // in is left at 8 points.
    const int fitted = clsBitmap::GetFontPointSize(&font, QStringLiteral("Wide text"), 0, 300);
    QCOMPARE(font.pointSize(), 8);
    QVERIFY(fitted > 8);
    // A height of 10 gives a smaller size than the same width with height 0.
    QVERIFY(clsBitmap::GetFontPointSize(&font, QStringLiteral("Wide text"), 10, 300) < fitted);

    // Alignment 0 starts at the rectangle's top-left corner; centred text lies about the middle.
    clsBitmap bitmap;
    bitmap.SetBitmap(100, 200, GreyValue);
    // DrawString takes top, left, height, width: the box runs from (20, 10) to (180, 90), with its
    // centre at (100, 50).
    bitmap.DrawString(QStringLiteral("Ravelo"), 10, 20, 80, 160, twelve, 0, TextAlignment(0));
    const QRect topLeft = inkBounds(*bitmap.hdc(), Grey);
    QVERIFY(topLeft.left() >= 20 && topLeft.left() <= 23);
    QVERIFY(topLeft.top() >= 10 && topLeft.top() <= 16);
    bitmap.Cls();
    bitmap.DrawString(QStringLiteral("Ravelo"), 10, 20, 80, 160, twelve);
    const QRect centred = inkBounds(*bitmap.hdc(), Grey);
    QVERIFY(qAbs(centred.center().x() - 100) <= 2);
    QVERIFY(qAbs(centred.center().y() - 50) <= 3);
    // Turned a quarter anticlockwise about its start, the line runs upwards from the middle of the
    // left edge.
    clsBitmap turned;
    turned.SetBitmap(200, 200, GreyValue);
    // The box is top 0, left 50, height 200, width 100. Its left edge is x 50, and the middle of
    // that edge is y 100, where the turned line starts.
    turned.DrawString(QStringLiteral("Ravelo"), 0, 50, 200, 100, twelve, 0, Align_Left, 90);
    const QRect upright = inkBounds(*turned.hdc(), Grey);
    QVERIFY(!upright.isEmpty());
    QVERIFY(upright.height() > upright.width());
    QVERIFY(upright.left() >= 50 && upright.bottom() <= 100);
}

void TestClsBitmap::snapshots()
{
    clsBitmap bitmap;
    bitmap.SetBitmap(4, 4, GreyValue);
    // A null window is refused, and the area keeps its size.
    QCOMPARE(bitmap.GetWindowSnapShot(nullptr).kind(), BitmapError::InvalidArgument);
    QCOMPARE(bitmap.Width(), 4);

    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 128, 255));
    window.setPalette(palette);
    window.setGeometry(100, 50, 80, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The snapshot takes the window's screen position and size as the area.
    QVERIFY(bitmap.GetWindowSnapShot(&window).ok());
    QCOMPARE(bitmap.Left(), 100);
    QCOMPARE(bitmap.Top(), 50);
    QCOMPARE(bitmap.Width(), 80);
    QCOMPARE(bitmap.Height(), 60);
    QCOMPARE(bitmap.hdc()->size(), QSize(80, 60));
    QCOMPARE(bitmap.hdc()->pixel(40, 30), qRgb(0, 128, 255));

    // A screen copy of the window's middle into a surface of its own.
    clsBitmap screen;
    screen.SetBitmap(10, 10, GreyValue);
    // From (120, 60) the 10 x 10 surface lies inside the window, which covers 100 to 180 across
    // and 50 to 110 down, so every pixel is the window colour.
    QVERIFY(screen.GetScreenShot(120, 60).ok());
    QCOMPARE(inkBounds(*screen.hdc(), qRgb(0, 128, 255)), QRect());
    int width = 0, height = 0;
    screen.GetScreenRes(width, height);
    QVERIFY(width > 0 && height > 0);
}

void TestClsBitmap::windowAndCursorHelpers()
{
    clsBitmap bitmap;
    QWidget first;
    QWidget second;
    bitmap.LockWindow(&first);
    bitmap.LockWindow(&second); // one window at a time
    // The second lock is ignored while the first window is locked.
    QVERIFY(!first.updatesEnabled());
    QVERIFY(second.updatesEnabled());
    bitmap.UnLockWindow();
    QVERIFY(first.updatesEnabled());

    // The cursor shows while the display count is 0 or more.
    bitmap.HideMouse();
    bitmap.HideMouse();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    // After two hides the count is -2. This show leaves -1, still hidden; the next reaches 0 and
    // removes the override cursor. One more show goes to 1, so the hide after it only returns to
    // 0.
    bitmap.ShowMouse();
    QVERIFY(QGuiApplication::overrideCursor());
    bitmap.ShowMouse();
    QVERIFY(!QGuiApplication::overrideCursor());
    bitmap.ShowMouse();
    bitmap.HideMouse();
    QVERIFY(!QGuiApplication::overrideCursor());

    QCursor::setPos(12, 34);
    int x = 0, y = 0;
    bitmap.MousePosition(x, y);
    // MousePosition reports the global cursor position.
    QCOMPARE(QPoint(x, y), QCursor::pos());

    // -1 means no key is held.
    QCOMPARE(bitmap.GetKeyCode(0), -1);
    QCOMPARE(bitmap.GetKeyCode(), -1);
    QVERIFY(!bitmap.MouseKeyPressed(0x01));
    // A key counts as held from the second query on: the first one sees the fresh press.
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QTest::mousePress(&first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!bitmap.MouseKeyPressed(0x01));
    QVERIFY(bitmap.MouseKeyPressed(0x01));
    // Once the press counts as held, GetKeyCode reports 0x01.
    QCOMPARE(bitmap.GetKeyCode(), 0x01);
    QTest::mouseRelease(&first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // After the release the key no longer counts as held.
    QVERIFY(!bitmap.MouseKeyPressed(0x01));
    bitmap.Pause(-5, true);
    bitmap.FlashWindow(&first, 0);

    // TitleToTray hides the window, and TrayToTitle shows it again.
    bitmap.TitleToTray(&first);
    QVERIFY(!first.isVisible());
    bitmap.TrayToTitle(&first);
    QVERIFY(first.isVisible());

    QMainWindow main;
    QMenu* file = main.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"));
    QAction* save = file->addAction(QStringLiteral("Save"));
    bitmap.SetBitmap(16, 16, 0x0000FF);
    // The 16 x 16 red surface becomes the icon of item 1 in menu 0, Save; Open keeps no icon.
    bitmap.SetBmpToMenu(&main, 0, 1);
    QVERIFY(!save->icon().isNull());
    QVERIFY(file->actions().at(0)->icon().isNull());
}

QTEST_MAIN(TestClsBitmap)
#include "test_clsbitmap.moc"
