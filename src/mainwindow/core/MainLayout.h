#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace mainwindow {

// The controls the main window places by arithmetic. Inner ones are relative to their container: the editor's
// parts to Fra_Code_Content, the attachment list's parts to FraFile; the rest to the window's client area.
enum class Ctl : int {
    Ribbon,
    Line1_0,
    Line1_1,
    Fra_ToolCommand,
    Trv_Code_Class,
    CMD_Close_Class,
    Pic_SizeWE,
    Lsv_Code_Info,
    Fra_Code_Content,
    Txt_Content,
    HRuler,
    VRuler,
    FraFile,
    LVF,
    Lab_Close_File,
    CMD_File_Open,
    CMD_File_Add,
    CMD_File_Del,
    CMD_File_Export,
    Pic_SizeNS,
    Cmd_Addit,
    Cmd_Update,
    Cmd_Del,
    Fra_PageInfo,
};
inline constexpr std::size_t CtlCount = std::size_t(Ctl::Fra_PageInfo) + 1;

// The object name of a placed control ("Line1_0" for item 0 of the Line1 array).
QString controlName(Ctl control);
// The control it is placed in; Ctl itself for the window's client area.
Ctl containerOf(Ctl control);

struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const TwipsRect&) const = default;
};

// The window's geometry in twips, kept between layout passes: a step that cannot be applied (a negative size in
// a tiny window) leaves the control where it was, and later steps read what the controls hold.
struct MainGeometry
{
    std::array<TwipsRect, CtlCount> rects{};
    int contentTop = 50;
    // The classic toolbar's place as the settings hold it for the run (TC_TOP, TC_LEFT); the pass rewrites them
    // in memory only.
    int tcTop = 0;
    int tcLeft = 0;

    const TwipsRect& operator[](Ctl c) const { return rects[std::size_t(c)]; }
    TwipsRect& operator[](Ctl c) { return rects[std::size_t(c)]; }

    void setLeft(Ctl c, int value) { (*this)[c].left = value; }
    void setTop(Ctl c, int value) { (*this)[c].top = value; }
    // Refused (false, nothing changed) for a negative size, as the controls refuse it.
    bool setWidth(Ctl c, int value);
    bool setHeight(Ctl c, int value);
};

namespace layout {
inline constexpr int DefaultTreeWidth = 2205;
inline constexpr int EditorTop = 1440;
inline constexpr int EditorLeft = 240;
inline constexpr int ToolbarExpandedWidth = 9765;
inline constexpr int ToolbarCollapsedWidth = 240;
inline constexpr int DockedToolbarTop = 30;
inline constexpr int HiddenToolbarTop = 100;
// What the tree's width reads after the left pane was hidden.
inline constexpr int CollapsedTreeWidth = 0;
} // namespace layout

// The window's first places, before any layout pass; the classic toolbar at (tcLeft, tcTop).
MainGeometry initialGeometry(int tcTop, int tcLeft, int ribbonHeight);

struct LayoutInput
{
    int clientWidth = 0;  // twips
    int clientHeight = 0; // twips
    bool ribbonMode = false;
    bool attachmentFrameShown = true; // the check of mnuFile
};

// The layout pass run at every size change: ribbon or toolbar at the top, tree, splitter, list and document
// frame side by side below, the editor and attachment frame inside the frame, the paging bar at the bottom.
// Keeps the tree's width and the attachment frame's height.
void layoutPass(MainGeometry& g, const LayoutInput& in);

// Puts the split between tree and list at `left` (the splitter lands at left + 30) and places everything that
// depends on it. A step that would give a negative size is skipped like the pass's.
void moveWE(MainGeometry& g, int clientWidth, int left);

// The tree's width until the person sets one: wide enough for its names (`namesWidth` twips, frame and scroll bar
// included), never narrower than DefaultTreeWidth nor wider than a third of the window. The panes on its right
// follow, as after a drag of the splitter.
void fitTreeToNames(MainGeometry& g, int clientWidth, int namesWidth);

// The west-east splitter: `x` is the pointer's distance from the client area's left edge in twips.
bool weDragInRange(int x, int clientWidth);
// Where the splitter follows the pointer during the drag.
int weDragSplitterLeft(int x);
// Release: moves the split when `x` is in range; the splitter goes back to the tree's edge in every case.
void weDragRelease(MainGeometry& g, int clientWidth, int x);

// The north-south splitter: `y` is the pointer's distance from the document frame's top in twips.
bool nsDragInRange(int y, int clientHeight);
// Release: the editor ends 50 above `y` and the attachment frame takes the rest; false (nothing changed) out of
// range.
bool nsDragRelease(MainGeometry& g, int clientHeight, int y);

// The attachment frame shown or hidden (the click of mnuFile): the editor takes or gives up its height.
// `shownBefore` is the item's check before the click.
void toggleAttachmentFrame(MainGeometry& g, bool shownBefore);

// The left pane shown or hidden (the click of mnuLeftTool). `shownBefore` is the item's check before the click;
// `rememberedWidth` is the width the item keeps, updated here.
void toggleLeftPane(MainGeometry& g, int clientWidth, bool shownBefore, int& rememberedWidth);

// The toolbar shown or hidden from the menu in classic mode: a docked toolbar hides at (0, 100) and docks again
// when shown; a floating one keeps its place. Call the layout pass afterwards.
void toggleCommandToolbar(MainGeometry& g);

// The toolbar dropped after a drag at (left, top): TC_TOP and TC_LEFT take these; call the pass afterwards.
void dropCommandToolbar(MainGeometry& g, int left, int top);

} // namespace mainwindow
