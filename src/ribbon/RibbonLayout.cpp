/*
 * Places RibbonModel's tabs, categories, buttons and title bar as elements of an ElementScene.
 * Each element array keeps index 0 as a template; the other indices are made with scene.create and
 * removed with scene.destroy. DrawTabs runs tabs left to right after the application button.
 * DrawCategories lists the current tab's categories, destroys earlier categories and buttons, and
 * lays out each category. For each one it calls DrawButtons and widens the category to fit the
 * button row, then applies enabled states and checked looks. resizeLayout places the title bar,
 * placeTopButton places one quick-access slot, and unloadCreated removes everything above the
 * templates. Label widths are read right after setText, so the layout depends on setText having
 * sized the label.
 */
#include "ribbon/RibbonLayout.h"

#include "ribbon/ElementScene.h"
#include "ribbon/RibbonModel.h"

#include <cmath>
#include <vector>

namespace ribbon {

namespace {

// The elements that make up one tab; they are created and destroyed together at each index.
constexpr El TabArrays[] = {El::Tab_caption,   El::Tab_left,        El::Tab_center,     El::Tab_right,
                            El::Tab_left_over, El::Tab_center_over, El::Tab_right_over, El::TabMouse};
// The elements that make up one category, handled together at each index.
constexpr El CatArrays[] = {El::Cat_Left_off,   El::Cat_Left_on,   El::Cat_Right_off, El::Cat_Right_on,
                            El::Cat_Center_off, El::Cat_Center_on, El::Cat_Caption,   El::CatMouse,
                            El::Cat_Dlg,        El::Cat_Dlg_on,    El::Cat_Dlg_over};
// The elements that make up one button, handled together at each index.
constexpr El ButtonArrays[] = {
    El::Button_left,       El::Button_center,  El::Button_right, El::Button_left_over, El::Button_center_over,
    El::Button_right_over, El::Button_Caption, El::Button_Icon,  El::Glip_on,          El::Glip_off,
    El::ButMouse};
// The elements that make up one quick-access slot.
constexpr El TopButtonArrays[] = {El::RibbonTopImage, El::RibbonTop_over, El::TBMouse};

// A category of the current tab, as the working list of the category layout holds it.
struct ShownCategory
{
    QString id;
    QString caption;
    bool dlgButton = false;
};

// The category layout's working list has 31 places; further categories of a tab are not shown.
constexpr int MaxCategoriesPerTab = 31;

// Whole numbers the way the layout rounds them: halves go to the even neighbour.
int roundEven(double value)
{
    // nearbyint follows the current floating-point rounding mode; under the default mode 2.5
    // becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TitleSplit splitTitle(const QString& caption)
{
    // Only the first " - " splits the title: "Doc - App - X" gives "Doc - " and "App - X".
    const qsizetype separator = caption.indexOf(QLatin1String(" - "));
    if (separator < 0)
        return {caption, QString(), false};
    return {caption.left(separator + 3), caption.mid(separator + 3), true};
}

RibbonLayout::RibbonLayout(RibbonModel& model, ElementScene& scene)
    : m_model(model)
    , m_scene(scene)
{
}

int RibbonLayout::selectedTabAfterLayout()
{
    // With no tabs, -1 means no tab gets the selected look, and CurrentTab is left as it is.
    if (m_model.TabCount == 0)
        return -1;
    for (int i = 0; i < m_model.TabCount; ++i) {
        // An empty CurrentTab never matches, so it falls to the first tab and takes that tab's id.
        if (!m_model.CurrentTab.isEmpty() && m_model.tabs[i].id == m_model.CurrentTab)
            return i;
    }
    // The current tab is gone with the rebuild: the first tab takes its place, look and categories alike.
    m_model.CurrentTab = m_model.tabs[0].id;
    return 0;
}

void RibbonLayout::DrawTabs()
{
    ElementScene& s = m_scene;
    // Removes indices 1 to TabCount-1 so the create calls below start from no elements at those
    // indices.
    for (int i = 1; i <= m_model.TabCount - 1; ++i) {
        for (El name : TabArrays)
            s.destroy(name, i);
    }
    const int selected = selectedTabAfterLayout();
    for (int i = 0; i < m_model.TabCount; ++i) {
        if (i == 0) {
            // The first tab starts where the application button's hit area ends.
            s.at(El::Tab_left, 0).left = s.at(El::ButtonRibbon).width;
        } else {
            for (El name : TabArrays)
                s.create(name, i);
            // The previous right frame's left plus this tab's right-frame width. This is where the
            // previous tab ends, as long as the right frames are equally wide.
            s.at(El::Tab_left, i).left = s.at(El::Tab_right, i - 1).left + s.at(El::Tab_right, i).width;
        }
        s.at(El::TabMouse, i).left = s.at(El::Tab_left, i).left;
        s.at(El::Tab_caption, i).top = 455;
        for (El name : {El::Tab_center, El::Tab_left, El::Tab_right, El::Tab_center_over, El::Tab_left_over,
                        El::Tab_right_over, El::TabMouse})
            s.at(name, i).top = 395;
        s.setText(El::Tab_caption, i, m_model.tabs[i].caption);

        Element& center = s.at(El::Tab_center, i);
        // Example: a left frame at 690 that is 60 wide puts the centre at 750. A caption 900 wide
        // then puts the right frame at 1650.
        center.width = s.at(El::Tab_caption, i).width;
        center.left = s.at(El::Tab_left, i).left + s.at(El::Tab_left, i).width;
        s.at(El::Tab_caption, i).left = center.left;
        s.at(El::Tab_right, i).left = center.left + center.width;

        s.at(El::Tab_center_over, i).width = center.width;
        s.at(El::Tab_center_over, i).left = center.left;
        s.at(El::Tab_left_over, i).left = s.at(El::Tab_left, i).left;
        s.at(El::Tab_right_over, i).left = s.at(El::Tab_right, i).left;

        // The hit area covers all three frames of the tab.
        s.at(El::TabMouse, i).width = s.at(El::Tab_left, i).width + s.at(El::Tab_right, i).width + center.width;

        s.at(El::Tab_caption, i).color = LabelColor::of(colorOrBlack(m_model.TabForeColor));
        s.show(El::Tab_caption, i);
        // Tab 0 is the template and survives the layout: drop whatever look it showed before.
        for (El name :
             {El::Tab_center, El::Tab_left, El::Tab_right, El::Tab_center_over, El::Tab_left_over, El::Tab_right_over})
            s.hide(name, i);
        // With selected at -1, no tab shows the selected frames.
        if (i == selected) {
            s.show(El::Tab_center, i);
            s.show(El::Tab_left, i);
            s.show(El::Tab_right, i);
            s.at(El::Tab_caption, i).color = LabelColor::of(colorOrBlack(m_model.TabSelForeColor));
        }
        s.show(El::TabMouse, i);
        for (El name : {El::Tab_center, El::Tab_left, El::Tab_right, El::Tab_center_over, El::Tab_left_over,
                        El::Tab_right_over, El::Tab_caption, El::TabMouse})
            s.bringToFront(name, i);
    }
}

void RibbonLayout::DrawCategories()
{
    ElementScene& s = m_scene;
    std::vector<ShownCategory> shown;
    // Keeps at most MaxCategoriesPerTab categories, in table order. A category with an empty tab,
    // or an empty CurrentTab, is never shown.
    for (int i = 0; i < m_model.CatCount && int(shown.size()) < MaxCategoriesPerTab; ++i) {
        const CatSlot& cat = m_model.cats[i];
        if (!cat.tab.isEmpty() && !m_model.CurrentTab.isEmpty() && cat.tab == m_model.CurrentTab)
            shown.push_back({cat.id, cat.caption, cat.dlgButton});
    }

    // Category and button elements are destroyed before any are made again. DrawButtons adds its
    // elements after the highest ButMouse index, so buttons left over from before would push the
    // new ones further along.
    for (int e = 1, last = s.upperBound(El::CatMouse); e <= last; ++e) {
        for (El name : CatArrays)
            s.destroy(name, e);
    }
    for (int e = 1, last = s.upperBound(El::Button_center); e <= last; ++e) {
        for (El name : ButtonArrays)
            s.destroy(name, e);
    }
    // The templates are hidden; a template reappears only when a first category or button uses
    // index 0.
    for (El name :
         {El::Button_left, El::Button_center, El::Button_right, El::Button_Caption, El::Button_Icon, El::ButMouse})
        s.hide(name, 0);
    for (El name : CatArrays)
        s.hide(name, 0);

    for (int n = 0; n < int(shown.size()); ++n) {
        const ShownCategory& cat = shown[n];
        if (n == 0) {
            // The first category's left frame is at 120 twips.
            s.at(El::Cat_Left_off, 0).left = 120;
        } else {
            for (El name : CatArrays)
                s.create(name, n);
            // Same chaining as the tabs: the previous right frame's left plus this category's
            // right-frame width.
            s.at(El::Cat_Left_off, n).left = s.at(El::Cat_Right_off, n - 1).left + s.at(El::Cat_Right_off, n).width;
        }
        s.at(El::CatMouse, n).left = s.at(El::Cat_Left_off, n).left;
        s.setText(El::Cat_Caption, n, cat.caption);
        // The category id rides on the caption's tag.
        s.at(El::Cat_Caption, n).tag = cat.id;

        Element& center = s.at(El::Cat_Center_off, n);
        center.left = s.at(El::Cat_Left_off, n).left + s.at(El::Cat_Left_off, n).width;
        // Buttons are laid out before the centre width is known, starting at the centre's rounded
        // left; the returned row width can then widen the category.
        const int row = DrawButtons(cat.id, roundEven(center.left));

        Element& caption = s.at(El::Cat_Caption, n);
        // Example: a caption 800 wide with a 200-wide dialog button gives 1000. A row of 1500
        // widens the centre to 1500 and moves the caption 350 in from the centre's left.
        center.width = caption.width + (cat.dlgButton ? s.at(El::Cat_Dlg, n).width : 0);
        if (center.width < row) {
            center.width = row;
            caption.left = center.left + (center.width - caption.width) / 2;
        } else {
            caption.left = center.left;
        }
        Element& right = s.at(El::Cat_Right_off, n);
        right.left = center.left + center.width;

        s.at(El::Cat_Center_on, n).width = center.width;
        s.at(El::Cat_Center_on, n).left = center.left;
        s.at(El::Cat_Left_on, n).left = s.at(El::Cat_Left_off, n).left;
        s.at(El::Cat_Right_on, n).left = right.left;

        s.at(El::CatMouse, n).width = right.width + s.at(El::Cat_Left_off, n).width + center.width;

        for (El name : {El::Cat_Caption, El::Cat_Center_off, El::Cat_Left_off, El::Cat_Right_off, El::CatMouse})
            s.show(name, n);
        for (El name : {El::Cat_Center_off, El::Cat_Left_off, El::Cat_Right_off, El::Cat_Center_on, El::Cat_Left_on,
                        El::Cat_Right_on, El::Cat_Caption, El::CatMouse})
            s.bringToFront(name, n);

        Element& dlg = s.at(El::Cat_Dlg, n);
        // Puts the dialog button at the bottom right: its right edge is 15 twips past the right
        // frame's left, and its bottom is 60 above the right frame's bottom.
        dlg.left = right.left - dlg.width + 15;
        dlg.top = right.top + right.height - (dlg.height + 60);
        for (El name : {El::Cat_Dlg_on, El::Cat_Dlg_over}) {
            s.at(name, n).left = dlg.left;
            s.at(name, n).top = dlg.top;
            s.hide(name, n);
        }
        s.setVisible(El::Cat_Dlg, n, cat.dlgButton);
        for (El name : {El::Cat_Dlg, El::Cat_Dlg_on, El::Cat_Dlg_over})
            s.bringToFront(name, n);
    }

    // m_yield is optional and runs once, after the categories are placed and before button states
    // are applied.
    if (m_yield)
        m_yield();

    // Runs over every button index, including the template. The frame looks are hidden, and the
    // hit area is brought forward last so it ends in front.
    for (int e = 0, last = s.upperBound(El::ButMouse); e <= last; ++e) {
        for (El name : {El::Button_left, El::Button_right, El::Button_center, El::Button_left_over,
                        El::Button_right_over, El::Button_center_over}) {
            s.hide(name, e);
            s.bringToFront(name, e);
        }
        for (El name : {El::Button_Icon, El::Button_Caption, El::Glip_off, El::Glip_on, El::ButMouse})
            s.bringToFront(name, e);
        Element& hit = s.at(El::ButMouse, e);
        hit.enabled = true;
        // Update_Button stores stateId in upper case, so uppercasing the tag makes the match
        // ignore case. If several entries match, the last one sets the state; with no match, the
        // button stays enabled.
        const QString id = hit.tag.toUpper();
        for (int t = 0; t < m_model.ButtonCount; ++t) {
            if (m_model.buttons[t].stateId == id)
                hit.enabled = m_model.buttons[t].state;
        }
    }
    showCheckedLooks();
}

void RibbonLayout::showCheckedLooks()
{
    for (int e = 0, last = m_scene.upperBound(El::ButMouse); e <= last; ++e) {
        const Element* hit = m_scene.find(El::ButMouse, e);
        // A missing element, a hidden hit area or an id never passed to Check_Button all give off.
        const bool on = hit && hit->visible && m_model.checkedState(hit->tag).value_or(false);
        for (El name : {El::Button_left_over, El::Button_center_over, El::Button_right_over})
            m_scene.setVisible(name, e, on);
    }
}

int RibbonLayout::DrawButtons(const QString& categoryId, int left)
{
    ElementScene& s = m_scene;
    std::vector<const ButtonSlot*> row;
    // Category ids are compared ignoring case.
    const QString wanted = categoryId.toUpper();
    for (int i = 0; i < m_model.ButtonCount; ++i) {
        if (m_model.buttons[i].subCat.toUpper() == wanted)
            row.push_back(&m_model.buttons[i]);
    }
    s.hide(El::Button_left, 0);
    s.hide(El::Button_center, 0);
    s.hide(El::Button_right, 0);

    // New indices follow the highest ButMouse index, so each category's buttons come after those
    // of earlier categories.
    const int first = s.upperBound(El::ButMouse) + 1;
    double total = 0;
    for (int k = 0; k < int(row.size()); ++k) {
        const ButtonSlot& button = *row[k];
        const int e = first + k;
        for (El name :
             {El::Button_left, El::Button_center, El::Button_right, El::Button_left_over, El::Button_center_over,
              El::Button_right_over, El::Button_Caption, El::Button_Icon, El::Glip_on, El::Glip_off, El::ButMouse})
            s.create(name, e);

        Element& hit = s.at(El::ButMouse, e);
        hit.tag = button.id;
        // Each button sits 60 twips below the category frame's top, so 810 with the template's
        // 750.
        hit.top = s.at(El::Cat_Left_off, 0).top + 60;
        for (El name : {El::Button_left, El::Button_center, El::Button_right, El::Button_left_over,
                        El::Button_center_over, El::Button_right_over})
            s.at(name, e).top = hit.top;
        if (k == 0)
            hit.left = left;
        else
            hit.left = s.at(El::ButMouse, e - 1).left + s.at(El::ButMouse, e - 1).width + 30;

        Element& frameLeft = s.at(El::Button_left, e);
        Element& center = s.at(El::Button_center, e);
        frameLeft.left = hit.left;
        s.at(El::Button_left_over, e).left = hit.left;
        center.left = frameLeft.left + frameLeft.width;
        s.at(El::Button_center_over, e).left = center.left;

        s.setText(El::Button_Caption, e, button.caption);
        s.setPicture(El::Button_Icon, e, button.picture);
        Element& caption = s.at(El::Button_Caption, e);
        Element& icon = s.at(El::Button_Icon, e);
        Element& glipOff = s.at(El::Glip_off, e);
        Element& glipOn = s.at(El::Glip_on, e);

        // Example: a centre 990 high with a caption 200 and an icon 400 leaves 390 free. The icon
        // then sits 195 down, or 145 down for a button with a glyph, to leave room below the
        // caption.
        const double free = center.height - (caption.height + icon.height);
        if (button.more)
            icon.top = center.top + (free - caption.height / 2) / 2;
        else
            icon.top = center.top + free / 2;
        caption.top = icon.top + icon.height;
        // The glyph is centred in a band as tall as the caption, placed just under the caption.
        glipOff.top = caption.top + caption.height + (caption.height - glipOff.height) / 2;
        glipOn.top = glipOff.top;

        double content = 0;
        // The narrower of icon and caption is centred on the wider one, and the wider one sets the
        // centre width.
        if (caption.width > icon.width) {
            caption.left = center.left;
            icon.left = caption.left + (caption.width - icon.width) / 2;
            content = caption.width;
        } else {
            icon.left = center.left;
            caption.left = icon.left + (icon.width - caption.width) / 2;
            content = icon.width;
        }
        // The glyph is centred under the caption using Glip_on's width for both glyphs.
        glipOff.left = caption.left + (caption.width - glipOn.width) / 2;
        glipOn.left = glipOff.left;

        center.width = content;
        s.at(El::Button_center_over, e).width = content;
        s.at(El::Button_right, e).left = center.left + center.width;
        s.at(El::Button_right_over, e).left = center.left + center.width;

        hit.width = frameLeft.width + center.width + s.at(El::Button_right, e).width;
        hit.toolTip = button.toolTip;

        s.show(El::Button_Icon, e);
        s.show(El::Button_Caption, e);
        s.show(El::ButMouse, e);
        if (button.more) {
            s.show(El::Glip_off, e);
            s.bringToFront(El::Glip_off, e);
            s.bringToFront(El::Glip_on, e);
        }
        // Each button adds its width plus a 30 gap, and the trailing gap is taken off at the end.
        // A category with no buttons returns -30, which never widens the category.
        total += hit.width + 30;
    }
    return roundEven(total - 30);
}

void RibbonLayout::placeTopButton(int k, const QImage& picture, const QString& toolTip)
{
    ElementScene& s = m_scene;
    // Slot 0 is the template and is reused rather than created.
    if (k != 0) {
        for (El name : TopButtonArrays)
            s.create(name, k);
    }
    // A new slot starts enabled, whatever state the template slot holds from before a rebuild.
    for (El name : TopButtonArrays)
        s.at(name, k).enabled = true;
    Element& over = s.at(El::RibbonTop_over, k);
    Element& hit = s.at(El::TBMouse, k);
    hit.top = 0;
    over.top = 0;
    // Reads RibbonTop's current left, so the slot follows wherever resizeLayout last put the bar.
    // Slot k starts 330·k twips from there.
    over.left = s.at(El::RibbonTop).left + 330 * k;
    hit.left = over.left;

    s.setPicture(El::RibbonTopImage, k, picture);
    Element& image = s.at(El::RibbonTopImage, k);
    // The picture is centred in the bar's height and in the slot's width.
    image.top = (s.at(El::RibbonTop).height - image.height) / 2;
    image.left = over.left + (over.width - image.width) / 2;

    s.hide(El::RibbonTop_over, k);
    s.bringToFront(El::RibbonTop_over, k);
    s.show(El::RibbonTopImage, k);
    s.bringToFront(El::RibbonTopImage, k);

    hit.toolTip = toolTip;
    s.show(El::TBMouse, k);
    s.bringToFront(El::TBMouse, k);
}

void RibbonLayout::resizeLayout(double controlWidth, bool showCustomMenu, const QString& caption)
{
    ElementScene& s = m_scene;
    Element& background = s.at(El::Barra2);
    // The background spans the whole control, and its right cap is pinned to the right edge.
    background.width = controlWidth;
    s.at(El::BarraRight).left = background.width - s.at(El::BarraRight).width;

    s.at(El::ButtonRibbon).top = 0;
    s.at(El::ButtonRibbon).left = 0;
    for (El name : {El::ButtonRibbonoff, El::ButtonRibbonover, El::ButtonRibbonon}) {
        s.at(name).top = 0;
        s.at(name).left = 0;
    }
    Element& logo = s.at(El::Logo);
    // The logo is centred vertically on the application button, with a left inset equal to its top
    // inset.
    logo.top = (s.at(El::ButtonRibbonoff).height - logo.height) / 2;
    logo.left = logo.top;

    Element& bar = s.at(El::RibbonTop);
    bar.top = 0;
    bar.left = s.at(El::ButtonRibbonoff).width;
    // Only the last slot's image is centred again. The null check covers an index that has no
    // element, such as when there are no quick-access buttons.
    if (Element* last = s.find(El::RibbonTopImage, m_model.TopButtonCount - 1))
        last->top = (bar.height - last->height) / 2;
    // Each slot is 330 twips wide; with no quick-access buttons the bar is 0 wide.
    bar.width = m_model.TopButtonCount * 330;

    Element& endCap = s.at(El::RibbonTopRight);
    endCap.top = 0;
    endCap.left = bar.left + bar.width;
    Element& glyph = s.at(El::RibbonTopCustom);
    glyph.top = 0;
    glyph.left = endCap.left + endCap.width;
    s.at(El::RibbonTopCustom_over).top = 0;
    s.at(El::RibbonTopCustom_over).left = glyph.left;

    double titleLeft = 0;
    // The title area starts after the custom glyph when it is shown, otherwise after the bar's end
    // cap.
    if (showCustomMenu) {
        s.show(El::RibbonTopCustom);
        titleLeft = glyph.left + glyph.width;
    } else {
        s.hide(El::RibbonTopCustom);
        titleLeft = endCap.left + endCap.width;
    }
    // Room is left for the three window buttons, counted as three times Endoff's width. Example: a
    // control 12000 wide with a title left at 3000 and Endoff 450 wide gives 7650.
    const double titleWidth = controlWidth - (titleLeft + 3 * s.at(El::Endoff).width);
    s.at(El::Barra).left = titleLeft;
    s.at(El::Barra).width = titleWidth;

    const TitleSplit title = splitTitle(caption);
    Element& first = s.at(El::Titulo);
    if (title.split) {
        s.setText(El::Titulo, 0, title.first);
        s.setText(El::Titulo2, 0, title.second);
        Element& second = s.at(El::Titulo2);
        // Both parts are centred as one run, the second following right after the first.
        first.left = titleLeft + (titleWidth - (first.width + second.width)) / 2;
        second.left = first.left + first.width;
        s.show(El::Titulo2);
    } else {
        s.setText(El::Titulo, 0, caption);
        first.left = titleLeft + (titleWidth - first.width) / 2;
        s.hide(El::Titulo2);
    }

    Element& close = s.at(El::Endoff);
    // The close button is at the right edge; maximise and minimise follow to its left, each with
    // its pressed look on the same spot.
    close.left = background.width - close.width;
    s.at(El::Endon).left = close.left;
    s.at(El::Maxoff).left = close.left - s.at(El::Maxoff).width;
    s.at(El::Maxon).left = s.at(El::Maxoff).left;
    s.at(El::Minoff).left = s.at(El::Maxoff).left - s.at(El::Minoff).width;
    s.at(El::Minon).left = s.at(El::Minoff).left;
}

void RibbonLayout::unloadCreated()
{
    ElementScene& s = m_scene;
    // Every group is cleared from index 1 to its upper bound; index 0, the template, stays.
    for (int i = 1, last = s.upperBound(El::TBMouse); i <= last; ++i) {
        for (El name : TopButtonArrays)
            s.destroy(name, i);
    }
    for (int i = 1, last = s.upperBound(El::TabMouse); i <= last; ++i) {
        for (El name : TabArrays)
            s.destroy(name, i);
    }
    for (int i = 1, last = s.upperBound(El::CatMouse); i <= last; ++i) {
        for (El name : CatArrays)
            s.destroy(name, i);
    }
    for (int i = 1, last = s.upperBound(El::Button_center); i <= last; ++i) {
        for (El name : ButtonArrays)
            s.destroy(name, i);
    }
}

} // namespace ribbon
