/*
 * Moves keyboard focus among the ribbon's focus stops. Each call asks parts.focusStops() for the
 * current list, so the stored PartKey is checked against that list every time. Rows come from the
 * part kind: tabs are row 1, buttons and launchers row 2, and every other kind row 0. Next and
 * Previous walk the list order; Left, Right, RowStart and RowEnd stay inside the focused part's
 * row; Up and Down choose by horizontal centre distance.
 */
#include "ribbon/RibbonKeyboard.h"

#include <algorithm>
#include <cmath>

namespace ribbon {

namespace {

// Any kind other than Tab, Button or Launcher counts as row 0.
int rowOf(PartKind kind)
{
    switch (kind) {
    case PartKind::Tab: return 1;
    case PartKind::Button:
    case PartKind::Launcher: return 2;
    default: return 0;
    }
}

// Horizontal centre of the part's rectangle, in twips.
double centreOf(const RibbonParts& parts, const PartKey& part)
{
    return parts.info(part).twips.center().x();
}

} // namespace

void RibbonKeyboard::enter(const RibbonParts& parts, bool backwards)
{
    const std::vector<PartKey> stops = parts.focusStops();
    // With no stops, focus is cleared rather than kept.
    if (stops.empty())
        m_focused.reset();
    else
        m_focused = backwards ? stops.back() : stops.front();
}

void RibbonKeyboard::follow(const RibbonParts& parts)
{
    const std::vector<PartKey> stops = parts.focusStops();
    if (m_focused && std::find(stops.begin(), stops.end(), *m_focused) != stops.end())
        return;
    // Rebuilt for another language or tab, a part keeps its id: the same kind and id are the same part.
    if (m_focused) {
        const auto same = std::find_if(stops.begin(), stops.end(), [this](const PartKey& stop) {
            // An empty id never matches, so a part without an id cannot be found again this way.
            return stop.kind == m_focused->kind && !stop.id.isEmpty() && stop.id == m_focused->id;
        });
        if (same != stops.end()) {
            m_focused = *same;
            return;
        }
    }
    // Fallback order: the selected tab, then the first stop, then no focus.
    const auto tab = std::find_if(stops.begin(), stops.end(), [&parts](const PartKey& stop) {
        return stop.kind == PartKind::Tab && parts.info(stop).selected;
    });
    if (tab != stops.end())
        m_focused = *tab;
    else if (!stops.empty())
        m_focused = stops.front();
    else
        m_focused.reset();
}

bool RibbonKeyboard::move(Move move, const RibbonParts& parts)
{
    const std::vector<PartKey> stops = parts.focusStops();
    if (stops.empty())
        return false;
    // If nothing is focused, or the focused part is gone, any move lands on the first stop and
    // returns true.
    const auto here = m_focused ? std::find(stops.begin(), stops.end(), *m_focused) : stops.end();
    if (here == stops.end()) {
        m_focused = stops.front();
        return true;
    }
    const int at = int(here - stops.begin());
    const int row = rowOf(here->kind);
    // Indices into stops of the parts in this row, in list order. The focused part is always among
    // them, so place is a valid position.
    std::vector<int> inRow;
    for (int i = 0; i < int(stops.size()); ++i) {
        if (rowOf(stops[i].kind) == row)
            inRow.push_back(i);
    }
    const int place = int(std::find(inRow.begin(), inRow.end(), at) - inRow.begin());

    std::optional<int> target;
    switch (move) {
    case Move::Next:
        if (at + 1 < int(stops.size()))
            target = at + 1;
        break;
    case Move::Previous:
        if (at > 0)
            target = at - 1;
        break;
    case Move::Left:
        if (place > 0)
            target = inRow[place - 1];
        break;
    case Move::Right:
        if (place + 1 < int(inRow.size()))
            target = inRow[place + 1];
        break;
    // On a part that is already first or last in its row, target equals at and the move returns
    // false.
    case Move::RowStart: target = inRow.front(); break;
    case Move::RowEnd: target = inRow.back(); break;
    case Move::Up:
    case Move::Down: {
        // The nearest row above or below that has parts, and in it the part nearest under or over this one.
        const int step = move == Move::Up ? -1 : 1;
        const double centre = centreOf(parts, *here);
        // Stops at the first row that has any part. For example, Down from row 0 with no tabs goes
        // on to row 2. Rows outside 0 to 2 end the search.
        for (int other = row + step; other >= 0 && other <= 2 && !target; other += step) {
            double best = 0;
            for (int i = 0; i < int(stops.size()); ++i) {
                if (rowOf(stops[i].kind) != other)
                    continue;
                const double distance = std::abs(centreOf(parts, stops[i]) - centre);
                // Only a strictly smaller distance replaces the best, so ties keep the earlier
                // stop. From centre 1000, stops at 700 and 1300 are both 300 away, and the one at
                // 700 is chosen if it comes first.
                if (!target || distance < best) {
                    target = i;
                    best = distance;
                }
            }
        }
        break;
    }
    }
    // A target equal to the current part counts as no move.
    if (!target || *target == at)
        return false;
    m_focused = stops[*target];
    return true;
}

} // namespace ribbon
