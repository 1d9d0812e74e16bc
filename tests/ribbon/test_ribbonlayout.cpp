/*
 * Checks the places, in twips, that the ribbon layout gives its elements after Refresh,
 * AddTopButton or setCaption. Each expected number is traced from caption widths (90 twips a
 * character in these cases), a 240-wide icon and fixed frame-piece widths. Each test builds a
 * fresh Rig with AddTab, AddCat and AddButton, runs Refresh, then reads elements by name and index
 * through at() and shown(). Further tests cover which tab's categories are laid out, the
 * 31-category limit, and states recorded by Update_Button reaching buttons at Cats_Update. They
 * also cover ReSet, the current tab across rebuilds, and a second layout leaving every rectangle
 * where it was.
 */
#include "RibbonTestKit.h"

#include "ribbon/RibbonLayout.h"

#include <QtTest>

using namespace ribbontest;

namespace {

// Tab "T" with category "C" ("Cat") holding "Open" (caption wider than the icon) and "Go" (narrower).
void buildTwoButtons(Rig& rig)
{
    QVERIFY(rig->AddTab(QStringLiteral("T"), QStringLiteral("File(&F)")).ok());
    QVERIFY(rig->AddCat(QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("Cat"), false).ok());
    // A second category "D" on the same tab; its button "Next" is laid out as button 3.
    QVERIFY(rig->AddCat(QStringLiteral("D"), QStringLiteral("T"), QStringLiteral("Dd"), false).ok());
    QVERIFY(rig->AddButton(QStringLiteral("B1"), QStringLiteral("C"), QStringLiteral("Open"), 2, false, {}).ok());
    // The lowercase "c" still places "Go" in category "C": the layout test finds it as button 2,
    // inside the first category.
    QVERIFY(rig->AddButton(QStringLiteral("B2"), QStringLiteral("c"), QStringLiteral("Go"), 3, false, {}).ok());
    QVERIFY(rig->AddButton(QStringLiteral("B3"), QStringLiteral("D"), QStringLiteral("Next"), 4, false, {}).ok());
    // Refresh runs the layout that places the category and button elements the tests read.
    rig->Refresh();
}

} // namespace

class TestRibbonLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoriesAndButtonsStandWhereTheirWidthsPutThem()
    {
        Rig rig;
        buildTwoButtons(rig);
        // The category's left piece starts at 120 and is 60 wide, so the middle piece starts at
        // 180; the mouse area starts with the left piece.
        QCOMPARE(rig.at(El::Cat_Left_off, 0).left, 120.0);
        QCOMPARE(rig.at(El::Cat_Center_off, 0).left, 180.0);
        QCOMPARE(rig.at(El::CatMouse, 0).left, 120.0);

        // "Open": 360 wide over a 240-wide icon, so the icon is centred over the caption.
        QCOMPARE(rig.at(El::ButMouse, 1).left, 180.0);
        // The button's left piece is 45 wide (180 + 45 = 225); the caption spans the middle piece
        // and the icon stands at 225 + (360 - 240) / 2 = 285.
        QCOMPARE(rig.at(El::Button_center, 1).left, 225.0);
        QCOMPARE(rig.at(El::Button_Caption, 1).left, 225.0);
        QCOMPARE(rig.at(El::Button_Icon, 1).left, 285.0);
        QCOMPARE(rig.at(El::Button_center, 1).width, 360.0);
        // Right piece at 225 + 360 = 585; the mouse area is 45 + 360 + 45 = 450 wide.
        QCOMPARE(rig.at(El::Button_right, 1).left, 585.0);
        QCOMPARE(rig.at(El::ButMouse, 1).width, 450.0);
        QCOMPARE(rig.at(El::ButMouse, 1).tag, QStringLiteral("B1"));

        // "Go" begins 30 twips after "Open" ends; its caption is centred under the wider icon.
        QCOMPARE(rig.at(El::ButMouse, 2).left, 660.0);
        // 660 = 180 + 450 + 30. The middle piece takes the icon's 240, so the icon is at 660 + 45
        // = 705 and the 180-wide caption at 705 + (240 - 180) / 2 = 735; the mouse area is 45 +
        // 240 + 45 = 330.
        QCOMPARE(rig.at(El::Button_Icon, 2).left, 705.0);
        QCOMPARE(rig.at(El::Button_Caption, 2).left, 735.0);
        QCOMPARE(rig.at(El::ButMouse, 2).width, 330.0);

        // The row (810) is wider than the caption (270): the middle piece takes the row, the caption is centred.
        QCOMPARE(rig.at(El::Cat_Center_off, 0).width, 810.0);
        // The row is 450 + 30 + 330 = 810, so the 270-wide caption stands at 180 + (810 - 270) / 2
        // = 450.
        QCOMPARE(rig.at(El::Cat_Caption, 0).left, 450.0);
        // The right piece starts at 180 + 810 = 990 and is 75 wide, making the mouse area 60 + 810
        // + 75 = 945.
        QCOMPARE(rig.at(El::Cat_Right_off, 0).left, 990.0);
        QCOMPARE(rig.at(El::CatMouse, 0).width, 945.0);
        // The _on pieces take the same middle width and right-piece place as the _off pieces.
        QCOMPARE(rig.at(El::Cat_Center_on, 0).width, 810.0);
        QCOMPARE(rig.at(El::Cat_Right_on, 0).left, 990.0);

        // The next category touches the first; its buttons are numbered on from 3.
        QCOMPARE(rig.at(El::Cat_Left_off, 1).left, 1065.0);
        // 1065 = 120 + 945; the category's first button starts after its 60-wide left piece, at
        // 1125.
        QCOMPARE(rig.at(El::ButMouse, 3).left, 1125.0);
        QCOMPARE(rig.at(El::Cat_Caption, 1).tag, QStringLiteral("D"));
        // Button indexes run from 1 to 3 across both categories, so the upper bound is 3.
        QCOMPARE(rig->elements().upperBound(El::ButMouse), 3);
    }

    void buttonContentStandsInTheFrame_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("more");
        QTest::addColumn<double>("iconTop");
        QTest::addColumn<double>("captionTop");
        // free = 990 - (caption height + 240) below the frame top 810.
        QTest::newRow("one line") << QStringLiteral("Open") << false << 1087.5 << 1327.5;
        // Two lines make the caption 390 high: free = 360 and the icon stands at 810 + 180 = 990,
        // 97.5 (half of 195) above its one-line place.
        QTest::newRow("two lines raise the icon by half a line")
            << QStringLiteral("Op\r\nen") << false << 990.0 << 1230.0;
        // The glyph takes 195 / 4 = 48.75 off the one-line place: 1087.5 - 48.75 = 1038.75.
        QTest::newRow("drop-down glyph raises it by a quarter") << QStringLiteral("Open") << true << 1038.75 << 1278.75;
    }

    void buttonContentStandsInTheFrame()
    {
        QFETCH(QString, caption);
        QFETCH(bool, more);
        QFETCH(double, iconTop);
        QFETCH(double, captionTop);
        Rig rig;
        QVERIFY(rig->AddTab(QStringLiteral("T"), QStringLiteral("T")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("C"), false).ok());
        QVERIFY(rig->AddButton(QStringLiteral("B"), QStringLiteral("C"), caption, 2, more, {}).ok());
        rig->Refresh();
        // The mouse area and the middle piece both start at the frame top, 810, whatever the
        // caption.
        QCOMPARE(rig.at(El::ButMouse, 1).top, 810.0);
        QCOMPARE(rig.at(El::Button_center, 1).top, 810.0);
        QCOMPARE(rig.at(El::Button_Icon, 1).top, iconTop);
        QCOMPARE(rig.at(El::Button_Caption, 1).top, captionTop);
        // The drop-down glyph shows only for a button added with more set.
        QCOMPARE(rig.shown(El::Glip_off, 1), more);
        if (more) {
            const ribbon::Element& caption = rig.at(El::Button_Caption, 1);
            // The 60-high glyph is centred in a 195-high line under the caption and, being 75
            // wide, across the caption; for "Open" its top is 1278.75 + 195 + 67.5 = 1541.25.
            QCOMPARE(rig.at(El::Glip_off, 1).top, captionTop + 195 + (195 - 60) / 2.0);
            QCOMPARE(rig.at(El::Glip_off, 1).left, caption.left + (caption.width - 75) / 2);
        }
    }

    void categoryFrameFitsCaptionOrLauncher_data()
    {
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<bool>("withButton");
        QTest::addColumn<double>("middleWidth");
        QTest::addColumn<double>("captionLeft");
        // Caption "Category" is 720 wide; the single "Go" button row is 330.
        QTest::newRow("no buttons: the row is -30") << false << false << 720.0 << 180.0;
        QTest::newRow("caption wider than the row") << false << true << 720.0 << 180.0;
        // 720 + 225 = 945: the caption keeps its place at 180, so the added width lies on its
        // right.
        QTest::newRow("launcher widens the frame by 225") << true << true << 945.0 << 180.0;
    }

    void categoryFrameFitsCaptionOrLauncher()
    {
        QFETCH(bool, launcher);
        QFETCH(bool, withButton);
        QFETCH(double, middleWidth);
        QFETCH(double, captionLeft);
        Rig rig;
        QVERIFY(rig->AddTab(QStringLiteral("T"), QStringLiteral("T")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("Category"), launcher).ok());
        if (withButton)
            QVERIFY(rig->AddButton(QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Go"), 2, false, {}).ok());
        rig->Refresh();
        QCOMPARE(rig.at(El::Cat_Center_off, 0).width, middleWidth);
        QCOMPARE(rig.at(El::Cat_Caption, 0).left, captionLeft);
        // Only the plain launcher glyph shows after layout; its _on and _over forms stay hidden.
        QCOMPARE(rig.shown(El::Cat_Dlg, 0), launcher);
        QVERIFY(!rig.shown(El::Cat_Dlg_on, 0));
        QVERIFY(!rig.shown(El::Cat_Dlg_over, 0));
        // The glyph's right edge 15 twips inside the right piece, 60 above the frame's bottom.
        const double right = rig.at(El::Cat_Right_off, 0).left;
        // The right piece follows the middle piece, whose left edge is 180.
        QCOMPARE(right, 180 + middleWidth);
        QCOMPARE(rig.at(El::Cat_Dlg, 0).left, right - 225 + 15);
        // 750 + 1335 - 270 = 1815 in every row.
        QCOMPARE(rig.at(El::Cat_Dlg, 0).top, 750.0 + 1335 - (210 + 60));
        // The hidden hover form shares the plain glyph's place.
        QCOMPARE(rig.at(El::Cat_Dlg_over, 0).left, rig.at(El::Cat_Dlg, 0).left);
    }

    void tabsFollowOneAnother()
    {
        Rig rig;
        buildTwoButtons(rig);
        QVERIFY(rig->AddTab(QStringLiteral("U"), QStringLiteral("Edit")).ok());
        rig->Refresh();
        // The first tab starts at 690, 395 from the top; its caption sits 60 lower, at 455.
        QCOMPARE(rig.at(El::Tab_left, 0).left, 690.0);
        QCOMPARE(rig.at(El::Tab_left, 0).top, 395.0);
        QCOMPARE(rig.at(El::Tab_caption, 0).top, 455.0);
        // "File(&F)" shows as "File(F)": seven characters.
        QCOMPARE(rig.at(El::Tab_center, 0).left, 840.0);
        // The left piece is 150 wide (690 + 150 = 840) and the seven characters give 630.
        QCOMPARE(rig.at(El::Tab_center, 0).width, 630.0);
        QCOMPARE(rig.at(El::Tab_caption, 0).left, 840.0);
        QCOMPARE(rig.at(El::Tab_right, 0).left, 1470.0);
        // Right piece at 840 + 630 = 1470; the mouse area is 150 + 630 + 150 = 930, so the second
        // tab starts at 690 + 930 = 1620 and its hover middle piece at 1770.
        QCOMPARE(rig.at(El::TabMouse, 0).width, 930.0);
        QCOMPARE(rig.at(El::Tab_left, 1).left, 1620.0);
        QCOMPARE(rig.at(El::Tab_center_over, 1).left, 1770.0);
        // Only the current tab, the first one added, shows its middle piece; the other tab still
        // shows its caption.
        QVERIFY(rig.shown(El::Tab_center, 0));
        QVERIFY(!rig.shown(El::Tab_center, 1));
        QVERIFY(rig.shown(El::Tab_caption, 1));
    }

    void quickAccessButtonsStand330Apart()
    {
        Rig rig;
        for (int k = 0; k < 4; ++k)
            QVERIFY(
                rig->AddTopButton(QStringLiteral("Q%1").arg(k), QStringLiteral("Q"), QStringLiteral("tip"), 2).ok());
        for (int k = 0; k < 4; ++k) {
            // AddTopButton places each button itself, before any Refresh: button k starts at 735 +
            // 330 k, its image 45 further in and 75 from the top.
            QCOMPARE(rig.at(El::RibbonTop_over, k).left, 735.0 + 330 * k);
            QCOMPARE(rig.at(El::TBMouse, k).left, 735.0 + 330 * k);
            QCOMPARE(rig.at(El::RibbonTopImage, k).left, 735.0 + 330 * k + 45);
            QCOMPARE(rig.at(El::RibbonTopImage, k).top, 75.0);
            QVERIFY(rig.shown(El::TBMouse, k));
            QVERIFY(!rig.shown(El::RibbonTop_over, k));
        }
        rig->Refresh();
        // After Refresh the bar spans 4 × 330 = 1320 and its right end piece stands at 735 + 1320
        // = 2055.
        QCOMPARE(rig.at(El::RibbonTop).width, 1320.0);
        QCOMPARE(rig.at(El::RibbonTopRight).left, 2055.0);
    }

    void titleBarLeavesRoomForGlyphAndWindowButtons_data()
    {
        QTest::addColumn<int>("topButtons");
        QTest::addColumn<bool>("glyph");
        QTest::addColumn<double>("titleLeft");
        // The title starts 195 after the quick access bar, which ends at 735 + 330 per button,
        // plus 225 when the glyph shows; three buttons take 990.
        QTest::newRow("no quick access, no glyph") << 0 << false << 735.0 + 195;
        QTest::newRow("no quick access, glyph") << 0 << true << 735.0 + 195 + 225;
        QTest::newRow("three buttons, glyph") << 3 << true << 735.0 + 990 + 195 + 225;
    }

    void titleBarLeavesRoomForGlyphAndWindowButtons()
    {
        QFETCH(int, topButtons);
        QFETCH(bool, glyph);
        QFETCH(double, titleLeft);
        // With this Rig the right-hand places are counted back from 15000 in every row.
        Rig rig(1000);
        for (int k = 0; k < topButtons; ++k)
            QVERIFY(rig->AddTopButton(QStringLiteral("Q"), QStringLiteral("Q"), QString(), 2).ok());
        rig->setShowCustomMenu(glyph);
        rig->Refresh();
        QCOMPARE(rig.at(El::RibbonTop).width, topButtons * 330.0);
        QCOMPARE(rig.shown(El::RibbonTopCustom), glyph);
        QCOMPARE(rig.at(El::Barra).left, titleLeft);
        // The title takes what is left up to the three window buttons, 600 apart and 1800 in all.
        QCOMPARE(rig.at(El::Barra).width, 15000 - titleLeft - 1800);
        QCOMPARE(rig.at(El::Endoff).left, 15000.0 - 600);
        QCOMPARE(rig.at(El::Maxon).left, 15000.0 - 1200);
        QCOMPARE(rig.at(El::Minoff).left, 15000.0 - 1800);
        QCOMPARE(rig.at(El::BarraRight).left, 15000.0 - 105);
    }

    void titleSplitsAtTheFirstSeparator_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("secondShown");
        // The blank-hyphen-blank separator stays with the first part.
        QTest::newRow("split") << QStringLiteral("Ab - Cd") << QStringLiteral("Ab - ") << QStringLiteral("Cd") << true;
        // Only the first separator splits; later ones stay in the second part.
        QTest::newRow("two separators") << QStringLiteral("A - B - C") << QStringLiteral("A - ")
                                        << QStringLiteral("B - C") << true;
        // A hyphen with no blanks around it is no separator: nothing splits and the second part
        // hides.
        QTest::newRow("hyphen without blanks")
            << QStringLiteral("Ab-Cd") << QStringLiteral("Ab-Cd") << QString() << false;
        // A trailing separator still splits: the second part shows, empty.
        QTest::newRow("ends with separator") << QStringLiteral("Ab - ") << QStringLiteral("Ab - ") << QString() << true;
        // An empty caption splits nothing, and the second part hides.
        QTest::newRow("empty") << QString() << QString() << QString() << false;
    }

    void titleSplitsAtTheFirstSeparator()
    {
        QFETCH(QString, caption);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, secondShown);
        Rig rig(1000);
        // setCaption places the title at once; no Refresh is called.
        rig->setCaption(caption);
        QCOMPARE(rig.at(El::Titulo).text, first);
        QCOMPARE(rig.shown(El::Titulo2), secondShown);
        if (secondShown)
            QCOMPARE(rig.at(El::Titulo2).text, second);
        const double left = rig.at(El::Barra).left;
        const double room = rig.at(El::Barra).width;
        const double both = rig.at(El::Titulo).width + (secondShown ? rig.at(El::Titulo2).width : 0);
        // Both parts are centred as one block in the title bar's room, the second just after the
        // first.
        QCOMPARE(rig.at(El::Titulo).left, left + (room - both) / 2);
        if (secondShown)
            QCOMPARE(rig.at(El::Titulo2).left, rig.at(El::Titulo).left + rig.at(El::Titulo).width);
        QCOMPARE(rig.at(El::Titulo).top, 75.0);
    }

    void onlyTheCurrentTabsCategoriesAreShown()
    {
        Rig rig;
        QVERIFY(rig->AddTab(QStringLiteral("A"), QStringLiteral("A")).ok());
        QVERIFY(rig->AddTab(QStringLiteral("B"), QStringLiteral("B")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("a1"), QStringLiteral("A"), QStringLiteral("a1"), false).ok());
        QVERIFY(rig->AddCat(QStringLiteral("b1"), QStringLiteral("B"), QStringLiteral("b1"), false).ok());
        QVERIFY(rig->AddCat(QStringLiteral("a2"), QStringLiteral("A"), QStringLiteral("a2"), false).ok());
        // Category x names tab "a", which does not match "A" here, so neither it nor its button is
        // laid out.
        QVERIFY(rig->AddCat(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("x"), false).ok());
        QVERIFY(rig->AddButton(QStringLiteral("orphan"), QStringLiteral("x"), QStringLiteral("o"), 2, false, {}).ok());
        rig->Refresh();
        // Only a1 and a2, the current tab's categories, are laid out, in the order added, as
        // indexes 0 and 1; b1 belongs to tab B.
        QCOMPARE(rig->elements().upperBound(El::CatMouse), 1);
        QCOMPARE(rig.at(El::Cat_Caption, 0).tag, QStringLiteral("a1"));
        QCOMPARE(rig.at(El::Cat_Caption, 1).tag, QStringLiteral("a2"));
        // No button is laid out, so only index 0 exists, and it stays hidden.
        QCOMPARE(rig->elements().upperBound(El::ButMouse), 0);
        QVERIFY(!rig.shown(El::ButMouse, 0));
    }

    void aTabShowsAtMost31Categories()
    {
        Rig rig;
        QVERIFY(rig->AddTab(QStringLiteral("A"), QStringLiteral("A")).ok());
        for (int i = 0; i < 40; ++i)
            QVERIFY(rig->AddCat(QString::number(i), QStringLiteral("A"), QString::number(i), false).ok());
        rig->Refresh();
        // Forty categories are added but the indexes stop at 30, so 31 are laid out.
        QCOMPARE(rig->elements().upperBound(El::CatMouse), 30);
    }

    void recordedStatesReachTheButtonsAtTheNextCategoryLayout()
    {
        Rig rig;
        buildTwoButtons(rig);
        // This id differs from "B1" only in case; it is laid out in category D after "Next", as
        // button 4.
        QVERIFY(rig->AddButton(QStringLiteral("b1"), QStringLiteral("D"), QStringLiteral("Again"), 2, false, {}).ok());
        rig->Refresh();
        // Update_Button only records the state; the button keeps its look until a category layout
        // runs.
        rig->Update_Button(QStringLiteral("B1"), false);
        QVERIFY(rig.at(El::ButMouse, 1).enabled);
        // Cats_Update applies the record to both B1 and b1, matching the id ignoring case.
        rig->Cats_Update();
        // Both buttons with the id follow the record, wherever they stand.
        QVERIFY(!rig.at(El::ButMouse, 1).enabled);
        QVERIFY(rig.at(El::ButMouse, 2).enabled);
        QCOMPARE(rig.at(El::ButMouse, 4).tag, QStringLiteral("b1"));
        QVERIFY(!rig.at(El::ButMouse, 4).enabled);
        // The picture and caption stay as they were.
        QVERIFY(rig.shown(El::Button_Icon, 1));
        QVERIFY(rig.shown(El::Button_Caption, 1));

        // Refresh also applies the record, re-enabling button 1 through the lowercase id.
        rig->Update_Button(QStringLiteral("b1"), true);
        rig->Refresh();
        QVERIFY(rig.at(El::ButMouse, 1).enabled);
    }

    void resetUnloadsCreatedElementsAndKeepsTheCurrentTab()
    {
        Rig rig;
        buildTwoButtons(rig);
        QVERIFY(rig->AddTab(QStringLiteral("U"), QStringLiteral("U")).ok());
        QVERIFY(rig->AddTopButton(QStringLiteral("Q0"), QStringLiteral("Q"), {}, 2).ok());
        QVERIFY(rig->AddTopButton(QStringLiteral("Q1"), QStringLiteral("Q"), {}, 2).ok());
        rig->Refresh();
        rig->Tab_Click(QStringLiteral("U"));
        // ReSet runs after Tab_Click has made U current.
        rig->ReSet();
        for (El name : {El::TBMouse, El::RibbonTopImage, El::TabMouse, El::Tab_caption, El::CatMouse, El::Cat_Dlg,
                        El::ButMouse, El::Glip_on})
            QCOMPARE(rig->elements().upperBound(name), 0);
        QCOMPARE(rig->model().TabCount, 0);
        QCOMPARE(rig->model().TopButtonCount, 0);
        // The current tab survives ReSet although the tab count is cleared.
        QCOMPARE(rig->currentTab(), QStringLiteral("U"));
        // ReSet can run again on the emptied ribbon; the button count stays 0.
        rig->ReSet();
        QCOMPARE(rig->model().ButtonCount, 0);
    }

    void afterARebuildTheSelectedLookFollowsTheCurrentTab()
    {
        Rig rig;
        // Each build starts from ReSet; category b names tab B, so it can show only while B exists
        // and is current.
        const auto build = [&rig](bool withB) {
            rig->ReSet();
            QVERIFY(rig->AddTab(QStringLiteral("A"), QStringLiteral("A")).ok());
            if (withB)
                QVERIFY(rig->AddTab(QStringLiteral("B"), QStringLiteral("B")).ok());
            QVERIFY(rig->AddTab(QStringLiteral("C"), QStringLiteral("C")).ok());
            QVERIFY(rig->AddCat(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a"), false).ok());
            QVERIFY(rig->AddCat(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("b"), false).ok());
            rig->Refresh();
        };
        build(true);
        rig->Tab_Click(QStringLiteral("B"));
        // The rebuild keeps B current: its middle piece shows at index 1 and its category b is
        // laid out first.
        build(true);
        QCOMPARE(rig->currentTab(), QStringLiteral("B"));
        QVERIFY(!rig.shown(El::Tab_center, 0));
        QVERIFY(rig.shown(El::Tab_center, 1));
        QCOMPARE(rig.at(El::Cat_Caption, 0).tag, QStringLiteral("b"));

        // The current tab is gone: the first tab takes over, look and categories alike.
        build(false);
        QCOMPARE(rig->currentTab(), QStringLiteral("A"));
        QVERIFY(rig.shown(El::Tab_center, 0));
        QVERIFY(!rig.shown(El::Tab_center, 1));
        QCOMPARE(rig.at(El::Cat_Caption, 0).tag, QStringLiteral("a"));
    }

    void layoutRunTwiceGivesTheSamePlaces()
    {
        Rig rig;
        buildTwoButtons(rig);
        rig->setShowCustomMenu(true);
        rig->setCaption(QStringLiteral("Ab - Cd"));
        rig->Refresh();
        QList<QRectF> first;
        // Each element's rectangle is recorded in stack order after the first layout.
        for (const ribbon::Element* element : rig->elements().stack())
            first.append(element->rect());
        rig->Refresh();
        QList<QRectF> second;
        for (const ribbon::Element* element : rig->elements().stack())
            second.append(element->rect());
        // A second Refresh with nothing changed in between moves nothing.
        QCOMPARE(second, first);
    }

    void splitTitleKeepsTheSeparatorWithTheFirstPart()
    {
        // splitTitle works without a ribbon and returns the split flag and both parts.
        const ribbon::TitleSplit split = ribbon::splitTitle(QStringLiteral("Data - Book"));
        QVERIFY(split.split);
        QCOMPARE(split.first, QStringLiteral("Data - "));
        QCOMPARE(split.second, QStringLiteral("Book"));
    }
};

QTEST_MAIN(TestRibbonLayout)
#include "test_ribbonlayout.moc"
