/*
 * Places the main window's controls by arithmetic on a MainGeometry of twips rectangles, touching
 * no widgets. initialGeometry gives the first places, and layoutPass re-derives them at each size
 * change from the client size, the ribbon mode and the stored toolbar place. moveWE, the splitter
 * releases and the toggles then change only what depends on the moved edge, reading whatever
 * earlier steps left in the rectangles. setWidth and setHeight refuse negative sizes, so in a
 * small window a step can be skipped and later steps work from that control's previous value.
 */
#include "mainwindow/core/MainLayout.h"

#include <algorithm>

namespace mainwindow {

namespace {

struct ControlInfo
{
    const char* name;
    Ctl container;
};

// Indexed by Ctl. A control whose container is itself sits in the client area.
constexpr ControlInfo Controls[CtlCount] = {
    {"Ribbon", Ctl::Ribbon},
    {"Line1_0", Ctl::Line1_0},
    {"Line1_1", Ctl::Line1_1},
    {"Fra_ToolCommand", Ctl::Fra_ToolCommand},
    {"Trv_Code_Class", Ctl::Trv_Code_Class},
    {"CMD_Close_Class", Ctl::CMD_Close_Class},
    {"Pic_SizeWE", Ctl::Pic_SizeWE},
    {"Lsv_Code_Info", Ctl::Lsv_Code_Info},
    {"Fra_Code_Content", Ctl::Fra_Code_Content},
    {"Txt_Content", Ctl::Fra_Code_Content},
    {"HRuler", Ctl::Fra_Code_Content},
    {"VRuler", Ctl::Fra_Code_Content},
    {"FraFile", Ctl::Fra_Code_Content},
    {"LVF", Ctl::FraFile},
    {"Lab_Close_File", Ctl::FraFile},
    {"CMD_File_Open", Ctl::FraFile},
    {"CMD_File_Add", Ctl::FraFile},
    {"CMD_File_Del", Ctl::FraFile},
    {"CMD_File_Export", Ctl::FraFile},
    {"Pic_SizeNS", Ctl::Fra_Code_Content},
    {"Cmd_Addit", Ctl::Fra_Code_Content},
    {"Cmd_Update", Ctl::Fra_Code_Content},
    {"Cmd_Del", Ctl::Fra_Code_Content},
    {"Fra_PageInfo", Ctl::Fra_PageInfo},
};

// Offsets and margins in twips. The pass and moveWE use different close-button insets (280 vs 270)
// and different splitter-to-list gaps (50 vs 20).
constexpr int TreeLeft = 20;
constexpr int RibbonGap = 50;
constexpr int FloatingPaneTop = 50;
constexpr int DockedGap = 50;
constexpr int BottomReserve = 300;
constexpr int CloseInsetPass = 280;
constexpr int CloseInsetMove = 270;
constexpr int SplitterWidth = 50;
constexpr int ListGap = 50;
constexpr int ListGapBehindSplitter = 20;
constexpr int EditorMargin = 250;
constexpr int EditorBottomGapPass = 80;
constexpr int EditorBottomGapSplitter = 50;
constexpr int AttachmentListLeft = 50;
constexpr int AttachmentListTop = 240;
constexpr int AttachmentListInset = 800;
constexpr int AttachmentListBottom = 300;
constexpr int CloseLabelOffset = 500;
constexpr int SplitterNSInset = 1000;
constexpr int SplitterNSShorter = 1300;
constexpr int SplitterNSHeight = 50;
constexpr int WEDragMargin = 1000;
constexpr int NSDragTop = 1400;
constexpr int NSDragBottomMargin = 2000;

// This order sets the stacking in initialGeometry: the first button sits at 240 and each following
// one 270 lower.
constexpr Ctl AttachmentButtons[] = {Ctl::CMD_File_Open, Ctl::CMD_File_Add, Ctl::CMD_File_Del, Ctl::CMD_File_Export};

int treeRight(const MainGeometry& g)
{
    return g[Ctl::Trv_Code_Class].right();
}

// Steps shared by the pass and Move_WE: the attachment list's inner parts follow FraFile's width.
void placeAttachmentList(MainGeometry& g)
{
    // Worked example with FraFile 8750 wide: LVF becomes 7950 wide at left 50, the close label
    // goes to 7950 + 500 = 8450, and each button goes to 50 + 7950 + 50 = 8050, matching
    // initialGeometry. If FraFile is under 800 wide, the LVF width is refused, and the label and
    // buttons follow LVF's old width.
    g.setLeft(Ctl::LVF, AttachmentListLeft);
    g.setWidth(Ctl::LVF, g[Ctl::FraFile].width - AttachmentListInset);
    g.setLeft(Ctl::Lab_Close_File, g[Ctl::LVF].width + CloseLabelOffset);
    for (Ctl button : AttachmentButtons)
        g.setLeft(button, g[Ctl::LVF].left + g[Ctl::LVF].width + ListGap);
}

void placeSaveAndDelete(MainGeometry& g)
{
    // Cmd_Update ends 100 above the frame's bottom, and Cmd_Del sits its own height plus 50 above
    // that. With a 6500-high frame and 375-high buttons, the tops are 6025 and 5600, as in
    // initialGeometry.
    const int frameHeight = g[Ctl::Fra_Code_Content].height;
    g.setTop(Ctl::Cmd_Update, frameHeight - g[Ctl::Cmd_Update].height - 100);
    g.setTop(Ctl::Cmd_Del, g[Ctl::Cmd_Update].top - g[Ctl::Cmd_Update].height - 50);
}

} // namespace

QString controlName(Ctl control)
{
    // Indexes by the enum's value, so Controls must hold one row per Ctl, in enum order.
    return QString::fromLatin1(Controls[std::size_t(control)].name);
}

Ctl containerOf(Ctl control)
{
    return Controls[std::size_t(control)].container;
}

bool MainGeometry::setWidth(Ctl c, int value)
{
    if (value < 0)
        return false;
    (*this)[c].width = value;
    return true;
}

bool MainGeometry::setHeight(Ctl c, int value)
{
    if (value < 0)
        return false;
    (*this)[c].height = value;
    return true;
}

MainGeometry initialGeometry(int tcTop, int tcLeft, int ribbonHeight)
{
    using namespace layout;
    MainGeometry g;
    g.tcTop = tcTop;
    g.tcLeft = tcLeft;
    g.contentTop = tcTop > 50 ? tcTop : 50;
    g[Ctl::Ribbon] = {0, 0, 11355, ribbonHeight};
    g[Ctl::Line1_0] = {5, 0, 11300, 15};
    g[Ctl::Line1_1] = {10, 15, 11300, 15};
    g[Ctl::Fra_ToolCommand] = {tcLeft, tcTop, ToolbarExpandedWidth, 570};
    g[Ctl::Trv_Code_Class] = {TreeLeft, 620, DefaultTreeWidth, 6500};
    g[Ctl::CMD_Close_Class] = {1945, 620, 255, 255};
    g[Ctl::Pic_SizeWE] = {2225, 620, 90, 6500};
    g[Ctl::Lsv_Code_Info] = {2315, 620, 9000, 6500};
    g[Ctl::Fra_Code_Content] = {2315, 620, 9000, 6500};
    g[Ctl::Txt_Content] = {EditorLeft, EditorTop, 8750, 3500};
    g[Ctl::HRuler] = {EditorLeft, 1245, 8750, 195};
    g[Ctl::VRuler] = {45, EditorTop, 180, 3500};
    g[Ctl::FraFile] = {EditorLeft, 4940, 8750, 1335};
    g[Ctl::LVF] = {AttachmentListLeft, AttachmentListTop, 7950, 1035};
    g[Ctl::Lab_Close_File] = {8450, 0, 255, 240};
    int buttonTop = AttachmentListTop;
    for (Ctl button : AttachmentButtons) {
        g[button] = {8050, buttonTop, 650, 255};
        buttonTop += 270;
    }
    g[Ctl::Pic_SizeNS] = {1240, 4940, 7450, SplitterNSHeight};
    g[Ctl::Cmd_Addit] = {120, 5125, 1095, 375};
    g[Ctl::Cmd_Update] = {120, 6025, 1095, 375};
    g[Ctl::Cmd_Del] = {120, 5600, 1095, 375};
    g[Ctl::Fra_PageInfo] = {0, 7890, 11355, 390};
    return g;
}

void layoutPass(MainGeometry& g, const LayoutInput& in)
{
    const int cw = in.clientWidth;
    const int ch = in.clientHeight;

    g.setLeft(Ctl::Ribbon, 0);
    g.setTop(Ctl::Ribbon, 0);
    g.setWidth(Ctl::Ribbon, cw);

    g.setLeft(Ctl::Line1_0, 5);
    g.setWidth(Ctl::Line1_0, cw - 20 - 5);
    g.setLeft(Ctl::Line1_1, 10);
    g.setWidth(Ctl::Line1_1, cw - 20 - 10);

    // Three cases decide where content starts. In ribbon mode it starts below the ribbon. If the
    // stored toolbar top is below the docked position (HiddenToolbarTop 100 included), content
    // starts at 50 and the toolbar keeps that top. Otherwise the toolbar docks at 30 and content
    // starts 50 below its height.
    if (in.ribbonMode) {
        g.contentTop = g[Ctl::Ribbon].height + RibbonGap;
    } else if (g.tcTop > layout::DockedToolbarTop) {
        g.contentTop = FloatingPaneTop;
        g.setTop(Ctl::Fra_ToolCommand, g.tcTop);
    } else {
        g.setTop(Ctl::Fra_ToolCommand, layout::DockedToolbarTop);
        g.tcTop = layout::DockedToolbarTop;
        g.contentTop = g[Ctl::Fra_ToolCommand].height + DockedGap;
    }
    // A stored left of zero or less is clamped to 0 and written back, so later passes and toggles
    // read 0.
    if (g.tcLeft > 0) {
        g.setLeft(Ctl::Fra_ToolCommand, g.tcLeft);
    } else {
        g.setLeft(Ctl::Fra_ToolCommand, 0);
        g.tcLeft = 0;
    }

    g.setLeft(Ctl::Trv_Code_Class, TreeLeft);
    g.setTop(Ctl::Trv_Code_Class, g.contentTop);
    // The tree's height runs to 300 above the client's bottom. In a window too short for that, the
    // height is refused and stays as it was.
    g.setHeight(Ctl::Trv_Code_Class, ch - (g[Ctl::Trv_Code_Class].top + BottomReserve));
    // tree, list, frame and editor are references into g.rects, so each later read sees values set
    // after the reference was taken.
    const TwipsRect& tree = g[Ctl::Trv_Code_Class];

    g.setTop(Ctl::CMD_Close_Class, tree.top);
    g.setLeft(Ctl::CMD_Close_Class, treeRight(g) - CloseInsetPass);

    g.setTop(Ctl::Pic_SizeWE, tree.top);
    g.setLeft(Ctl::Pic_SizeWE, treeRight(g));
    g.setHeight(Ctl::Pic_SizeWE, tree.height);
    g.setWidth(Ctl::Pic_SizeWE, SplitterWidth);

    g.setLeft(Ctl::Lsv_Code_Info, treeRight(g) + ListGap);
    g.setTop(Ctl::Lsv_Code_Info, tree.top);
    g.setHeight(Ctl::Lsv_Code_Info, tree.height);
    // The list runs to the client's right edge, and the document frame then takes the same
    // rectangle, so the two overlay each other.
    g.setWidth(Ctl::Lsv_Code_Info, cw - g[Ctl::Lsv_Code_Info].left);
    const TwipsRect& list = g[Ctl::Lsv_Code_Info];

    g.setLeft(Ctl::Fra_Code_Content, list.left);
    g.setTop(Ctl::Fra_Code_Content, tree.top);
    g.setHeight(Ctl::Fra_Code_Content, tree.height);
    g.setWidth(Ctl::Fra_Code_Content, list.width);
    const TwipsRect& frame = g[Ctl::Fra_Code_Content];

    g.setWidth(Ctl::Txt_Content, frame.width - EditorMargin);
    g.setWidth(Ctl::HRuler, g[Ctl::Txt_Content].width);

    const TwipsRect& editor = g[Ctl::Txt_Content];
    // When the attachment frame is shown, the editor leaves room for FraFile's current height.
    // Example: a 6500 frame, editor top 1440 and FraFile 1335 give 6500 − 1440 − 1335 − 80 = 3645.
    if (in.attachmentFrameShown)
        g.setHeight(Ctl::Txt_Content, frame.height - editor.top - g[Ctl::FraFile].height - EditorBottomGapPass);
    else
        g.setHeight(Ctl::Txt_Content, frame.height - editor.top - EditorBottomGapPass);
    g.setHeight(Ctl::VRuler, editor.height);

    g.setLeft(Ctl::FraFile, editor.left);
    g.setTop(Ctl::FraFile, editor.top + editor.height);
    g.setWidth(Ctl::FraFile, editor.width);
    placeAttachmentList(g);

    g.setTop(Ctl::Pic_SizeNS, g[Ctl::FraFile].top);
    // The north-south splitter lies on FraFile's top edge. It starts 1000 in from FraFile's left
    // and ends 300 before FraFile's right edge.
    g.setLeft(Ctl::Pic_SizeNS, g[Ctl::FraFile].left + SplitterNSInset);
    g.setHeight(Ctl::Pic_SizeNS, SplitterNSHeight);
    g.setWidth(Ctl::Pic_SizeNS, g[Ctl::FraFile].width - SplitterNSShorter);

    g.setTop(Ctl::Cmd_Addit, frame.height - g[Ctl::Cmd_Del].height - 1000);
    placeSaveAndDelete(g);

    g.setTop(Ctl::Fra_PageInfo, ch - g[Ctl::Fra_PageInfo].height + 20);
    g.setWidth(Ctl::Fra_PageInfo, cw);
}

// Worked example with clientWidth 12000, left 3000 and a 50-wide splitter. The splitter goes to
// 3030, and the list goes to 50 + 3000 + 20 = 3070 with a width of 8920. The tree gets 12000 −
// 8920 − 70 = 3010, so its right edge at 3030 meets the splitter. The tree's width always comes
// out as left + 10.
void moveWE(MainGeometry& g, int clientWidth, int left)
{
    g.setLeft(Ctl::Pic_SizeWE, left + 30);

    g.setLeft(Ctl::Lsv_Code_Info, g[Ctl::Pic_SizeWE].width + left + ListGapBehindSplitter);
    g.setWidth(Ctl::Lsv_Code_Info, clientWidth - left - 80);
    g.setLeft(Ctl::Fra_Code_Content, g[Ctl::Lsv_Code_Info].left);
    g.setWidth(Ctl::Fra_Code_Content, g[Ctl::Lsv_Code_Info].width);

    g.setWidth(Ctl::Trv_Code_Class, clientWidth - g[Ctl::Lsv_Code_Info].width - TreeLeft - 50);
    g.setLeft(Ctl::CMD_Close_Class, treeRight(g) - CloseInsetMove);

    g.setWidth(Ctl::Txt_Content, g[Ctl::Fra_Code_Content].width - EditorMargin);
    g.setWidth(Ctl::HRuler, g[Ctl::Txt_Content].width);

    const TwipsRect& editor = g[Ctl::Txt_Content];
    g.setLeft(Ctl::FraFile, editor.left);
    g.setTop(Ctl::FraFile, editor.top + editor.height);
    g.setWidth(Ctl::FraFile, editor.width);
    g.setWidth(Ctl::Pic_SizeNS, g[Ctl::FraFile].width - SplitterNSShorter);
    placeAttachmentList(g);
    placeSaveAndDelete(g);
}

void fitTreeToNames(MainGeometry& g, int clientWidth, int namesWidth)
{
    // The names' width is capped at a third of the window, then raised to at least 2205, so in a
    // window under 6615 wide the default wins. Example: names 4000 in a 9000 window gives min
    // 3000, and the result is 3000.
    const int width = std::max(layout::DefaultTreeWidth, std::min(namesWidth, clientWidth / 3));
    if (width == g[Ctl::Trv_Code_Class].width)
        return;
    // The splitter lands 30 right of the split, on the tree's right edge.
    moveWE(g, clientWidth, TreeLeft + width - 30);
}

bool weDragInRange(int x, int clientWidth)
{
    return x > WEDragMargin && x < clientWidth - WEDragMargin;
}

int weDragSplitterLeft(int x)
{
    return x - SplitterWidth - ListGapBehindSplitter;
}

void weDragRelease(MainGeometry& g, int clientWidth, int x)
{
    if (weDragInRange(x, clientWidth))
        moveWE(g, clientWidth, x);
    // After a move, the tree's right edge is x + 30, so the splitter stays where moveWE put it.
    // Out of range, only the splitter is reset to the tree's edge, top and height.
    const TwipsRect& tree = g[Ctl::Trv_Code_Class];
    g.setLeft(Ctl::Pic_SizeWE, tree.right());
    g.setTop(Ctl::Pic_SizeWE, tree.top);
    g.setHeight(Ctl::Pic_SizeWE, tree.height);
}

bool nsDragInRange(int y, int clientHeight)
{
    // The bounds are strict: y must exceed 1400 and stay more than 2000 below clientHeight, even
    // though y is measured from the frame's top.
    return y > NSDragTop && y < clientHeight - NSDragBottomMargin;
}

bool nsDragRelease(MainGeometry& g, int clientHeight, int y)
{
    if (!nsDragInRange(y, clientHeight))
        return false;
    // Worked example with y 4000, editor top 1440 and a 6500-high frame. The editor becomes 2510
    // high, FraFile starts at 3950 and is 2550 high so it reaches the frame's bottom, and LVF
    // becomes 2250 high. The splitter sits at 4000.
    g.setTop(Ctl::Pic_SizeNS, y);
    const TwipsRect& editor = g[Ctl::Txt_Content];
    g.setHeight(Ctl::Txt_Content, y - editor.top - EditorBottomGapSplitter);
    g.setHeight(Ctl::VRuler, editor.height);
    g.setTop(Ctl::FraFile, editor.top + editor.height);
    g.setHeight(Ctl::FraFile, g[Ctl::Fra_Code_Content].height - editor.top - editor.height);
    g.setTop(Ctl::LVF, AttachmentListTop);
    g.setHeight(Ctl::LVF, g[Ctl::FraFile].height - AttachmentListBottom);
    placeSaveAndDelete(g);
    return true;
}

void toggleAttachmentFrame(MainGeometry& g, bool shownBefore)
{
    const TwipsRect& editor = g[Ctl::Txt_Content];
    // Hiding (shown before) stretches the editor to 50 above the frame's bottom. Showing takes
    // FraFile's stored height back out of the editor's height.
    if (shownBefore)
        g.setHeight(Ctl::Txt_Content, g[Ctl::Fra_Code_Content].height - editor.top - EditorBottomGapSplitter);
    else
        g.setHeight(Ctl::Txt_Content, editor.height - g[Ctl::FraFile].height);
    g.setHeight(Ctl::VRuler, editor.height);
    g.setTop(Ctl::FraFile, editor.top + editor.height);
    g.setTop(Ctl::Pic_SizeNS, g[Ctl::FraFile].top + 50);
}

void toggleLeftPane(MainGeometry& g, int clientWidth, bool shownBefore, int& rememberedWidth)
{
    if (shownBefore) {
        g.setWidth(Ctl::Trv_Code_Class, layout::CollapsedTreeWidth);
    } else {
        g.setWidth(Ctl::Trv_Code_Class, rememberedWidth);
        if (g[Ctl::Trv_Code_Class].width == layout::CollapsedTreeWidth)
            g.setWidth(Ctl::Trv_Code_Class, layout::DefaultTreeWidth);
    }
    rememberedWidth = g[Ctl::Trv_Code_Class].width;
    // moveWE sets the tree's width to left + 10. After a hide, the tree therefore reads 10 wide
    // and the splitter sits at 30, and the lines below snap the splitter to the tree's edge.
    moveWE(g, clientWidth, rememberedWidth);
    const TwipsRect& tree = g[Ctl::Trv_Code_Class];
    g.setTop(Ctl::Pic_SizeWE, tree.top);
    g.setLeft(Ctl::Pic_SizeWE, tree.right());
    g.setHeight(Ctl::Pic_SizeWE, tree.height);
}

void toggleCommandToolbar(MainGeometry& g)
{
    const TwipsRect& frame = g[Ctl::Fra_ToolCommand];
    // For a docked toolbar, the settings move to the hidden place (0, 100). The next pass then
    // takes its floating branch, keeps content at 50 and puts the frame at top 100.
    if (frame.top == layout::DockedToolbarTop) {
        g.tcTop = layout::HiddenToolbarTop;
        g.tcLeft = 0;
        return;
    }
    // Otherwise the frame's current place becomes the setting. A frame at 100, where a hide leaves
    // it, docks again at 30 on the next pass.
    g.tcTop = frame.top;
    g.tcLeft = frame.left;
    if (g.tcTop == layout::HiddenToolbarTop)
        g.tcTop = layout::DockedToolbarTop;
}

void dropCommandToolbar(MainGeometry& g, int left, int top)
{
    g.setLeft(Ctl::Fra_ToolCommand, left);
    g.setTop(Ctl::Fra_ToolCommand, top);
    g.tcTop = top;
    g.tcLeft = left;
}

} // namespace mainwindow
