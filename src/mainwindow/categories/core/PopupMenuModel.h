#pragma once

#include "store/NodeKey.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace mainwindow {

// One entry of the tree's popup menu; the key "-" is a separator.
struct PopupEntry
{
    QString key;
    QString caption;
    int picture = 0; // 1-based picture of the menu's image list; 0: none
    bool enabled = true;
    QString tooltip;
    bool isSeparator() const { return key == QLatin1String("-"); }
};

// The popup menu's slots, places and keys, in twips. Entries take slots from 2 on (slot 1 is the hidden
// template, "nothing highlighted"); an item is 280 twips high, a separator 120, the first starts at 100.
class PopupMenuModel
{
public:
    static constexpr int TemplateSlot = 1;
    static constexpr int FirstSlot = 2;
    static constexpr int FirstTop = 100;
    static constexpr int ItemHeight = 280;
    static constexpr int SeparatorHeight = 120;
    static constexpr int Width = 1875;

    void addEntry(const PopupEntry& entry);
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    int lastSlot() const { return FirstSlot + entryCount() - 1; }
    const PopupEntry& entry(int slot) const { return m_entries.at(slot - FirstSlot); }
    bool isEntrySlot(int slot) const { return slot >= FirstSlot && slot <= lastSlot(); }
    // The top of an entry: an item's label, or a separator's lines.
    int topOf(int slot) const { return m_tops.at(slot - FirstSlot); }
    int height() const { return m_nextTop; }
    QSize size() const { return {Width, height()}; }

    int current() const { return m_current; }
    // The item the highlight box stands on; a separator slot leaves it where it was.
    std::optional<int> boxSlot() const { return m_box; }
    void highlight(int slot);
    // Up from the first slot (or before any) goes to the last; Down from the last goes to the first.
    void keyUp();
    void keyDown();
    // Enter: the key of the current item when it is enabled; none closes the menu without running anything
    // (a disabled item, a separator, or nothing highlighted yet).
    std::optional<QString> enterKey() const;

private:
    QList<PopupEntry> m_entries;
    QList<int> m_tops;
    int m_nextTop = FirstTop;
    int m_current = TemplateSlot;
    std::optional<int> m_box;
};

// Where the menu opens for the mouse at `cursor` (pixels) on `screen` (pixels): its top-left corner at the
// mouse, flipped above and to the left when it would come within 50 twips of the screen's bottom or right
// edge. Arithmetic in twips, 15 to a pixel.
QPoint popupPosition(const QPoint& cursor, const QSize& menuTwips, const QRect& screen);

// The tree's entries for a node of `kind`: always all eight items and three separators, enabled by kind;
// "New" only when the tree holds more than the root.
QList<PopupEntry> treePopupEntries(store::NodeKind kind, bool treeHasCategories);

} // namespace mainwindow
