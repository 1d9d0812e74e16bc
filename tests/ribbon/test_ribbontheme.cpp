/*
 * Checks how theme values pick a picture set and label colours, and how loading a theme reaches
 * existing elements. chooseTheme maps a value to a format and optional colours, and the tests
 * follow LoadTheme and setTheme through the Rig's elements and model. They cover a load that stops
 * at a missing picture, the compiled picture sets with their sizes, shared and transparent
 * pictures, and the host's image list, which counts from 1.
 */
#include "RibbonTestKit.h"

#include <QtTest>

using namespace ribbontest;
using ribbon::LabelColor;

namespace {

// Returns a picture's top-left pixel, which for a solid test picture is its whole colour. An
// element without a picture gives 0.
QRgb pixelOf(const ribbon::Element& element)
{
    return element.picture.isNull() ? 0 : element.picture.pixel(0, 0);
}

// Returns at the first fully transparent pixel and scans the whole image only when there is none.
bool hasTransparency(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

class TestRibbonTheme final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only 0, 1 and the text "2" bring colours, with formats BLACK, BLUE and SILVER. The text
    // "10", the number 7 and text that is not a number all fall back to BLACK with no colours.
    void themeValuesChooseSetAndColours_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("colours");
        QTest::newRow("0") << QVariant(0) << QStringLiteral("BLACK") << true;
        QTest::newRow("1") << QVariant(1) << QStringLiteral("BLUE") << true;
        QTest::newRow("text 2") << QVariant(QStringLiteral("2")) << QStringLiteral("SILVER") << true;
        QTest::newRow("classic 10") << QVariant(QStringLiteral("10")) << QStringLiteral("BLACK") << false;
        QTest::newRow("7") << QVariant(7) << QStringLiteral("BLACK") << false;
        QTest::newRow("not a number") << QVariant(QStringLiteral("blue")) << QStringLiteral("BLACK") << false;
    }

    void themeValuesChooseSetAndColours()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(bool, colours);
        const ribbon::ThemeChoice choice = ribbon::chooseTheme(value);
        QCOMPARE(choice.format, format);
        QCOMPARE(choice.colors.has_value(), colours);
    }

    // When buttonWindowText is true, the button caption must use the system window-text colour and
    // the button column holds an invalid QColor that is never read.
    void aThemeSetsItsSixColours_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("title");
        QTest::addColumn<QColor>("title2");
        QTest::addColumn<QColor>("category");
        QTest::addColumn<QColor>("tab");
        QTest::addColumn<QColor>("selectedTab");
        QTest::addColumn<bool>("buttonWindowText");
        QTest::addColumn<QColor>("button");
        QTest::newRow("black") << 0 << QColor(255, 255, 255) << QColor(138, 209, 255) << QColor(255, 255, 255)
                               << QColor(255, 255, 255) << QColor(0, 0, 0) << true << QColor();
        QTest::newRow("blue") << 1 << QColor(105, 112, 121) << QColor(62, 106, 184) << QColor(62, 106, 184)
                              << QColor(21, 66, 139) << QColor(21, 66, 139) << false << QColor(21, 66, 139);
        QTest::newRow("silver") << 2 << QColor(92, 98, 106) << QColor(62, 106, 184) << QColor(92, 98, 106)
                                << QColor(92, 98, 106) << QColor(92, 98, 106) << false << QColor(92, 98, 106);
    }

    void aThemeSetsItsSixColours()
    {
        QFETCH(int, theme);
        QFETCH(QColor, title);
        QFETCH(QColor, title2);
        QFETCH(QColor, category);
        QFETCH(QColor, tab);
        QFETCH(QColor, selectedTab);
        QFETCH(bool, buttonWindowText);
        QFETCH(QColor, button);
        Rig rig;
        QVERIFY(rig->LoadTheme(theme).ok());
        QCOMPARE(rig.at(El::Titulo).color, LabelColor::of(title));
        QCOMPARE(rig.at(El::Titulo2).color, LabelColor::of(title2));
        QCOMPARE(rig.at(El::Cat_Caption).color, LabelColor::of(category));
        // Tab colours live in the model as optionals: a value here means the theme set them.
        QCOMPARE(rig->model().TabForeColor, std::optional<QColor>(tab));
        QCOMPARE(rig->model().TabSelForeColor, std::optional<QColor>(selectedTab));
        QCOMPARE(rig.at(El::Button_Caption).color,
                 buttonWindowText ? LabelColor::systemWindowText() : LabelColor::of(button));
        // LoadTheme leaves the stored Theme alone.
        QCOMPARE(rig->Theme(), QVariant::fromValue<qint16>(0));
    }

    void classicCodeLoadsBlackPicturesAndKeepsInitialColours()
    {
        Rig rig;
        // setTheme keeps the text "10" exactly as given, loads BLACK pictures, and leaves the
        // labels at the colours this test expects from a new rig. The tab colours stay unset.
        QVERIFY(rig->setTheme(QStringLiteral("10")).ok());
        QCOMPARE(rig->Theme(), QVariant(QStringLiteral("10")));
        QCOMPARE(pixelOf(rig.at(El::Barra2)), SolidThemePictures::colourOf(101, QStringLiteral("BLACK")));
        QCOMPARE(rig.at(El::Titulo).color, LabelColor::of(QColor(255, 255, 255)));
        QCOMPARE(rig.at(El::Titulo2).color, LabelColor::of(QColor(138, 209, 255)));
        QCOMPARE(rig.at(El::Button_Caption).color, LabelColor::systemWindowText());
        QCOMPARE(rig.at(El::Tab_caption).color, LabelColor::of(QColor(0, 0, 0)));
        QVERIFY(!rig->model().TabForeColor.has_value());
        QVERIFY(!rig->model().TabSelForeColor.has_value());
    }

    // Value 7 brings BLACK pictures but no colours, so the title keeps the BLUE colour (105, 112,
    // 121) from the load before.
    void anOtherValueKeepsTheColoursOfTheLastTheme()
    {
        Rig rig;
        QVERIFY(rig->LoadTheme(1).ok());
        QVERIFY(rig->LoadTheme(7).ok());
        QCOMPARE(rig.at(El::Titulo).color, LabelColor::of(QColor(105, 112, 121)));
        // Every entry in the picture table is checked, so any element the load skipped would still
        // hold a BLUE picture and fail here.
        for (const ribbon::ThemePictureEntry& entry : ribbon::ThemePictureEntries)
            QCOMPARE(pixelOf(rig.at(entry.element)), SolidThemePictures::colourOf(entry.id, QStringLiteral("BLACK")));
    }

    // Tabs, categories and three buttons on each bar are made and laid out under BLACK before
    // SILVER is loaded. The checks then sample elements at several indexes to see that the new
    // pictures and colours reached them.
    void aThemeChangeReachesEveryElementMadeBefore()
    {
        Rig rig;
        QVERIFY(rig->LoadTheme(0).ok());
        QVERIFY(rig->AddTab(QStringLiteral("A"), QStringLiteral("A")).ok());
        QVERIFY(rig->AddTab(QStringLiteral("B"), QStringLiteral("B")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a"), false).ok());
        QVERIFY(rig->AddCat(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("b"), false).ok());
        for (const char* id : {"x", "y", "z"}) {
            QVERIFY(rig->AddButton(QLatin1String(id), QStringLiteral("b"), QLatin1String(id), 2, false, {}).ok());
            QVERIFY(rig->AddTopButton(QLatin1String(id), QLatin1String(id), {}, 2).ok());
        }
        rig->Refresh();
        QVERIFY(rig->LoadTheme(2).ok());

        const QString silver = QStringLiteral("SILVER");
        for (int k = 0; k < 3; ++k)
            QCOMPARE(pixelOf(rig.at(El::RibbonTop_over, k)), SolidThemePictures::colourOf(117, silver));
        QCOMPARE(pixelOf(rig.at(El::Tab_center_over, 1)), SolidThemePictures::colourOf(131, silver));
        QCOMPARE(pixelOf(rig.at(El::Cat_Right_on, 1)), SolidThemePictures::colourOf(126, silver));
        QCOMPARE(pixelOf(rig.at(El::Button_center, 3)), SolidThemePictures::colourOf(139, silver));
        QCOMPARE(rig.at(El::Cat_Caption, 1).color, LabelColor::of(QColor(92, 98, 106)));
        QCOMPARE(rig.at(El::Button_Caption, 3).color, LabelColor::of(QColor(92, 98, 106)));
        // Stretched pieces keep the width the layout gave them.
        QCOMPARE(rig.at(El::Cat_Center_off, 1).width, 3 * (45 + 240 + 45) + 2 * 30.0);
    }

    // Under BLACK the selected tab's caption is black and the others are white, and clicking b
    // swaps them. After BLUE is loaded, the now unselected tab 0 takes BLUE's tab colour, which
    // for BLUE equals its selected-tab colour.
    void tabCaptionColoursFollowTheSelection()
    {
        Rig rig;
        QVERIFY(rig->LoadTheme(0).ok());
        QVERIFY(rig->AddTab(QStringLiteral("A"), QStringLiteral("A")).ok());
        QVERIFY(rig->AddTab(QStringLiteral("B"), QStringLiteral("B")).ok());
        rig->Refresh();
        QCOMPARE(rig.at(El::Tab_caption, 0).color, LabelColor::of(QColor(0, 0, 0)));
        QCOMPARE(rig.at(El::Tab_caption, 1).color, LabelColor::of(QColor(255, 255, 255)));
        rig->Tab_Click(QStringLiteral("b"));
        QCOMPARE(rig.at(El::Tab_caption, 0).color, LabelColor::of(QColor(255, 255, 255)));
        QCOMPARE(rig.at(El::Tab_caption, 1).color, LabelColor::of(QColor(0, 0, 0)));
        QVERIFY(rig->LoadTheme(1).ok());
        QCOMPARE(rig.at(El::Tab_caption, 0).color, LabelColor::of(QColor(21, 66, 139)));
    }

    void aMissingPictureStopsTheLoadThere()
    {
        Rig rig;
        QVERIFY(rig->LoadTheme(0).ok());
        // Picture 120 is made unavailable in the test picture source before the BLUE load.
        rig.pictures->missing = {120};
        const auto result = rig->LoadTheme(1);
        QVERIFY(!result.ok());
        QCOMPARE(result.kind(), ribbon::RibbonError::ThemePictureMissing);
        // The colours were already set to BLUE's before the failure. Picture 119 is BLUE, while
        // 120 and 121 still hold BLACK, so pictures before the missing one were replaced and none
        // after it.
        QCOMPARE(rig.at(El::Titulo).color, LabelColor::of(QColor(105, 112, 121)));
        QCOMPARE(pixelOf(rig.at(El::Cat_Dlg_on)), SolidThemePictures::colourOf(119, QStringLiteral("BLUE")));
        QCOMPARE(pixelOf(rig.at(El::Cat_Dlg_over)), SolidThemePictures::colourOf(120, QStringLiteral("BLACK")));
        QCOMPARE(pixelOf(rig.at(El::Cat_Left_off)), SolidThemePictures::colourOf(121, QStringLiteral("BLACK")));
    }

    // Every table entry must load in all three formats at its listed width and height. Pictures
    // 135 to 140 are identical in all formats, and 133 and 134 are identical in BLACK and SILVER.
    // Some BLUE pictures hold transparent pixels, 110 is transparent in BLACK but not in BLUE, and
    // id 141 reports ThemePictureMissing.
    void theCompiledSetsHoldEveryPictureAtItsSize()
    {
        const ribbon::ResourceThemePictures sets;
        for (const QString& format : {QStringLiteral("BLACK"), QStringLiteral("BLUE"), QStringLiteral("SILVER")}) {
            for (const ribbon::ThemePictureEntry& entry : ribbon::ThemePictureEntries) {
                const auto picture = sets.LoadResPicture(entry.id, format);
                QVERIFY2(picture.ok(), qPrintable(format + QString::number(entry.id)));
                QCOMPARE(picture->size(), QSize(entry.width, entry.height));
            }
        }
        const auto same = [&sets](int id, const QString& a, const QString& b) {
            // Both loads are dereferenced without a check. The loop above has already verified
            // these ids in all three formats.
            return *sets.LoadResPicture(id, a) == *sets.LoadResPicture(id, b);
        };
        for (int id = 135; id <= 140; ++id) {
            QVERIFY(same(id, QStringLiteral("BLACK"), QStringLiteral("BLUE")));
            QVERIFY(same(id, QStringLiteral("BLACK"), QStringLiteral("SILVER")));
        }
        QVERIFY(same(133, QStringLiteral("BLACK"), QStringLiteral("SILVER")));
        QVERIFY(same(134, QStringLiteral("BLACK"), QStringLiteral("SILVER")));
        for (int id : {133, 134, 135, 137, 138, 140})
            QVERIFY(hasTransparency(*sets.LoadResPicture(id, QStringLiteral("BLUE"))));
        QVERIFY(hasTransparency(*sets.LoadResPicture(110, QStringLiteral("BLACK"))));
        QVERIFY(!hasTransparency(*sets.LoadResPicture(110, QStringLiteral("BLUE"))));

        const auto missing = sets.LoadResPicture(141, QStringLiteral("BLUE"));
        QVERIFY(!missing.ok());
        QCOMPARE(missing.kind(), ribbon::RibbonError::ThemePictureMissing);
    }

    // The host list holds 37 pictures of 16×16, numbered 1 to 37. Numbers 0 and 38 give an empty
    // optional, not a null image.
    void theMainWindowsPicturesAreThere()
    {
        const ribbon::ImageList pictures = ribbon::hostImageList();
        QCOMPARE(pictures.count(), 37);
        for (int n = 1; n <= 37; ++n) {
            QVERIFY2(!pictures.picture(n)->isNull(), qPrintable(QString::number(n)));
            QCOMPARE(pictures.picture(n)->size(), QSize(16, 16));
        }
        QVERIFY(!pictures.picture(0).has_value());
        QVERIFY(!pictures.picture(38).has_value());
    }

    // Loads the BLUE set from the ribbon's own pictures instead of the test source, then checks
    // two element sizes after the load.
    void aRealThemeLoadsIntoTheRibbon()
    {
        QWidget container;
        container.resize(800, 300);
        ribbon::TavoRibbon ribbon(&container);
        QVERIFY(ribbon.setTheme(QStringLiteral("1")).ok());
        QCOMPARE(ribbon.elements().at(El::ButtonRibbonoff).width, 735.0);
        QCOMPARE(ribbon.elements().at(El::Cat_Dlg).height, 210.0);
    }
};

QTEST_MAIN(TestRibbonTheme)
#include "test_ribbontheme.moc"
