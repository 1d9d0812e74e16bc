/*
 * Exercises the asRuler widget and the free functions rulerUnitLength and rulerScale that it draws
 * from. rulerScale turns a unit length in twips, a ruler length and a thickness into a list of
 * ticks, one per tenth of a unit. The widget paints those ticks at 15 twips to the pixel and
 * inverts a single marker line that MouseMoved places. The pixel tests grab the widget before and
 * after an action and compare the two grabs line by line with changedLines. Switching the unit
 * through the right-click menu, or resizing, puts the marker back to 0.
 */
#include "controls/asRuler.h"
#include "controls/asRulerScale.h"

#include <QMenu>
#include <QtTest>

using controls::asRuler;

namespace {

// Lines (columns of a horizontal ruler, rows of a vertical one) where two grabs differ.
QList<int> changedLines(const QImage& before, const QImage& after, bool horizontal)
{
    QList<int> lines;
    const int count = horizontal ? before.width() : before.height();
    const int across = horizontal ? before.height() : before.width();
    for (int along = 0; along < count; ++along) {
        for (int i = 0; i < across; ++i) {
            const QPoint at = horizontal ? QPoint(along, i) : QPoint(i, along);
            // The loop stops at the first differing pixel, so each line is listed at most once, in
            // ascending order.
            if (before.pixel(at) != after.pixel(at)) {
                lines << along;
                break;
            }
        }
    }
    return lines;
}

} // namespace

// Each private slot is one QtTest case; a *_data slot supplies the rows for the slot of the same
// name.
class TestAsRuler final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        asRuler ruler;
        QCOMPARE(ruler.property("Orientation").toInt(), 0);
        QCOMPARE(ruler.property("RulerMode").toInt(), 0);
        // Mode 0 is the centimetre scale, whose unit is 570 twips, as the first scale row also
        // shows.
        QCOMPARE(ruler.unitLength(), 570);
        QCOMPARE(ruler.property("BackColor").value<QColor>(), ruler.palette().color(QPalette::Light));
        QCOMPARE(ruler.property("ForeColor").value<QColor>(), ruler.palette().color(QPalette::ButtonText));
        QCOMPARE(ruler.markerPosition(), 0.0f);
    }

    void scale_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("lastVisibleNumber");
        // 8655 twips long, 375 thick
        QTest::newRow("centimetre") << 0 << 570 << 160 << 15;
        // The seventh inch would start at 61 x 144 = 8784, past 8655, so six units are drawn, and
        // number 6 at 8640 is still visible.
        QTest::newRow("inch") << 1 << 1440 << 60 << 6;
        QTest::newRow("pixel * 100") << 2 << 1500 << 60 << 5;
        QTest::newRow("twip * 1000") << 3 << 1000 << 90 << 8;
    }

    void scale()
    {
        QFETCH(int, mode);
        QFETCH(int, unit);
        QFETCH(int, ticks);
        QFETCH(int, lastVisibleNumber);
        const float length = 8655;
        const float thickness = 375;
        QCOMPARE(controls::rulerUnitLength(mode), unit);

        // Tick n, counted from 1, sits n tenths of a unit along. Every tenth tick is full
        // thickness and carries the unit number, every fifth in between is half, and the rest are
        // an eighth.
        const QList<controls::RulerTick> scale = controls::rulerScale(unit, length, thickness);
        QCOMPARE(scale.size(), ticks);
        int visibleNumber = 0;
        for (int n = 1; n <= scale.size(); ++n) {
            const controls::RulerTick& tick = scale.at(n - 1);
            QCOMPARE(tick.position, float(n * unit) / 10);
            if (n % 10 == 0) {
                QCOMPARE(tick.length, thickness);
                QCOMPARE(tick.number, n / 10);
                // A number counts as visible only when its tick lies before the end.
                if (tick.position < length)
                    visibleNumber = tick.number;
            } else {
                QCOMPARE(tick.length, n % 10 == 5 ? thickness / 2 : thickness / 8);
                QCOMPARE(tick.number, 0);
            }
        }
        QCOMPARE(visibleNumber, lastVisibleNumber);
        // The last unit is drawn whole: it started below the end, the next one would not.
        QVERIFY(scale.at(ticks - 10).position < length);
        QVERIFY(scale.last().position + unit / 10.0f >= length);
    }

    void centimetreEdgeCase()
    {
        // Index 150 is tick 151, the first tick of the sixteenth centimetre, which lets that unit
        // in. Index 4 is the half tick at 5 x 57 = 285, with length 375 / 2.
        const QList<controls::RulerTick> scale = controls::rulerScale(570, 8655, 375);
        QCOMPARE(scale.at(150).position, 8607.0f);
        QCOMPARE(scale.at(149).number, 15);
        QCOMPARE(scale.at(149).position, 8550.0f);
        QCOMPARE(scale.at(4).position, 285.0f);
        QCOMPARE(scale.at(4).length, 187.5f);
    }

    void outOfRangeModeIsIgnored()
    {
        asRuler ruler;
        // Mode 3 takes effect; 7 is ignored and leaves mode 3 with its 1000-twip unit.
        ruler.setRulerMode(3);
        ruler.setRulerMode(7);
        QCOMPARE(ruler.RulerMode(), 3);
        QCOMPARE(ruler.unitLength(), 1000);
    }

    void drawsTheScale()
    {
        asRuler ruler;
        // The full line at 570 twips lands on pixel 38, the half tick at 285 on 19, and the first
        // short tick at 57 (3.8 pixels) on 4. From the bottom row 24, the half tick of 12.5 pixels
        // reaches row 14 but not 10. A short tick of about 3.1 pixels stops below row 19.
        ruler.resize(577, 25);
        const QImage image = ruler.grab().toImage();
        const QRgb fore = ruler.ForeColor().rgb();
        const QRgb back = ruler.BackColor().rgb();
        // A full line at one centimetre, a half tick at half a centimetre, short ticks between.
        QCOMPARE(image.pixel(38, 0), fore);
        QCOMPARE(image.pixel(38, 24), fore);
        QCOMPARE(image.pixel(19, 24), fore);
        QCOMPARE(image.pixel(19, 14), fore);
        QCOMPARE(image.pixel(19, 10), back);
        QCOMPARE(image.pixel(4, 24), fore);
        QCOMPARE(image.pixel(4, 19), back);
        QCOMPARE(image.pixel(0, 24), back);
    }

    void oneMarkerAfterMoves_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QList<float>>("moves");
        QTest::addColumn<int>("line");
        QTest::newRow("horizontal, two moves") << 0 << QList<float>{3000, 3100} << 207;
        QTest::newRow("vertical, two moves") << 1 << QList<float>{3000, 3100} << 207;
        // Repeating 3000 leaves the single line at 200 instead of inverting it back.
        QTest::newRow("same place twice") << 0 << QList<float>{3000, 3000} << 200;
        QTest::newRow("back to the start") << 0 << QList<float>{3000, 0} << 0;
        // At 570 the marker falls on the full centimetre line at 38 and still changes it, because
        // the tick is inverted too.
        QTest::newRow("on a full line") << 0 << QList<float>{100, 570} << 38;
    }

    void oneMarkerAfterMoves()
    {
        QFETCH(int, orientation);
        QFETCH(QList<float>, moves);
        QFETCH(int, line);
        asRuler ruler;
        ruler.setOrientation(orientation);
        ruler.resize(orientation == 0 ? QSize(577, 25) : QSize(25, 577));
        const QImage plain = ruler.grab().toImage();
        for (float x : moves)
            ruler.MouseMoved(x);
        const QImage marked = ruler.grab().toImage();
        QCOMPARE(changedLines(plain, marked, orientation == 0), QList<int>{line});
        // The line inverts what lies under it.
        const QPoint probe = orientation == 0 ? QPoint(line, 12) : QPoint(12, line);
        // Only the colour bits are compared; the alpha byte is masked off on both sides.
        QCOMPARE(marked.pixel(probe) & 0xFFFFFF, ~plain.pixel(probe) & 0xFFFFFF);
    }

    void resizeForgetsTheMarker()
    {
        asRuler ruler;
        ruler.resize(577, 25);
        // Shown first, so the resize below is delivered to a visible widget as a resize event.
        ruler.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ruler));
        ruler.MouseMoved(3000);
        ruler.resize(600, 25);
        QCOMPARE(ruler.markerPosition(), 0.0f);
        const QImage plain = ruler.grab().toImage();
        ruler.MouseMoved(3100);
        QCOMPARE(changedLines(plain, ruler.grab().toImage(), true), QList<int>{207});
    }

    void unitMenu()
    {
        // The ruler sits in an exposed host window so the clicks reach it; the menu is looked up
        // as its child named mnuMenu.
        QWidget host;
        host.resize(600, 100);
        auto* ruler = new asRuler(&host);
        ruler->setObjectName(QStringLiteral("HRuler"));
        ruler->setGeometry(0, 0, 577, 25);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        ruler->MouseMoved(3000);

        auto* menu = ruler->findChild<QMenu*>(QStringLiteral("mnuMenu"));
        QVERIFY(menu);
        // A left click must not open the unit menu; only the right button does.
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(100, 10));
        QVERIFY(!menu->isVisible());
        QTest::mouseClick(ruler, Qt::RightButton, {}, QPoint(100, 10));
        QTRY_VERIFY(menu->isVisible());
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(1)->text(), QStringLiteral("Inch"));
        // Item 0 starts checked, matching the default centimetre mode.
        QCOMPARE(items.at(0)->isChecked(), true);
        QCOMPARE(items.at(1)->isChecked(), false);

        QCOMPARE(items.at(1)->objectName(), QStringLiteral("mnuMode_1"));
        // Triggering mnuMode_1 switches to mode 1, the 1440-twip inch unit, and resets the marker
        // to 0.
        items.at(1)->trigger();
        menu->hide();
        QCOMPARE(ruler->RulerMode(), 1);
        QCOMPARE(ruler->unitLength(), 1440);
        QCOMPARE(ruler->markerPosition(), 0.0f);

        QTest::mouseClick(ruler, Qt::RightButton, {}, QPoint(100, 10));
        QTRY_VERIFY(menu->isVisible());
        // The checks are exclusive: after the switch only item 1 is checked.
        for (int index = 0; index < items.size(); ++index)
            QCOMPARE(items.at(index)->isChecked(), index == 1);
        menu->hide();
    }
};

QTEST_MAIN(TestAsRuler)
#include "test_asruler.moc"
