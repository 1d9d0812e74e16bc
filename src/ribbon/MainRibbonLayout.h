#pragma once

#include "ribbon/RibbonError.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace ribbon {

class TavoRibbon;

// The main window's ribbon as data: ids, the string-table fields of the texts, picture numbers of the main
// window's image list (hostImageList()). Every button's tooltip is its caption's field; no category has a
// launcher and no button a drop-down mark.
struct MainRibbonButton
{
    QString id;
    QString captionField;
    int picture = 15;
};

struct MainRibbonCategory
{
    QString id;
    QString captionField; // empty: the category shows no caption
    QList<MainRibbonButton> buttons;
};

struct MainRibbonTab
{
    QString id;
    QString captionField;
    QList<MainRibbonCategory> categories;
};

struct MainRibbonTopButton
{
    QString id; // also its caption
    QString toolTipField;
    int picture = 0;
};

const QList<MainRibbonTab>& mainRibbonTabs();
const QList<MainRibbonTopButton>& mainRibbonTopButtons();

// Texts by string-table field name ("Cap_Frm_Main_Mnu_New"), in the current language.
using FieldText = std::function<QString(QStringView field)>;

// Empties the ribbon and builds the main window's layout in its order: the collapse glyph's tooltip, the tabs
// with their categories and buttons, the quick-access buttons, then Refresh. The ribbon needs the main
// window's image list first. Stops at the first refused call.
RibbonResult buildMainRibbon(TavoRibbon& ribbon, const FieldText& text);

} // namespace ribbon
