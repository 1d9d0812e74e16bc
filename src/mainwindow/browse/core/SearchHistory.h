#pragma once

namespace mainwindow {

// What a search does to the history of search texts (oldest first, at most `keysNum` items).
enum class HistoryStep {
    Append,        // fewer than keysNum items: add the text at the end
    Keep,          // full, and the text is an item of the list (picked, or matched by type-ahead)
    ReplaceOldest, // full and new: drop item 0, then add the text at the end
};

HistoryStep historyStep(int itemCount, int keysNum, int markedIndex);

} // namespace mainwindow
