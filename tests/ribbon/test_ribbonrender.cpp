/*
 * Checks the ribbon's drawn pixels. Each test builds a Rig, drives it with pointer moves or
 * presses, grabs the widget as an image, and compares sampled pixels with known colours. The test
 * picture set fills every picture with one colour, so a sampled pixel shows which theme picture or
 * host icon was drawn. The label test renders a caption without clipping and checks that all its
 * ink stays inside the label. The last test checks a bare ribbon with nothing loaded.
 */
#include "RibbonTestKit.h"

#include "ribbon/ElementPainter.h"

#include <QPainter>
#include <QtTest>

using namespace ribbontest;

namespace {

// What a row does before the grab: None leaves the pointer alone, Move hovers the target's centre,
// Press hovers and then presses there, and DisableThenMove disables the target before hovering it.
enum class Action { None, Move, Press, DisableThenMove };

// Black set of solid pictures; tabs A and B; category a holds button x, category b none; two quick-access
// buttons; the collapse glyph shown.
void build(Rig& rig)
{
    QVERIFY(rig->LoadTheme(0).ok());
    rig->setShowCustomMenu(true);
    QVERIFY(rig->setIcon(1).ok());
    QVERIFY(rig->AddTab(QStringLiteral("A"), QStringLiteral("Alpha")).ok());
    QVERIFY(rig->AddTab(QStringLiteral("B"), QStringLiteral("Beta")).ok());
    QVERIFY(rig->AddCat(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("Group"), false).ok());
    QVERIFY(rig->AddCat(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("Empty"), false).ok());
    QVERIFY(rig->AddButton(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("Button"), 2, false, {}).ok());
    QVERIFY(rig->AddTopButton(QStringLiteral("q0"), QStringLiteral("q0"), {}, 3).ok());
    QVERIFY(rig->AddTopButton(QStringLiteral("q1"), QStringLiteral("q1"), {}, 4).ok());
    rig->Refresh();
}

} // namespace

// Registers Action so that a QTest data column and QFETCH can hold it.
Q_DECLARE_METATYPE(Action)

class TestRibbonRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names an action, the element and index it acts on, the element and index whose
    // pixel is sampled, and the picture id whose colour that pixel must have. Rows with
    // Action::None never read the target, so El::Count only fills the column.
    void looksByPixel_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<El>("target");
        QTest::addColumn<int>("targetIndex");
        QTest::addColumn<El>("probe");
        QTest::addColumn<int>("probeIndex");
        QTest::addColumn<int>("picture");

        QTest::newRow("selected tab") << Action::None << El::Count << 0 << El::Tab_center << 0 << 128;
        QTest::newRow("other tab shows the strip") << Action::None << El::Count << 0 << El::Tab_center << 1 << 101;
        QTest::newRow("hovered tab") << Action::Move << El::TabMouse << 1 << El::Tab_center_over << 1 << 131;
        // After hovering the selected tab (index 0), its centre still shows picture 128, the same
        // as with no hover.
        QTest::newRow("selected tab takes no hover") << Action::Move << El::TabMouse << 0 << El::Tab_center << 0 << 128;
        QTest::newRow("category frame") << Action::None << El::Count << 0 << El::Cat_Center_off << 1 << 122;
        QTest::newRow("hovered category") << Action::Move << El::CatMouse << 1 << El::Cat_Center_on << 1 << 125;
        QTest::newRow("hovered button") << Action::Move << El::ButMouse << 1 << El::Button_center << 1 << 139;
        QTest::newRow("pressed button") << Action::Press << El::ButMouse << 1 << El::Button_center_over << 1 << 136;
        // A disabled button under the pointer must show picture 122 at its centre, not the 139 a
        // hovered button shows.
        QTest::newRow("disabled button keeps the plain look")
            << Action::DisableThenMove << El::ButMouse << 1 << El::Button_center << 1 << 122;
        QTest::newRow("hovered quick access") << Action::Move << El::TBMouse << 0 << El::RibbonTop_over << 0 << 117;
        QTest::newRow("disabled quick access")
            << Action::DisableThenMove << El::TBMouse << 1 << El::RibbonTop_over << 1 << 113;
        QTest::newRow("application button") << Action::None << El::Count << 0 << El::ButtonRibbonoff << 0 << 110;
        QTest::newRow("hovered application button")
            << Action::Move << El::ButtonRibbon << 0 << El::ButtonRibbonover << 0 << 111;
        QTest::newRow("pressed application button")
            << Action::Press << El::ButtonRibbon << 0 << El::ButtonRibbonon << 0 << 112;
        QTest::newRow("hovered collapse glyph")
            << Action::Move << El::RibbonTopCustom << 0 << El::RibbonTopCustom_over << 0 << 116;
    }

    void looksByPixel()
    {
        QFETCH(Action, action);
        QFETCH(El, target);
        QFETCH(int, targetIndex);
        QFETCH(El, probe);
        QFETCH(int, probeIndex);
        QFETCH(int, picture);
        Rig rig;
        build(rig);
        // Disabling has to happen before the move, so the hover reaches an element that is already
        // disabled.
        if (action == Action::DisableThenMove) {
            if (target == El::ButMouse) {
                rig->Update_Button(QStringLiteral("X"), false);
                rig->Cats_Update();
            } else {
                rig->UpdateTop_Button(QStringLiteral("Q1"), false);
            }
        }
        if (action != Action::None) {
            // The pointer lands on the centre of the target element's area in the rig's layout.
            const QPointF at = centreOf(*rig, target, targetIndex);
            moveTo(rig.ribbon, at);
            if (action == Action::Press)
                press(rig.ribbon, at);
        }
        const QImage image = rig->grab().toImage();
        // The offset of one pixel right and two down samples just inside the element's corner
        // rather than on its edge.
        const QPoint point = ribbon::pixelRect(rig.at(probe, probeIndex)).topLeft() + QPoint(1, 2);
        // Each picture in the solid set is one colour, so matching the colour for this id in the
        // BLACK set shows that exactly this picture was drawn here.
        QCOMPARE(QColor(image.pixel(point)), QColor(SolidThemePictures::colourOf(picture, QStringLiteral("BLACK"))));
    }

    // The picture numbers passed in build (icon 1, button 2, quick-access buttons 3 and 4) must
    // appear at the centres of the matching image elements in the colours hostColour gives those
    // numbers.
    void picturesOfTheHostShowOnTheirButtons()
    {
        Rig rig;
        build(rig);
        const QImage image = rig->grab().toImage();
        const auto colourAt = [&](El name, int index) {
            return QColor(image.pixel(ribbon::pixelRect(rig.at(name, index)).center()));
        };
        QCOMPARE(colourAt(El::Button_Icon, 1), QColor(hostColour(2)));
        QCOMPARE(colourAt(El::RibbonTopImage, 0), QColor(hostColour(3)));
        QCOMPARE(colourAt(El::RibbonTopImage, 1), QColor(hostColour(4)));
        QCOMPARE(colourAt(El::Logo, 0), QColor(hostColour(1)));
    }

    // The rows mix plain ASCII with underscores, CJK text, and a caption with an access-key
    // marker, which TextShowMnemonic turns into an underline.
    void labelsHoldTheirWholeText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << "Lang_Styles";
        QTest::newRow("Chinese") << QStringLiteral("语言_皮肤");
        QTest::newRow("Chinese with an access key") << QStringLiteral("帮助(&H)");
    }

    // A tab's caption is drawn whole: the characters the ribbon's font lacks come from another font with a
    // taller line, and the label that holds the caption is as tall as that line, so that nothing below its
    // baseline (the underscore) is cut off.
    void labelsHoldTheirWholeText()
    {
        QFETCH(QString, caption);
        // This rig measures text with a FontTextMeasurer, so the label's size follows the fonts
        // that actually draw the caption.
        Rig rig(1200, std::make_shared<ribbon::FontTextMeasurer>());
        QVERIFY(rig->LoadTheme(0).ok());
        QVERIFY(rig->AddTab(QStringLiteral("A"), caption).ok());
        rig->Refresh();
        const ribbon::Element& label = rig.at(El::Tab_caption, 0);
        QVERIFY(label.visible);
        const QRect held = ribbon::pixelRect(label);

        // The caption drawn where the label draws it, but unclipped.
        QImage free(held.width() + 40, held.height() + 40, QImage::Format_ARGB32);
        free.fill(Qt::transparent);
        {
            QPainter painter(&free);
            painter.setFont(ribbon::ribbonFont(label.role));
            painter.setPen(Qt::black);
            painter.drawText(QRect(QPoint(0, 0), held.size()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip, caption);
        }
        // Grows ink into the bounding box of every pixel that is not fully transparent. QRect's |=
        // unites the rectangles, starting from the null rect.
        QRect ink;
        for (int y = 0; y < free.height(); ++y) {
            for (int x = 0; x < free.width(); ++x) {
                if (qAlpha(free.pixel(x, y)) > 0)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        // Makes sure something was drawn, so the containment check below compares real ink.
        QVERIFY(!ink.isEmpty());
        QVERIFY2(QRect(QPoint(0, 0), held.size()).contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 in a label of %5x%6")
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(held.width())
                                .arg(held.height())));
    }

    // A ribbon with no theme and no content must fill its area with grey (64, 64, 64), and its
    // grab must be 142 pixels tall.
    void aNewRibbonShowsItsBackgroundColour()
    {
        QWidget container;
        container.resize(300, 200);
        ribbon::TavoRibbon ribbon(&container, {std::make_shared<FixedTextMeasurer>(), {}, {}});
        ribbon.ReSize();
        const QImage image = ribbon.grab().toImage();
        QCOMPARE(QColor(image.pixel(150, 100)), QColor(64, 64, 64));
        QCOMPARE(image.height(), 142);
    }
};

QTEST_MAIN(TestRibbonRender)
#include "test_ribbonrender.moc"
