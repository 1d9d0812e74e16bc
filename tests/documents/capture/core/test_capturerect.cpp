/*
 * Tests the core of screen capture: turning two drag points into a rectangle, cropping a desktop
 * picture to it, the tracker that turns presses, moves and releases into a selection or a cancel,
 * and the refusal of a grab where the screen cannot be read. Rectangles include both corner
 * pixels. Crops are checked against a picture whose pixels encode their own position.
 */
#include "documents/capture/core/CaptureRect.h"
#include "documents/capture/core/CaptureTracker.h"
#include "documents/capture/core/DesktopGrab.h"

#include <QGuiApplication>
#include <QtTest>

using namespace documents;

namespace {

// A picture whose every pixel tells its own coordinates: red = x, green = y.
QImage coordinatePicture(int width, int height)
{
    // Red and green hold x and y, which qRgb keeps to 0–255, so pictures stay under 256 pixels a
    // side to keep every pixel distinct.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

} // namespace

class TestCaptureRect final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalisation_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QRect>("expected");
        // Both corners are included: x from 10 to 40 gives width 31 and y from 20 to 30 gives
        // height 11; all four drag directions give the same rectangle.
        QTest::newRow("left-top to right-bottom") << QPoint(10, 20) << QPoint(40, 30) << QRect(10, 20, 31, 11);
        QTest::newRow("right-bottom to left-top") << QPoint(40, 30) << QPoint(10, 20) << QRect(10, 20, 31, 11);
        QTest::newRow("right-top to left-bottom") << QPoint(40, 20) << QPoint(10, 30) << QRect(10, 20, 31, 11);
        QTest::newRow("left-bottom to right-top") << QPoint(10, 30) << QPoint(40, 20) << QRect(10, 20, 31, 11);
        // A press and release on one point gives a 1×1 rectangle, never an empty one.
        QTest::newRow("press and release in place") << QPoint(7, 9) << QPoint(7, 9) << QRect(7, 9, 1, 1);
        QTest::newRow("one row") << QPoint(50, 5) << QPoint(0, 5) << QRect(0, 5, 51, 1);
        QTest::newRow("one column") << QPoint(3, 0) << QPoint(3, 99) << QRect(3, 0, 1, 100);
        // Negative coordinates are kept as they are: -20 to 5 gives width 26.
        QTest::newRow("left of and above the origin") << QPoint(-20, -10) << QPoint(5, 5) << QRect(-20, -10, 26, 16);
    }

    void normalisation()
    {
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, current);
        QFETCH(QRect, expected);
        const QRect rect = normalisedRect(anchor, current);
        QCOMPARE(rect, expected);
        // The rectangle must contain both points it was made from.
        QVERIFY(rect.contains(anchor));
        QVERIFY(rect.contains(current));
    }

    void crop_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected"); // the part of the picture that comes out; empty: nothing
        QTest::newRow("inside") << QRect(10, 20, 31, 11) << QRect(10, 20, 31, 11);
        QTest::newRow("one pixel") << QRect(7, 9, 1, 1) << QRect(7, 9, 1, 1);
        QTest::newRow("whole picture") << QRect(0, 0, 64, 48) << QRect(0, 0, 64, 48);
        QTest::newRow("last pixel") << QRect(63, 47, 1, 1) << QRect(63, 47, 1, 1);
        // The picture is 64×48, so x ends at 63 and y at 47: 60..69 is cut to 4 columns and 40..49
        // to 8 rows.
        QTest::newRow("past the right and bottom edge") << QRect(60, 40, 10, 10) << QRect(60, 40, 4, 8);
        QTest::newRow("past the left and top edge") << QRect(-5, -5, 10, 10) << QRect(0, 0, 5, 5);
        // A rectangle wholly outside the picture gives a null image.
        QTest::newRow("outside") << QRect(100, 100, 5, 5) << QRect();
    }

    void crop()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        const QImage desktop = coordinatePicture(64, 48);
        const QImage picture = cropDesktop(desktop, rect);
        if (expected.isEmpty()) {
            QVERIFY(picture.isNull());
            return;
        }
        QCOMPARE(picture.size(), expected.size());
        // Because each pixel encodes its position, matching corner pixels proves that the crop
        // starts and ends in the right place, not just that it has the right size.
        QCOMPARE(picture.pixel(0, 0), desktop.pixel(expected.topLeft()));
        QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), desktop.pixel(expected.bottomRight()));
        QCOMPARE(picture, desktop.copy(expected));
    }

    void trackerDragsFromTheFirstLeftPress()
    {
        CaptureTracker tracker;
        // start sets the pointer position without a press, so nothing is dragging yet.
        tracker.start(QPoint(5, 5));
        QVERIFY(!tracker.dragging());
        // move reports true only when the position changes; the same point again returns false.
        QVERIFY(tracker.move(QPoint(6, 5)));
        QVERIFY(!tracker.move(QPoint(6, 5)));

        // Before the drag any press moves the anchor; the right one does not start the drag.
        tracker.press(Qt::RightButton, QPoint(30, 30));
        QCOMPARE(tracker.anchor(), QPoint(30, 30));
        QVERIFY(!tracker.dragging());
        tracker.release(Qt::LeftButton, QPoint(31, 31)); // a release with no drag does not finish
        QCOMPARE(tracker.outcome(), CaptureTracker::Outcome::Running);

        tracker.press(Qt::LeftButton, QPoint(40, 10));
        // Only a left press starts the drag, fixing the anchor at (40,10).
        QVERIFY(tracker.dragging());
        tracker.move(QPoint(20, 25));
        tracker.press(Qt::RightButton, QPoint(0, 0)); // presses during the drag are ignored
        QCOMPARE(tracker.anchor(), QPoint(40, 10));
        tracker.release(Qt::RightButton, QPoint(1, 1));
        QCOMPARE(tracker.outcome(), CaptureTracker::Outcome::Running);

        tracker.release(Qt::LeftButton, QPoint(10, 30));
        QCOMPARE(tracker.outcome(), CaptureTracker::Outcome::Finished);
        // From anchor (40,10) to release (10,30): x 10..40 gives width 31 and y 10..30 gives
        // height 21.
        QCOMPARE(tracker.selection(), QRect(10, 10, 31, 21));
        // Once finished, moves report no change and cancel leaves the outcome Finished.
        QVERIFY(!tracker.move(QPoint(99, 99)));
        tracker.cancel();
        QCOMPARE(tracker.outcome(), CaptureTracker::Outcome::Finished);
    }

    void trackerCancels()
    {
        CaptureTracker tracker;
        tracker.start(QPoint(0, 0));
        tracker.press(Qt::LeftButton, QPoint(1, 1));
        // Cancelling mid-drag ends it; a later left release cannot turn it into Finished.
        tracker.cancel();
        QCOMPARE(tracker.outcome(), CaptureTracker::Outcome::Cancelled);
        QVERIFY(!tracker.dragging());
        tracker.release(Qt::LeftButton, QPoint(9, 9));
        QCOMPARE(tracker.outcome(), CaptureTracker::Outcome::Cancelled);
    }

    void grabIsRefusedWhereTheScreenCannotBeRead()
    {
        // The test needs a platform whose screen grab fails, so it is skipped under xcb.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QSKIP("runs on a platform that cannot read the screen (offscreen)");
        const DesktopGrab grab = grabDesktop();
        QVERIFY(!grab.ok());
        QCOMPARE(grab.kind(), GrabError::Unsupported);
        // The error text must name the platform in use.
        QVERIFY(grab.errorText().contains(QGuiApplication::platformName()));
    }
};

QTEST_MAIN(TestCaptureRect)
#include "test_capturerect.moc"
