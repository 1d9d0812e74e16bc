#pragma once

#include "ribbon/RibbonError.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace ribbon {

struct TabSlot
{
    QString id;
    QString caption;
};

struct CatSlot
{
    QString id;
    QString tab;
    QString caption;
    bool dlgButton = false;
};

struct TopButtonSlot
{
    QString id;
    QString caption;
};

struct ButtonSlot
{
    QString id;
    QString subCat;
    QString caption; // line breaks kept
    QImage picture;
    QString toolTip;
    bool more = false;
    // Written only by Update_Button: the upper-cased id of the recorded enable state, empty when none.
    QString stateId;
    bool state = false;
};

// The ribbon's four tables as the host fills them. Slots keep their texts across ReSet; a count says how
// many are in use, and nothing beyond it is ever read.
class RibbonModel
{
public:
    static constexpr int TabCapacity = 51;
    static constexpr int CatCapacity = 51;
    static constexpr int TopButtonCapacity = 51;
    static constexpr int ButtonCapacity = 91;

    RibbonResult AddTab(const QString& zID, const QString& zCaption);
    RibbonResult AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton);
    // The picture is the host's, taken by the caller when the button is added.
    RibbonResult AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption, const QImage& picture,
                           bool zMore, const QString& zToolTip);
    // The new slot, or the refusal when the table is full.
    base::Result<int, RibbonError> AddTopButton(const QString& zID, const QString& zCaption);

    void Update_Button(const QString& zID, bool zTrue);
    // Marks the button of `zID` as one that is on or off, and which; kept across ReSet like the recorded states.
    void Check_Button(const QString& zID, bool zChecked);
    // On or off; nothing for a button that is not one of those.
    std::optional<bool> checkedState(const QString& zID) const;
    // First quick-access slot whose id equals `zID` without regard to case.
    std::optional<int> findTopButton(const QString& zID) const;

    // Counts back to 0; the slots' texts, CurrentTab and the recorded states stay.
    void resetCounts();

    int TabCount = 0;
    int CatCount = 0;
    int ButtonCount = 0;
    int TopButtonCount = 0;
    bool Collapsed = false;
    QString CurrentTab;
    // Empty until a theme sets them; empty reads as black.
    std::optional<QColor> TabForeColor;
    std::optional<QColor> TabSelForeColor;

    std::array<TabSlot, TabCapacity> tabs;
    std::array<CatSlot, CatCapacity> cats;
    std::array<TopButtonSlot, TopButtonCapacity> topButtons;
    std::array<ButtonSlot, ButtonCapacity> buttons;

private:
    QHash<QString, bool> m_checked; // by upper-cased id
};

inline QColor colorOrBlack(const std::optional<QColor>& color)
{
    return color.value_or(QColor(0, 0, 0));
}

} // namespace ribbon
