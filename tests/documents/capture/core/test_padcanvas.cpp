/*
 * Tests PadCanvas and DrawnBounds on a 200x100 pad. Bounds grow only from the points a stroke
 * moves to, and a crop runs from the smallest bound to the largest plus a 3-pixel margin. bounds()
 * feeds data rows of points into an empty DrawnBounds one at a time. The other slots drive a
 * canvas through press, drawTo, eraseTo, clear, growTo and load, then read pixels back from
 * image() and crop(). isWhite and inkColours compare against pure white, so any other colour
 * counts as ink.
 */
#include "documents/capture/core/DrawnBounds.h"
#include "documents/capture/core/PadCanvas.h"

#include <QtTest>

using namespace documents;

namespace {

// Pad size used by every test here; empty bounds start from it.
const QSize Pad(200, 100);

bool isWhite(const QImage& image, QPoint at)
{
    return image.pixel(at) == qRgb(255, 255, 255);
}

// Colours that appear in `image`, white left out.
QSet<QRgb> inkColours(const QImage& image)
{
    // A set, so a stroke drawn in one colour with no blended edge pixels gives exactly one entry.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image, QPoint(x, y)))
                colours.insert(image.pixel(x, y));
    return colours;
}

} // namespace

class TestPadCanvas final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bounds_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<bool>("empty");
        // Each size is largest minus smallest plus 3, e.g. the diagonal gives 60 - 10 + 3 = 53
        // across and 70 - 20 + 3 = 53 down.
        QTest::addColumn<QRect>("crop"); // with the margin of 3 pixels
        QTest::newRow("nothing") << QList<QPoint>{} << true << QRect();
        // A single point spans no width or height, so it is empty.
        QTest::newRow("one point") << QList<QPoint>{{50, 40}} << true << QRect();
        QTest::newRow("a diagonal") << QList<QPoint>{{10, 20}, {60, 70}} << false << QRect(10, 20, 53, 53);
        // Order of inclusion does not matter: the same smallest and largest values come out either
        // way.
        QTest::newRow("backwards") << QList<QPoint>{{60, 70}, {10, 20}} << false << QRect(10, 20, 53, 53);
        // A line with no height has no area, so the bounds count as empty even though x runs from
        // 10 to 60.
        QTest::newRow("horizontal") << QList<QPoint>{{10, 50}, {60, 50}} << true << QRect();
        QTest::newRow("vertical") << QList<QPoint>{{30, 10}, {30, 60}} << true << QRect();
        // x runs 20 to 150 (133 with margin) and y runs 5 to 90 (88 with margin); only the
        // extremes of all four points matter.
        QTest::newRow("scribble") << QList<QPoint>{{80, 5}, {20, 90}, {150, 50}, {40, 30}} << false
                                  << QRect(20, 5, 133, 88);
    }

    void bounds()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(bool, empty);
        QFETCH(QRect, crop);
        // Empty bounds start with the smallest values at the pad's width and height, so the first
        // included point always replaces them.
        DrawnBounds bounds = DrawnBounds::empty(Pad);
        QCOMPARE(bounds.smallestX, Pad.width());
        QCOMPARE(bounds.smallestY, Pad.height());
        for (const QPoint& point : points)
            bounds.include(point);
        QCOMPARE(bounds.isEmpty(), empty);
        // A crop is only defined for non-empty bounds.
        if (!empty)
            QCOMPARE(bounds.cropRect(PadCanvas::cropMargin()), crop);
    }

    void eventPointsRoundHalvesToEven_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("whole") << QPointF(3, 4) << QPoint(3, 4);
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("halves") << QPointF(2.5, 3.5) << QPoint(2, 4);
        QTest::newRow("below and above half") << QPointF(2.4, 3.6) << QPoint(2, 4);
        // The same rule holds below zero: -0.5 gives 0 and -1.5 gives -2.
        QTest::newRow("negative half") << QPointF(-0.5, -1.5) << QPoint(0, -2);
    }

    void eventPointsRoundHalvesToEven()
    {
        QFETCH(QPointF, position);
        QFETCH(QPoint, point);
        QCOMPARE(PadCanvas::padPoint(position), point);
    }

    void marginIsFiftyTwips() { QCOMPARE(PadCanvas::cropMargin(), 3); }

    void strokesDrawInThePenColourAndTheEraserInWhite()
    {
        PadCanvas canvas(Pad, Qt::blue);
        canvas.press(QPoint(20, 20));
        canvas.drawTo(QPoint(50, 40));
        canvas.drawTo(QPoint(80, 60));
        // (35, 30) lies halfway along the first segment, from (20, 20) to (50, 40).
        QCOMPARE(canvas.image().pixel(35, 30), QColor(Qt::blue).rgb());
        QCOMPARE(inkColours(canvas.image()), QSet<QRgb>{QColor(Qt::blue).rgb()});

        canvas.press(QPoint(0, 40));
        canvas.eraseTo(QPoint(199, 40));
        // The eraser is a white stroke, and it ends the pen stroke's colour as the drawing colour.
        QVERIFY(isWhite(canvas.image(), QPoint(50, 40)));
        QCOMPARE(canvas.drawingColor(), QColor(Qt::white));
        // The eraser leaves the bounds of the pen strokes alone; the press point never counted.
        QCOMPARE(canvas.bounds().smallestX, 50);
        // The pen's x bounds come from the drawTo points 50 and 80; the press at x = 20 and the
        // eraser's 199 are both left out.
        QCOMPARE(canvas.bounds().largestX, 80);
    }

    void pressSetsADotInThePreviousStrokesColour()
    {
        PadCanvas canvas(Pad, Qt::red);
        canvas.press(QPoint(30, 30));
        // With no earlier stroke, the press dot takes the colour given to the constructor.
        QCOMPARE(canvas.image().pixel(30, 30), QColor(Qt::red).rgb());
        // A press alone adds no bound.
        QVERIFY(canvas.bounds().isEmpty());

        canvas.press(QPoint(60, 60));
        canvas.eraseTo(QPoint(61, 60));
        // After the eraser, a press draws white until the pen draws again.
        canvas.press(QPoint(100, 50));
        QVERIFY(isWhite(canvas.image(), QPoint(100, 50)));
        QCOMPARE(canvas.lastPoint(), QPoint(100, 50));
    }

    void penColourChangesWithTheNextStroke()
    {
        PadCanvas canvas(Pad, Qt::red);
        canvas.setPenColor(Qt::green);
        // setPenColor only takes effect with the next drawn stroke; until then the drawing colour
        // stays red.
        QCOMPARE(canvas.drawingColor(), QColor(Qt::red));
        canvas.press(QPoint(10, 10));
        canvas.drawTo(QPoint(40, 40));
        // (25, 25) is the middle of the segment drawn after the colour change.
        QCOMPARE(canvas.image().pixel(25, 25), QColor(Qt::green).rgb());
    }

    void cropStartsAtTheStrokesAndReachesTheMarginBeyond()
    {
        PadCanvas canvas(Pad, Qt::black);
        // With nothing drawn the bounds are empty, so the crop is a null image.
        QVERIFY(canvas.crop().isNull());
        canvas.press(QPoint(30, 20));
        canvas.drawTo(QPoint(40, 30));
        canvas.drawTo(QPoint(90, 70));
        const QImage picture = canvas.crop();
        // Bounds are 40..90 across and 30..70 down; the press at (30, 20) does not count, giving
        // 53 x 43.
        QCOMPARE(picture.size(), QSize(90 - 40 + 3, 70 - 30 + 3));
        QCOMPARE(picture, canvas.image().copy(40, 30, 53, 43));
        // The crop's top-left pixel is the first drawTo point, so it is ink.
        QCOMPARE(picture.pixel(0, 0), QColor(Qt::black).rgb());
        // (50, 40) in the crop is pad point (90, 70), the last stroke point.
        QCOMPARE(picture.pixel(50, 40), QColor(Qt::black).rgb());
    }

    void cropOfStrokesPastThePadEdgeIsWhiteOutside()
    {
        // With the button held the pointer may leave the pad; its points still count.
        PadCanvas canvas(Pad, Qt::black);
        canvas.press(QPoint(170, 70));
        canvas.drawTo(QPoint(180, 80));
        canvas.drawTo(QPoint(230, 130));
        const QImage picture = canvas.crop();
        // Bounds are 180..230 by 80..130, giving 53 x 53, though the image is only 200 x 100.
        QCOMPARE(picture.size(), QSize(53, 53));
        QCOMPARE(picture.pixel(0, 0), QColor(Qt::black).rgb());
        // Crop pixel (52, 52) is pad point (232, 132), outside the image, and must read white.
        QVERIFY(isWhite(picture, QPoint(52, 52)));
    }

    void clearEmptiesPictureAndBounds()
    {
        PadCanvas canvas(Pad, Qt::black);
        canvas.press(QPoint(10, 10));
        canvas.drawTo(QPoint(50, 50));
        canvas.clear(QSize(300, 150));
        QCOMPARE(canvas.image().size(), QSize(300, 150));
        QVERIFY(inkColours(canvas.image()).isEmpty());
        QVERIFY(canvas.bounds().isEmpty());
        // The empty bounds restart from the new size, not the old 200 x 100.
        QCOMPARE(canvas.bounds().smallestX, 300);
        QCOMPARE(canvas.bounds().smallestY, 150);
    }

    void growingKeepsTheDrawing()
    {
        PadCanvas canvas(Pad, Qt::black);
        canvas.press(QPoint(10, 10));
        canvas.growTo(QSize(400, 50));
        // Each dimension only grows: the requested height of 50 is below the current 100, so 100
        // stays.
        QCOMPARE(canvas.image().size(), QSize(400, 100));
        QCOMPARE(canvas.image().pixel(10, 10), QColor(Qt::black).rgb());
        QVERIFY(isWhite(canvas.image(), QPoint(399, 99)));
    }

    void loadReplacesThePictureAndKeepsTheBounds()
    {
        PadCanvas canvas(Pad, Qt::black);
        canvas.press(QPoint(10, 10));
        canvas.drawTo(QPoint(20, 25));
        canvas.drawTo(QPoint(30, 40));
        const DrawnBounds before = canvas.bounds();

        QImage picture(250, 20, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        canvas.load(picture, Pad);
        // The result takes the larger of each dimension: 250 from the picture, 100 from the pad.
        QCOMPARE(canvas.image().size(), QSize(250, 100));
        QCOMPARE(canvas.image().pixel(249, 19), QColor(Qt::yellow).rgb());
        QVERIFY(isWhite(canvas.image(), QPoint(30, 40))); // the old stroke is gone
        // Loading keeps the bounds of the strokes drawn before it.
        QCOMPARE(canvas.bounds().smallestX, before.smallestX);
        QCOMPARE(canvas.bounds().largestY, before.largestY);
        // The crop still uses the old bounds, 20..30 by 25..40, giving 13 x 18, now over the
        // loaded picture.
        QCOMPARE(canvas.crop().size(), QSize(30 - 20 + 3, 40 - 25 + 3));

        canvas.load(QImage(), Pad); // nothing on the clipboard: the pad is left empty
        QVERIFY(inkColours(canvas.image()).isEmpty());
    }
};

QTEST_MAIN(TestPadCanvas)
#include "test_padcanvas.moc"
