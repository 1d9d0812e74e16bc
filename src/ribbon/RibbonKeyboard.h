#pragma once

#include "ribbon/RibbonParts.h"

#include <optional>

namespace ribbon {

// Which part of the ribbon has the keyboard, and where the keys move it. The parts that take it (focusStops)
// stand in three rows: the title bar's buttons, the tabs, and the current tab's buttons. Tab goes from part to
// part through all three; Left and Right stay in the row (along the tabs the ribbon shows the tab as the keyboard
// reaches it); Up and Down go to the nearest part of the next row.
class RibbonKeyboard
{
public:
    enum class Move { Next, Previous, Left, Right, Up, Down, RowStart, RowEnd };

    std::optional<PartKey> focused() const { return m_focused; }
    void focus(const PartKey& part) { m_focused = part; }
    // The keyboard enters the ribbon: at its first part, or its last when it comes backwards.
    void enter(const RibbonParts& parts, bool backwards);
    // After a change of what is shown: a part that no longer takes the keyboard hands it to the current tab.
    void follow(const RibbonParts& parts);
    // False when the move would leave the ribbon (Tab past its last part, Shift+Tab before its first) or there
    // is nowhere to go; the keyboard then stays where it is.
    bool move(Move move, const RibbonParts& parts);

private:
    std::optional<PartKey> m_focused;
};

} // namespace ribbon
