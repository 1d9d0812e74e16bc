#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace ribbon {

// Every visual element of the ribbon by the name it bears. The first forty follow the theme's picture ids
// 101 to 140; the rest take no theme picture.
enum class El {
    Barra2,
    BarraLeft,
    BarraRight,
    Minoff,
    Minon,
    Maxoff,
    Maxon,
    Endoff,
    Endon,
    ButtonRibbonoff,
    ButtonRibbonover,
    ButtonRibbonon,
    RibbonTop,
    RibbonTopRight,
    RibbonTopCustom,
    RibbonTopCustom_over,
    RibbonTop_over,
    Cat_Dlg,
    Cat_Dlg_on,
    Cat_Dlg_over,
    Cat_Left_off,
    Cat_Center_off,
    Cat_Right_off,
    Cat_Left_on,
    Cat_Center_on,
    Cat_Right_on,
    Tab_left,
    Tab_center,
    Tab_right,
    Tab_left_over,
    Tab_center_over,
    Tab_right_over,
    Glip_off,
    Glip_on,
    Button_left_over,
    Button_center_over,
    Button_right_over,
    Button_left,
    Button_center,
    Button_right,
    // No theme picture below.
    ButtonRibbon,
    Logo,
    Barra,
    Titulo,
    Titulo2,
    RibbonTopImage,
    TBMouse,
    Tab_caption,
    TabMouse,
    Cat_Caption,
    CatMouse,
    Button_Icon,
    Button_Caption,
    ButMouse,
    Count
};

inline constexpr int ElementNameCount = static_cast<int>(El::Count);

enum class ElementKind {
    Picture,
    Label,
    HitArea, // a transparent label without text: it only receives the pointer
};

enum class TextRole { Title, Tab, Category, Button };

// A label's colour: a fixed colour or the platform's window-text colour, resolved when painted.
struct LabelColor
{
    bool windowText = false;
    QColor rgb = QColor(0, 0, 0);

    static LabelColor of(QColor color) { return {false, color}; }
    static LabelColor systemWindowText() { return {true, QColor()}; }
    bool operator==(const LabelColor&) const = default;
};

// One picture, label or hit area. Positions and sizes are twips from the control's top-left corner.
struct Element
{
    El name = El::Count;
    int index = 0;
    ElementKind kind = ElementKind::Picture;

    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    QImage picture;
    bool stretch = false; // keeps the size it is given and scales its picture to it

    QString text; // as given: "&" access keys and line breaks kept
    TextRole role = TextRole::Tab;
    LabelColor color;

    QString tag;
    QString toolTip;
    bool visible = false;
    bool enabled = true;

    QRectF rect() const { return QRectF(left, top, width, height); }
    bool contains(QPointF twips) const
    {
        return twips.x() >= left && twips.x() < left + width && twips.y() >= top && twips.y() < top + height;
    }
};

// The element's name in the ribbon's layout (RibbonInitialScene.cpp), for messages and tests.
const char* elementName(El name);

} // namespace ribbon
