/*
 * Picks how one search changes the capped history of search texts, from its size and whether the
 * text matched an item.
 */
#include "mainwindow/browse/core/SearchHistory.h"

namespace mainwindow {

HistoryStep historyStep(int itemCount, int keysNum, int markedIndex)
{
    if (itemCount < keysNum)
        return HistoryStep::Append;
    if (markedIndex >= 0)
        return HistoryStep::Keep;
    return HistoryStep::ReplaceOldest;
}

} // namespace mainwindow
