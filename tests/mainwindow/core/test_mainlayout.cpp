/*
 * Checks the twips geometry of the main window. initialGeometry() gives the starting rectangles,
 * and layoutPass() places every control for a client size, for ribbon or classic mode, and for
 * whether the attachment frame shows. The drag, toggle and fit helpers change that same
 * MainGeometry. Most expected values come from one classic layout of a 12000 x 9000 twips client
 * area with a docked toolbar, and the toolbar tests run layoutPass() after each toggle or drop
 * before reading the tops.
 */
#include "mainwindow/core/MainLayout.h"

#include <QTest>

using namespace mainwindow;

// Registers TwipsRect with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(mainwindow::TwipsRect)

namespace {

MainGeometry laidOut(bool ribbonMode, int tcTop, int tcLeft, int width, int height, int ribbonHeight = 2175)
{
    MainGeometry g = initialGeometry(tcTop, tcLeft, ribbonHeight);
    // The last field says whether the attachment frame shows. Passing false, as
    // attachmentFrameHiddenGivesTheEditorTheRest does, gives the frame's height to the editor.
    layoutPass(g, LayoutInput{width, height, ribbonMode, true});
    return g;
}

} // namespace

class TestMainLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topOfThePanes_data();
    void topOfThePanes();
    void placesEveryControl_data();
    void placesEveryControl();
    void tinyWindowSkipsNegativeSizes();
    void attachmentFrameHiddenGivesTheEditorTheRest();
    void westEastDrag_data();
    void westEastDrag();
    void northSouthDrag_data();
    void northSouthDrag();
    void northSouthDragHeightSurvivesThePass();
    void leftPaneComesBackAtDefaultWidth();
    void treeWidensForItsNames_data();
    void treeWidensForItsNames();
    void attachmentFrameToggle();
    void commandToolbarToggleAndDrop();
};

void TestMainLayout::topOfThePanes_data()
{
    QTest::addColumn<bool>("ribbonMode");
    QTest::addColumn<int>("tcTop");
    QTest::addColumn<int>("tcLeft");
    QTest::addColumn<int>("contentTop");
    QTest::addColumn<int>("toolbarTop");
    QTest::addColumn<int>("toolbarLeft");
    QTest::addColumn<int>("newTcTop");
    QTest::addColumn<int>("newTcLeft");

    // In classic mode, a toolbar top of 30 or less docks: the toolbar moves to 30 and the panes
    // start at 620, which is the bottom of its 570-high rectangle plus 20. Above 30 it floats
    // where it is and the panes start at 50.
    QTest::newRow("classic, TC_TOP 0 docks") << false << 0 << 0 << 620 << 30 << 0 << 30 << 0;
    QTest::newRow("classic, TC_TOP 30 docks") << false << 30 << 500 << 620 << 30 << 500 << 30 << 500;
    QTest::newRow("classic, TC_TOP 31 floats") << false << 31 << 0 << 50 << 31 << 0 << 31 << 0;
    QTest::newRow("classic, TC_TOP 500 floats") << false << 500 << 2000 << 50 << 500 << 2000 << 500 << 2000;
    // A negative left becomes 0, while a docked toolbar with a left of 500 keeps it.
    QTest::newRow("classic, negative TC_LEFT") << false << 0 << -40 << 620 << 30 << 0 << 30 << 0;
    // The ribbon mode leaves the hidden toolbar's top alone, but not its left.
    QTest::newRow("ribbon 2175 high") << true << 700 << -1 << 2225 << 700 << 0 << 700 << 0;
}

void TestMainLayout::topOfThePanes()
{
    QFETCH(bool, ribbonMode);
    QFETCH(int, tcTop);
    QFETCH(int, tcLeft);
    const MainGeometry g = laidOut(ribbonMode, tcTop, tcLeft, 12000, 9000);
    QTEST(g.contentTop, "contentTop");
    QTEST(g[Ctl::Fra_ToolCommand].top, "toolbarTop");
    QTEST(g[Ctl::Fra_ToolCommand].left, "toolbarLeft");
    QTEST(g.tcTop, "newTcTop");
    QTEST(g.tcLeft, "newTcLeft");
    QCOMPARE(g[Ctl::Trv_Code_Class].top, g.contentTop);
    QCOMPARE(g[Ctl::Lsv_Code_Info].top, g.contentTop);
    QCOMPARE(g[Ctl::Fra_Code_Content].top, g.contentTop);
}

void TestMainLayout::placesEveryControl_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<TwipsRect>("expected");

    // Classic mode, docked toolbar, a client area of 12000 x 9000 twips: the panes start at 620 and the tree
    // is 9000 - 920 = 8080 high.
    auto add = [](Ctl c, TwipsRect r) { QTest::newRow(qPrintable(controlName(c))) << int(c) << r; };
    add(Ctl::Ribbon, {0, 0, 12000, 2175});
    add(Ctl::Line1_0, {5, 0, 11975, 15});
    add(Ctl::Fra_ToolCommand, {0, 30, 9765, 570});
    // The tree spans 20 to 2225, where the 50-wide splitter starts; the list and the content frame
    // begin at 2275 and reach the right edge at 12000.
    add(Ctl::Trv_Code_Class, {20, 620, 2205, 8080});
    add(Ctl::CMD_Close_Class, {1945, 620, 255, 255});
    add(Ctl::Pic_SizeWE, {2225, 620, 50, 8080});
    add(Ctl::Lsv_Code_Info, {2275, 620, 9725, 8080});
    add(Ctl::Fra_Code_Content, {2275, 620, 9725, 8080});
    // 8080 - 1440 - 1335 - 80
    add(Ctl::Txt_Content, {240, 1440, 9475, 5225});
    // The ruler sits just above the editor (1245 + 195 = 1440), and the editor is 250 narrower
    // than its frame: 9725 - 250 = 9475.
    add(Ctl::HRuler, {240, 1245, 9475, 195});
    add(Ctl::VRuler, {45, 1440, 180, 5225});
    // The attachment frame starts where the editor ends, at 1440 + 5225 = 6665, and the
    // north-south splitter shares that top.
    add(Ctl::FraFile, {240, 6665, 9475, 1335});
    add(Ctl::LVF, {50, 240, 8675, 1035});
    add(Ctl::Lab_Close_File, {9175, 0, 255, 240});
    add(Ctl::CMD_File_Open, {8775, 240, 650, 255});
    add(Ctl::CMD_File_Export, {8775, 1050, 650, 255});
    add(Ctl::Pic_SizeNS, {1240, 6665, 8175, 50});
    add(Ctl::Cmd_Update, {120, 7605, 1095, 375});
    add(Ctl::Cmd_Del, {120, 7180, 1095, 375});
    add(Ctl::Cmd_Addit, {120, 6705, 1095, 375});
    // The page info bar's top is 9000 - 390 + 20 = 8630.
    add(Ctl::Fra_PageInfo, {0, 8630, 12000, 390});
}

void TestMainLayout::placesEveryControl()
{
    QFETCH(int, control);
    QFETCH(TwipsRect, expected);
    const MainGeometry g = laidOut(false, 0, 0, 12000, 9000);
    const TwipsRect actual = g[Ctl(control)];
    QCOMPARE(actual.left, expected.left);
    QCOMPARE(actual.top, expected.top);
    QCOMPARE(actual.width, expected.width);
    QCOMPARE(actual.height, expected.height);
}

void TestMainLayout::tinyWindowSkipsNegativeSizes()
{
    MainGeometry g = initialGeometry(0, 0, 2175);
    const MainGeometry first = g;
    layoutPass(g, LayoutInput{10, 10, false, true});
    // Heights and widths that would be negative keep their first values; the places are still set.
    QCOMPARE(g[Ctl::Trv_Code_Class].height, first[Ctl::Trv_Code_Class].height);
    QCOMPARE(g[Ctl::Trv_Code_Class].top, 620);
    QCOMPARE(g[Ctl::Lsv_Code_Info].width, first[Ctl::Lsv_Code_Info].width);
    QCOMPARE(g[Ctl::Lsv_Code_Info].left, 2275);
    // Tops may go negative: 10 - 390 + 20 = -360 is kept.
    QCOMPARE(g[Ctl::Fra_PageInfo].top, 10 - 390 + 20);
    for (const TwipsRect& r : g.rects) {
        QVERIFY(r.width >= 0);
        QVERIFY(r.height >= 0);
    }

    // A later pass at a normal size gives exactly what a fresh layout gives, so the tiny pass
    // leaves nothing behind.
    layoutPass(g, LayoutInput{8000, 7000, false, true});
    const MainGeometry fresh = laidOut(false, 0, 0, 8000, 7000);
    for (std::size_t i = 0; i < CtlCount; ++i)
        QCOMPARE(g.rects[i], fresh.rects[i]);
}

void TestMainLayout::attachmentFrameHiddenGivesTheEditorTheRest()
{
    MainGeometry g = initialGeometry(0, 0, 2175);
    layoutPass(g, LayoutInput{12000, 9000, false, false});
    // Without the frame, the editor gives up only the 80-twip gap: 8080 - 1440 - 80 = 6560. The
    // frame's top follows at 1440 + 6560 = 8000.
    QCOMPARE(g[Ctl::Txt_Content].height, 8080 - 1440 - 80);
    QCOMPARE(g[Ctl::FraFile].top, 1440 + 8080 - 1440 - 80);
}

void TestMainLayout::westEastDrag_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("splitterLeft");
    QTest::addColumn<int>("listLeft");
    QTest::addColumn<int>("treeWidth");

    // Releases at 900 or 11000 in a 12000-wide window are ignored and leave the default layout,
    // while 1001 is accepted.
    QTest::newRow("900: out of range") << 900 << 2225 << 2275 << 2205;
    QTest::newRow("11000: out of range") << 11000 << 2225 << 2275 << 2205;
    // The splitter lands at x + 30, the list at x + 70; the tree ends where the splitter begins.
    QTest::newRow("3000") << 3000 << 3030 << 3070 << 3010;
    QTest::newRow("1001") << 1001 << 1031 << 1071 << 1011;
}

void TestMainLayout::westEastDrag()
{
    QFETCH(int, x);
    MainGeometry g = laidOut(false, 0, 0, 12000, 9000);
    weDragRelease(g, 12000, x);
    QTEST(g[Ctl::Pic_SizeWE].left, "splitterLeft");
    QTEST(g[Ctl::Lsv_Code_Info].left, "listLeft");
    QTEST(g[Ctl::Trv_Code_Class].width, "treeWidth");
    QCOMPARE(g[Ctl::Pic_SizeWE].left, g[Ctl::Trv_Code_Class].right());
    QCOMPARE(g[Ctl::Fra_Code_Content].left, g[Ctl::Lsv_Code_Info].left);
    QCOMPARE(g[Ctl::Fra_Code_Content].width, g[Ctl::Lsv_Code_Info].width);
    QCOMPARE(g[Ctl::Txt_Content].width, g[Ctl::Fra_Code_Content].width - 250);
    // During the drag the splitter shows at x - 70, so 3000 gives 2930, unlike the release's x +
    // 30.
    QCOMPARE(weDragSplitterLeft(3000), 2930);
}

void TestMainLayout::northSouthDrag_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("editorHeight");

    // An applied drag sets the editor height to y - 1440 - 50, so 1500 leaves 10 twips. Releases
    // at 1400, 7000 and 7100 are refused and keep 5225.
    QTest::newRow("1500") << 1500 << true << 10;
    QTest::newRow("1400: too high") << 1400 << false << 5225;
    QTest::newRow("7000: too low") << 7000 << false << 5225;
    QTest::newRow("7100: too low") << 7100 << false << 5225;
    QTest::newRow("6999") << 6999 << true << 6999 - 1440 - 50;
}

void TestMainLayout::northSouthDrag()
{
    QFETCH(int, y);
    MainGeometry g = laidOut(false, 0, 0, 12000, 9000);
    QTEST(nsDragRelease(g, 9000, y), "applied");
    QTEST(g[Ctl::Txt_Content].height, "editorHeight");
    QCOMPARE(g[Ctl::VRuler].height, g[Ctl::Txt_Content].height);
    QCOMPARE(g[Ctl::FraFile].top, 1440 + g[Ctl::Txt_Content].height);
    QCOMPARE(g[Ctl::LVF].height, g[Ctl::FraFile].height - 300);
}

void TestMainLayout::northSouthDragHeightSurvivesThePass()
{
    MainGeometry g = laidOut(false, 0, 0, 12000, 9000);
    QVERIFY(nsDragRelease(g, 9000, 5000));
    // The drag at 5000 makes the editor 5000 - 1440 - 50 = 3510 high and leaves 8080 - 1440 - 3510
    // = 3130 to the attachment frame.
    const int attachmentHeight = 8080 - 1440 - (5000 - 1440 - 50);
    QCOMPARE(g[Ctl::FraFile].height, attachmentHeight);
    layoutPass(g, LayoutInput{12000, 9000, false, true});
    QCOMPARE(g[Ctl::FraFile].height, attachmentHeight);
    // The next pass keeps the frame's 3130 and takes the 80-twip gap from the editor: 8080 - 1440
    // - 3130 - 80 = 3430.
    QCOMPARE(g[Ctl::Txt_Content].height, 8080 - 1440 - attachmentHeight - 80);
}

void TestMainLayout::leftPaneComesBackAtDefaultWidth()
{
    MainGeometry g = laidOut(false, 0, 0, 12000, 9000);
    moveWE(g, 12000, 5000);
    int remembered = 0;
    // remembered is both read and written. Hiding the pane stores layout::CollapsedTreeWidth in
    // it, and the splitter follows the collapsed tree's right edge.
    toggleLeftPane(g, 12000, true, remembered);
    QCOMPARE(remembered, layout::CollapsedTreeWidth);
    QCOMPARE(g[Ctl::Pic_SizeWE].left, g[Ctl::Trv_Code_Class].right());

    toggleLeftPane(g, 12000, false, remembered);
    QCOMPARE(g[Ctl::Trv_Code_Class].left, 20);
    // Shown again, the tree comes back 2215 wide from a left of 20, not where the drag to 5000
    // left it. The splitter therefore sits at 2235, and remembered becomes 2205.
    QCOMPARE(g[Ctl::Trv_Code_Class].width, 2215);
    QCOMPARE(g[Ctl::Pic_SizeWE].left, 2235);
    QCOMPARE(g[Ctl::Lsv_Code_Info].left, 2275);
    QCOMPARE(remembered, 2205);
}

void TestMainLayout::attachmentFrameToggle()
{
    MainGeometry g = laidOut(false, 0, 0, 12000, 9000);
    toggleAttachmentFrame(g, true);
    // Hiding the frame gives the editor 8080 - 1440 - 50 = 6590 twips, and the north-south
    // splitter sits 50 below the frame's top.
    QCOMPARE(g[Ctl::Txt_Content].height, 8080 - 1440 - 50);
    QCOMPARE(g[Ctl::VRuler].height, g[Ctl::Txt_Content].height);
    QCOMPARE(g[Ctl::FraFile].top, 1440 + 8080 - 1440 - 50);
    QCOMPARE(g[Ctl::Pic_SizeNS].top, g[Ctl::FraFile].top + 50);

    toggleAttachmentFrame(g, false);
    // Showing the frame again takes its 1335 twips back from the editor.
    QCOMPARE(g[Ctl::Txt_Content].height, 8080 - 1440 - 50 - 1335);
    QCOMPARE(g[Ctl::FraFile].top, 1440 + g[Ctl::Txt_Content].height);
}

void TestMainLayout::commandToolbarToggleAndDrop()
{
    const LayoutInput in{12000, 9000, false, true};
    MainGeometry g = laidOut(false, 0, 0, 12000, 9000);

    // A docked toolbar hides at (0, 100): the panes move up; shown again it docks.
    toggleCommandToolbar(g);
    layoutPass(g, in);
    QCOMPARE(g.contentTop, 50);
    QCOMPARE(g[Ctl::Fra_ToolCommand].top, 100);
    toggleCommandToolbar(g);
    layoutPass(g, in);
    QCOMPARE(g[Ctl::Fra_ToolCommand].top, 30);
    QCOMPARE(g.contentTop, 620);

    // Dragged to (2000, 500), hidden and shown: it comes back there and floats.
    dropCommandToolbar(g, 2000, 500);
    layoutPass(g, in);
    toggleCommandToolbar(g);
    layoutPass(g, in);
    toggleCommandToolbar(g);
    layoutPass(g, in);
    QCOMPARE(g[Ctl::Fra_ToolCommand].top, 500);
    QCOMPARE(g[Ctl::Fra_ToolCommand].left, 2000);
    QCOMPARE(g.contentTop, 50);

    // Dropped at 12: that is what the settings keep, while the pass docks it.
    dropCommandToolbar(g, 300, 12);
    // tcTop holds the raw drop position, 12; the pass then docks the toolbar at 30.
    QCOMPARE(g.tcTop, 12);
    layoutPass(g, in);
    QCOMPARE(g[Ctl::Fra_ToolCommand].top, 30);
    QCOMPARE(g.contentTop, 620);
}

void TestMainLayout::treeWidensForItsNames_data()
{
    QTest::addColumn<int>("namesWidth");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("treeWidth");
    // The tree takes the names' width, but never less than layout::DefaultTreeWidth and no more
    // than a third of the client width (12000 / 3 = 4000). In a 6000-wide window the third is
    // 2000, below the default, and the default wins.
    QTest::newRow("short names keep the first width") << 1200 << 12000 << layout::DefaultTreeWidth;
    QTest::newRow("longer names widen it") << 3100 << 12000 << 3100;
    QTest::newRow("at most a third of the window") << 6000 << 12000 << 4000;
    QTest::newRow("a narrow window never narrows it") << 3100 << 6000 << layout::DefaultTreeWidth;
}

void TestMainLayout::treeWidensForItsNames()
{
    QFETCH(int, namesWidth);
    QFETCH(int, clientWidth);
    QFETCH(int, treeWidth);
    const MainGeometry before = laidOut(false, 0, 0, clientWidth, 9000);
    MainGeometry g = before;
    fitTreeToNames(g, clientWidth, namesWidth);
    QCOMPARE(g[Ctl::Trv_Code_Class].width, treeWidth);
    // A wider tree moves the splitter and the panes on its right as a drag there would; the first width moves
    // nothing.
    MainGeometry expected = before;
    // Calling moveWE at the splitter's left minus 30 mirrors a drag released there, since a
    // release puts the splitter at x + 30.
    if (treeWidth != before[Ctl::Trv_Code_Class].width)
        moveWE(expected, clientWidth, g[Ctl::Pic_SizeWE].left - 30);
    for (Ctl c : {Ctl::Trv_Code_Class, Ctl::Pic_SizeWE, Ctl::Lsv_Code_Info, Ctl::Fra_Code_Content, Ctl::FraFile}) {
        QCOMPARE(g[c].left, expected[c].left);
        QCOMPARE(g[c].width, expected[c].width);
    }
    QCOMPARE(g[Ctl::Pic_SizeWE].left, g[Ctl::Trv_Code_Class].right());
}

QTEST_APPLESS_MAIN(TestMainLayout)
#include "test_mainlayout.moc"
