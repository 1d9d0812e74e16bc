/*
 * Lists the forty pictures of a ribbon theme set, one entry per id from 101 to 140. Each entry
 * gives the element the picture is drawn into, its size in pixels and how it is laid out. The
 * entry for an id sits at index id minus 101, so the array must stay in id order with no gaps.
 * themePictureEntry relies on that to find an entry in constant time, and the picture generator
 * checks each drawn picture against these sizes.
 */
#pragma once

#include "ribbon/Element.h"

#include <array>

namespace ribbon {

// One picture of a theme set: its id, the element it goes into, its size in pixels, and whether the element
// stretches it (a stretched element's width comes from the layout).
struct ThemePictureEntry
{
    // Also names the picture's file: the generator writes it as <id>.png in each set's folder.
    int id;
    El element;
    // The generator stops with an error unless the picture it draws is exactly width by height
    // pixels.
    int width;
    int height;
    bool stretch;
    bool transparent; // has see-through pixels in some set
};

// Together with LastThemePicture, bounds the ids themePictureEntry accepts; the two must span
// exactly the array's 40 entries (140 − 101 + 1 = 40).
inline constexpr int FirstThemePicture = 101;
inline constexpr int LastThemePicture = 140;

// clang-format off
inline constexpr std::array<ThemePictureEntry, 40> ThemePictureEntries = {{
    {101, El::Barra2,               11, 142, true,  false},
    {102, El::BarraLeft,             7, 142, false, false},
    {103, El::BarraRight,            7, 142, false, false},
    {104, El::Minoff,               40,  23, false, false},
    {105, El::Minon,                40,  23, false, false},
    {106, El::Maxoff,               40,  23, false, false},
    {107, El::Maxon,                40,  23, false, false},
    {108, El::Endoff,               40,  23, false, false},
    {109, El::Endon,                40,  23, false, false},
    {110, El::ButtonRibbonoff,      49,  45, false, true},
    {111, El::ButtonRibbonover,     49,  45, false, true},
    {112, El::ButtonRibbonon,       49,  45, false, false},
    {113, El::RibbonTop,            18,  26, true,  false},
    {114, El::RibbonTopRight,       13,  26, false, false},
    {115, El::RibbonTopCustom,      15,  26, false, false},
    {116, El::RibbonTopCustom_over, 15,  26, false, false},
    {117, El::RibbonTop_over,       22,  26, false, false},
    {118, El::Cat_Dlg,              15,  14, false, false},
    {119, El::Cat_Dlg_on,           15,  14, false, false},
    {120, El::Cat_Dlg_over,         15,  14, false, false},
    {121, El::Cat_Left_off,          4,  89, false, false},
    {122, El::Cat_Center_off,        5,  89, true,  false},
    {123, El::Cat_Right_off,         5,  89, false, false},
    {124, El::Cat_Left_on,           4,  89, false, false},
    {125, El::Cat_Center_on,         4,  89, true,  false},
    {126, El::Cat_Right_on,          5,  89, false, false},
    {127, El::Tab_left,             10,  24, false, false},
    {128, El::Tab_center,           18,  24, true,  false},
    {129, El::Tab_right,            10,  24, false, false},
    {130, El::Tab_left_over,        10,  24, false, false},
    {131, El::Tab_center_over,      37,  24, true,  false},
    {132, El::Tab_right_over,       10,  24, false, false},
    {133, El::Glip_off,              5,   4, false, true},
    {134, El::Glip_on,               5,   4, false, true},
    {135, El::Button_left_over,      3,  66, false, true},
    {136, El::Button_center_over,   49,  66, true,  false},
    {137, El::Button_right_over,     3,  66, false, true},
    {138, El::Button_left,           3,  66, false, true},
    {139, El::Button_center,        49,  66, true,  false},
    {140, El::Button_right,          3,  66, false, true},
}};
// clang-format on

inline constexpr const ThemePictureEntry* themePictureEntry(int id)
{
    // Ids outside 101..140 give nullptr. For example, id 125 maps to index 24, the Cat_Center_on
    // entry. The index is right only while ThemePictureEntries stays sorted by id with no gaps.
    return id >= FirstThemePicture && id <= LastThemePicture ? &ThemePictureEntries[id - FirstThemePicture] : nullptr;
}

} // namespace ribbon
