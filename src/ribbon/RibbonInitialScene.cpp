/*
 * Builds the ribbon's starting scene. TemplateWriter's helpers each add one template element
 * through scene.addTemplate, set the fields that element kind needs and set whether it is shown.
 * buildInitialScene then calls them group by group: the background, categories, tabs, buttons, the
 * quick-access bar, the title and the application button. Theme pictures take their size from
 * ThemePictureEntries, in pixels converted to twips. Host pictures, labels and hit areas get their
 * sizes from the caller or from the later layout passes.
 */
#include "ribbon/RibbonInitialScene.h"

#include "platform/base/Twips.h"
#include "ribbon/ElementScene.h"
#include "ribbon/ThemePictureTable.h"

namespace ribbon {

namespace {

// Twips per pixel: the theme table's sizes are in pixels and are multiplied by this to get twips.
constexpr double Px = base::TwipsPerPixel;

struct TemplateWriter
{
    ElementScene& scene;

    // A theme picture element, sized as its picture is before any theme has filled it.
    Element& picture(El name, bool shown = false)
    {
        Element& element = scene.addTemplate(name, ElementKind::Picture);
        // Every matching entry is applied in turn, so a name listed twice takes its last entry's
        // size and stretch. A name with no entry keeps the size addTemplate gave it.
        for (const ThemePictureEntry& entry : ThemePictureEntries) {
            if (entry.element == name) {
                element.width = entry.width * Px;
                element.height = entry.height * Px;
                element.stretch = entry.stretch;
            }
        }
        element.visible = shown;
        return element;
    }

    // Unlike picture, this takes nothing from the theme table: any size is set by the caller.
    Element& hostPicture(El name, bool shown)
    {
        Element& element = scene.addTemplate(name, ElementKind::Picture);
        element.visible = shown;
        return element;
    }

    Element& label(El name, TextRole role, LabelColor color, double top, bool shown = false)
    {
        Element& element = scene.addTemplate(name, ElementKind::Label);
        element.role = role;
        element.color = color;
        element.top = top;
        element.visible = shown;
        scene.setText(name, 0, QString());
        return element;
    }

    // Width and height are in twips. A width of 0 marks a hit area whose width a layout pass sets
    // later.
    Element& hit(El name, double width, double height, bool shown = false)
    {
        Element& element = scene.addTemplate(name, ElementKind::HitArea);
        element.width = width;
        element.height = height;
        element.visible = shown;
        return element;
    }
};

} // namespace

void buildInitialScene(ElementScene& scene)
{
    TemplateWriter d{scene};
    const LabelColor white = LabelColor::of(QColor(255, 255, 255));

    // Shown from the start; the 2130 height replaces the theme height set inside picture.
    d.picture(El::Barra2, true).height = 2130;
    d.picture(El::BarraLeft, true);
    d.picture(El::BarraRight, true);

    // Category templates: frames at 750, 1335 high; the caption at 1800.
    for (El name : {El::Cat_Left_off, El::Cat_Center_off, El::Cat_Right_off, El::Cat_Left_on, El::Cat_Center_on,
                    El::Cat_Right_on}) {
        // The 1335 height replaces whatever height the theme table gave the frame.
        Element& piece = d.picture(name);
        piece.top = 750;
        piece.height = 1335;
    }
    d.label(El::Cat_Caption, TextRole::Category, white, 1800);
    // Width 0 because DrawCategories sets each category's hit width from its three frames.
    d.hit(El::CatMouse, 0, 1350).top = 750;
    d.picture(El::Cat_Dlg);
    d.picture(El::Cat_Dlg_on);
    d.picture(El::Cat_Dlg_over);

    for (El name :
         {El::Tab_center, El::Tab_left, El::Tab_right, El::Tab_center_over, El::Tab_left_over, El::Tab_right_over})
        d.picture(name).height = 360;
    d.label(El::Tab_caption, TextRole::Tab, LabelColor::of(QColor(0, 0, 0)), 455);
    d.hit(El::TabMouse, 0, 360);

    for (El name : {El::Button_left, El::Button_center, El::Button_right, El::Button_left_over, El::Button_center_over,
                    El::Button_right_over})
        d.picture(name).height = 990;
    // Hidden until DrawButtons gives each button its picture and shows it.
    d.hostPicture(El::Button_Icon, false);
    // Top 0 because DrawButtons computes each caption's top from its icon.
    d.label(El::Button_Caption, TextRole::Button, LabelColor::systemWindowText(), 0);
    d.picture(El::Glip_off);
    d.picture(El::Glip_on);
    d.hit(El::ButMouse, 0, 990);

    d.picture(El::RibbonTop, true).height = 390;
    d.picture(El::RibbonTopRight, true);
    d.picture(El::RibbonTopCustom, true);
    d.picture(El::RibbonTopCustom_over);
    d.picture(El::RibbonTop_over);
    // The 270 by 390 size is what placeTopButton centres inside each 330-twip quick-access slot.
    Element& topImage = d.hostPicture(El::RibbonTopImage, true);
    topImage.width = 270;
    topImage.height = 390;
    // 330 twips matches the per-slot step that placeTopButton uses.
    d.hit(El::TBMouse, 330, 390);

    d.label(El::Titulo, TextRole::Title, white, 75, true);
    // Hidden here; resizeLayout shows it only when the caption contains " - ".
    d.label(El::Titulo2, TextRole::Title, LabelColor::of(QColor(138, 209, 255)), 75);
    // Width 0 because resizeLayout sets the title area's left and width from the control width.
    d.hit(El::Barra, 0, 390, true);
    for (El name : {El::Minoff, El::Minon, El::Maxoff, El::Maxon, El::Endoff, El::Endon})
        d.picture(name);

    d.picture(El::ButtonRibbonoff, true);
    d.picture(El::ButtonRibbonover);
    d.picture(El::ButtonRibbonon);
    d.hostPicture(El::Logo, true);
    d.hit(El::ButtonRibbon, 690, 675, true);
}

} // namespace ribbon
