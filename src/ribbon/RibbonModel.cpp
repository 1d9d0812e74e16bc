/*
 * Holds the ribbon's content in fixed-capacity tables filled by the Add calls. Each Add call
 * returns TableFull when its count has reached capacity, and otherwise writes the next slot and
 * raises the count. Lookups by id compare in upper case, so ids ignore case there. resetCounts
 * empties the tables by their counts alone; checked states live in a separate map.
 */
#include "ribbon/RibbonModel.h"

#include "ribbon/TextMeasurer.h"

namespace ribbon {

namespace {

// A TableFull failure whose message names the table.
RibbonResult full(const char* table)
{
    return RibbonResult::fail(RibbonError::TableFull,
                              QStringLiteral("The %1 table is full.").arg(QLatin1String(table)));
}

} // namespace

RibbonResult RibbonModel::AddTab(const QString& zID, const QString& zCaption)
{
    if (TabCount >= TabCapacity)
        return full("tab");
    TabSlot& slot = tabs[TabCount++];
    slot.id = zID;
    slot.caption = joinLines(zCaption);
    // The first tab added becomes current when no tab is current yet.
    if (CurrentTab.isEmpty())
        CurrentTab = zID;
    return {};
}

RibbonResult RibbonModel::AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton)
{
    if (CatCount >= CatCapacity)
        return full("category");
    CatSlot& slot = cats[CatCount++];
    slot.id = zID;
    slot.tab = zTab;
    slot.caption = joinLines(zCaption);
    slot.dlgButton = zDlgButton;
    return {};
}

RibbonResult RibbonModel::AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption,
                                    const QImage& picture, bool zMore, const QString& zToolTip)
{
    if (ButtonCount >= ButtonCapacity)
        return full("button");
    ButtonSlot& slot = buttons[ButtonCount++];
    slot.id = zID;
    slot.subCat = zSubCat;
    slot.caption = zCaption;
    // An empty tooltip falls back to the caption; the caption itself is stored without joinLines.
    slot.toolTip = joinLines(zToolTip.isEmpty() ? zCaption : zToolTip);
    slot.picture = picture;
    slot.more = zMore;
    return {};
}

base::Result<int, RibbonError> RibbonModel::AddTopButton(const QString& zID, const QString& zCaption)
{
    if (TopButtonCount >= TopButtonCapacity)
        return base::Failure<RibbonError>{RibbonError::TableFull, QStringLiteral("The quick-access table is full.")};
    // The returned index is the slot k that placeTopButton works on.
    const int k = TopButtonCount++;
    topButtons[k].id = zID;
    topButtons[k].caption = zCaption;
    return k;
}

void RibbonModel::Update_Button(const QString& zID, bool zTrue)
{
    const QString wanted = zID.toUpper();
    for (int i = 0; i < ButtonCount; ++i) {
        // Only the first button with a matching id is updated, and an unknown id does nothing.
        // stateId keeps the uppercased id that DrawCategories compares against.
        if (buttons[i].id.toUpper() == wanted) {
            buttons[i].stateId = wanted;
            buttons[i].state = zTrue;
            return;
        }
    }
}

void RibbonModel::Check_Button(const QString& zID, bool zChecked)
{
    // A repeated id overwrites the earlier state; resetCounts does not clear these entries.
    m_checked.insert(zID.toUpper(), zChecked);
}

std::optional<bool> RibbonModel::checkedState(const QString& zID) const
{
    const auto it = m_checked.constFind(zID.toUpper());
    if (it == m_checked.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<int> RibbonModel::findTopButton(const QString& zID) const
{
    const QString wanted = zID.toUpper();
    for (int i = 0; i < TopButtonCount; ++i) {
        if (topButtons[i].id.toUpper() == wanted)
            return i;
    }
    return std::nullopt;
}

void RibbonModel::resetCounts()
{
    // Only the counts go back to zero; the old slots keep their contents until later Add calls
    // overwrite them.
    TopButtonCount = 0;
    TabCount = 0;
    CatCount = 0;
    ButtonCount = 0;
}

} // namespace ribbon
