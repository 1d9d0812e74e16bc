/*
 * Keeps the tree popup menu's entries with their vertical places in twips and tracks the keyboard
 * highlight. It also places the menu on screen and lists the entries for a tree node. Entries are
 * added in order, and each one's top is the running sum of the heights before it. Slot numbers map
 * to entries as slot minus FirstSlot.
 */
#include "mainwindow/categories/core/PopupMenuModel.h"

#include "app/core/LanguageStrings.h"
#include "platform/base/Twips.h"

namespace mainwindow {

void PopupMenuModel::addEntry(const PopupEntry& entry)
{
    m_entries.append(entry);
    m_tops.append(m_nextTop);
    // An item, then a separator: tops 100 and 380, next top 500, so height() is 500.
    m_nextTop += entry.isSeparator() ? SeparatorHeight : ItemHeight;
}

void PopupMenuModel::highlight(int slot)
{
    if (slot == m_current)
        return;
    // A separator or the template slot moves the current slot but leaves the box on the last item
    // it stood on.
    if (isEntrySlot(slot) && !entry(slot).isSeparator())
        m_box = slot;
    m_current = slot;
}

void PopupMenuModel::keyUp()
{
    if (entryCount() == 0)
        return;
    highlight(m_current <= FirstSlot ? lastSlot() : m_current - 1);
}

void PopupMenuModel::keyDown()
{
    if (entryCount() == 0)
        return;
    highlight(m_current >= lastSlot() || m_current < FirstSlot ? FirstSlot : m_current + 1);
}

std::optional<QString> PopupMenuModel::enterKey() const
{
    if (!isEntrySlot(m_current))
        return std::nullopt;
    const PopupEntry& current = entry(m_current);
    if (current.isSeparator() || !current.enabled)
        return std::nullopt;
    return current.key;
}

QPoint popupPosition(const QPoint& cursor, const QSize& menuTwips, const QRect& screen)
{
    const int x = cursor.x() - screen.left();
    const int y = cursor.y() - screen.top();
    const int screenWidth = screen.width() * base::TwipsPerPixel;
    const int screenHeight = screen.height() * base::TwipsPerPixel;
    int top = y * base::TwipsPerPixel;
    int left = x * base::TwipsPerPixel;
    // Example with 15 twips per pixel: screen 1920 wide at 0,0 and cursor x 1900 gives left 28500;
    // plus width 1875 passes 28800 - 50, so left becomes 26625 twips.
    if (top + menuTwips.height() > screenHeight - 50)
        top = y * base::TwipsPerPixel - menuTwips.height();
    if (left + menuTwips.width() > screenWidth - 50)
        left = x * base::TwipsPerPixel - menuTwips.width();
    // The screen's origin is taken off before the arithmetic and added back here, so a screen not
    // at 0,0 keeps its offset.
    return {screen.left() + base::twipsToPixels(left), screen.top() + base::twipsToPixels(top)};
}

QList<PopupEntry> treePopupEntries(store::NodeKind kind, bool treeHasCategories)
{
    using store::NodeKind;
    const bool big = kind == NodeKind::BigClass;
    const bool small = kind == NodeKind::SmallClass;
    const PopupEntry separator{QStringLiteral("-"), {}, 0, true, {}};
    // The list has the same order for every kind, so slots never shift between nodes; only the
    // enabled flags vary.
    return {
        {QStringLiteral("AddClass"), app::LS(Str::Cap_Frm_Main_Mnu_Node_BigAdd), 1, true, {}},
        {QStringLiteral("DelClass"), app::LS(Str::Cap_Frm_Main_Mnu_Node_BigDel), 4, big, {}},
        {QStringLiteral("RenClass"), app::LS(Str::Cap_Frm_Main_Mnu_Node_BigMod), 0, big, {}},
        separator,
        {QStringLiteral("AddSmallClass"), app::LS(Str::Cap_Frm_Main_Mnu_Node_SmallAdd), 3, big, {}},
        {QStringLiteral("DelSmallClass"), app::LS(Str::Cap_Frm_Main_Mnu_Node_SmallDel), 5, small, {}},
        {QStringLiteral("RenSmallClass"), app::LS(Str::Cap_Frm_Main_Mnu_Node_SmallMod), 0, small, {}},
        separator,
        {QStringLiteral("RenClassRal"), app::LS(Str::Cap_Frm_Main_Mnu_Node_Modify), 0, small, {}},
        separator,
        {QStringLiteral("AddCode"), app::LS(Str::Cap_Frm_Main_Mnu_New), 2, treeHasCategories, {}},
    };
}

} // namespace mainwindow
