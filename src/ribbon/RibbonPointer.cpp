/*
 * Turns pointer events on scene elements into shown and hidden look elements and, for clicks, into
 * the host's events. move shows the hover look of the target and clears the other groups of looks
 * through the hideGroups bitmask. press and release set pressed looks and start or end the
 * title-bar drag, whose state (m_dragging, the press position and the window position at press)
 * press sets, move reads and release clears. click raises the host's events after updating looks
 * and the model, and Tab_Click selects a tab by id.
 */
#include "ribbon/RibbonPointer.h"

#include "ribbon/ElementScene.h"
#include "ribbon/HostWindow.h"
#include "ribbon/RibbonLayout.h"
#include "ribbon/RibbonModel.h"

namespace ribbon {

RibbonPointer::RibbonPointer(RibbonModel& model, ElementScene& scene, RibbonLayout& layout, PointerHost& host)
    : m_model(model)
    , m_scene(scene)
    , m_layout(layout)
    , m_host(host)
{
}

void RibbonPointer::setTabHover(int i, bool shown)
{
    // A tab's look is three elements, left, centre and right, shown or hidden together; the other
    // setters work the same way.
    for (El name : {El::Tab_left_over, El::Tab_center_over, El::Tab_right_over})
        m_scene.setVisible(name, i, shown);
}

void RibbonPointer::setTabSelected(int i, bool shown)
{
    for (El name : {El::Tab_left, El::Tab_center, El::Tab_right})
        m_scene.setVisible(name, i, shown);
}

void RibbonPointer::setCategoryHover(int i, bool shown)
{
    for (El name : {El::Cat_Left_on, El::Cat_Center_on, El::Cat_Right_on})
        m_scene.setVisible(name, i, shown);
}

void RibbonPointer::setButtonHover(int i, bool shown)
{
    for (El name : {El::Button_left, El::Button_center, El::Button_right})
        m_scene.setVisible(name, i, shown);
}

void RibbonPointer::setButtonPressed(int i, bool shown)
{
    // A button that is on keeps its pressed look when the pointer lets go.
    const bool on = m_model.checkedState(m_scene.at(El::ButMouse, i).tag).value_or(false);
    for (El name : {El::Button_left_over, El::Button_center_over, El::Button_right_over})
        m_scene.setVisible(name, i, shown || on);
}

void RibbonPointer::hideLauncherPointerLooks()
{
    // Only launchers that are shown lose their over look.
    for (int c = 0, last = m_scene.upperBound(El::CatMouse); c <= last; ++c) {
        if (m_scene.isVisible(El::Cat_Dlg, c))
            m_scene.hide(El::Cat_Dlg_over, c);
    }
}

// Each set bit clears one group of looks at every index. Callers pass AllGroups minus the group
// they handle, so AllGroups & ~TabHover, which is 126, clears all but the tab hover looks.
void RibbonPointer::hideGroups(int groups)
{
    if (groups & TabHover) {
        for (int i = 0, last = m_scene.upperBound(El::TabMouse); i <= last; ++i)
            setTabHover(i, false);
    }
    if (groups & CategoryHover) {
        for (int i = 0, last = m_scene.upperBound(El::CatMouse); i <= last; ++i) {
            setCategoryHover(i, false);
            if (m_scene.isVisible(El::Cat_Dlg, i)) {
                m_scene.hide(El::Cat_Dlg_on, i);
                m_scene.hide(El::Cat_Dlg_over, i);
            }
        }
    }
    if (groups & ButtonHover) {
        for (int i = 0, last = m_scene.upperBound(El::ButMouse); i <= last; ++i)
            setButtonHover(i, false);
    }
    if (groups & QuickAccessHover) {
        for (int i = 0, last = m_scene.upperBound(El::TBMouse); i <= last; ++i)
            m_scene.hide(El::RibbonTop_over, i);
    }
    if (groups & CollapseHover)
        m_scene.hide(El::RibbonTopCustom_over);
    if (groups & WindowButtonHover) {
        m_scene.hide(El::Minon);
        m_scene.hide(El::Maxon);
        m_scene.hide(El::Endon);
    }
    if (groups & ApplicationButtonLooks) {
        m_scene.hide(El::ButtonRibbonover);
        m_scene.hide(El::ButtonRibbonon);
    }
}

void RibbonPointer::move(ElementRef target, QPointF global)
{
    switch (target.name) {
    case El::Barra2:
    case El::BarraLeft:
    case El::BarraRight:
    // Plain bar areas clear every look.
    case El::RibbonTopRight: hideGroups(AllGroups); break;
    case El::Barra: moveOverTitleBar(global); break;
    case El::TabMouse: moveOverTab(target.index); break;
    case El::CatMouse: moveOverCategory(target.index); break;
    case El::Cat_Dlg_on:
        // Over the launcher, only its over look is shown and button hovers cleared; the category's
        // hover frame stays.
        m_scene.show(El::Cat_Dlg_over, target.index);
        hideGroups(ButtonHover);
        break;
    case El::ButMouse: moveOverButton(target.index); break;
    case El::TBMouse: moveOverQuickAccess(target.index); break;
    case El::RibbonTopCustom:
        m_scene.show(El::RibbonTopCustom_over);
        hideGroups(AllGroups & ~CollapseHover);
        break;
    case El::ButtonRibbon:
        m_scene.show(El::ButtonRibbonover);
        // Going back to the hover look also drops a pressed look left from a press.
        m_scene.hide(El::ButtonRibbonon);
        hideGroups(AllGroups & ~ApplicationButtonLooks);
        break;
    case El::Minoff: moveOverWindowButton(El::Minon); break;
    case El::Maxoff: moveOverWindowButton(El::Maxon); break;
    case El::Endoff: moveOverWindowButton(El::Endon); break;
    default: break;
    }
}

void RibbonPointer::moveOverTab(int i)
{
    for (int t = 0, last = m_scene.upperBound(El::TabMouse); t <= last; ++t) {
        if (t != i)
            setTabHover(t, false);
    }
    // The selected tab shows no hover look.
    if (!m_scene.isVisible(El::Tab_center, i))
        setTabHover(i, true);
    hideGroups(AllGroups & ~TabHover);
}

void RibbonPointer::moveOverCategory(int i)
{
    for (int c = 0, last = m_scene.upperBound(El::CatMouse); c <= last; ++c) {
        if (c == i)
            continue;
        setCategoryHover(c, false);
        if (m_scene.isVisible(El::Cat_Dlg, c)) {
            m_scene.hide(El::Cat_Dlg_on, c);
            m_scene.hide(El::Cat_Dlg_over, c);
        }
    }
    // The category's centre look being shown means its hover is already up, so repeated moves do
    // not redo it. The launcher's look is shown together with the frame.
    if (!m_scene.isVisible(El::Cat_Center_on, i)) {
        setCategoryHover(i, true);
        if (m_scene.isVisible(El::Cat_Dlg, i))
            m_scene.show(El::Cat_Dlg_on, i);
    }
    // Clears every launcher's over look, this category's included, because the pointer is on the
    // frame and not on the launcher.
    hideLauncherPointerLooks();
    hideGroups(AllGroups & ~CategoryHover);
}

void RibbonPointer::moveOverButton(int i)
{
    for (int b = 0, last = m_scene.upperBound(El::ButMouse); b <= last; ++b) {
        if (b == i)
            continue;
        setButtonHover(b, false);
        // The glyph's on look is touched only where its off look is shown.
        if (m_scene.isVisible(El::Glip_off, b))
            m_scene.hide(El::Glip_on, b);
    }
    // Button_left belongs to the hover look, so its being shown means this button is already
    // hovered.
    if (!m_scene.isVisible(El::Button_left, i)) {
        setButtonHover(i, true);
        if (m_scene.isVisible(El::Glip_off, i))
            m_scene.show(El::Glip_on, i);
    }
    hideLauncherPointerLooks();
    // The category's hover frame stays: the button lies inside it.
    hideGroups(AllGroups & ~ButtonHover & ~CategoryHover);
}

void RibbonPointer::moveOverQuickAccess(int i)
{
    // All quick-access hovers are cleared before index i is shown, so exactly one stays up.
    hideGroups(QuickAccessHover);
    m_scene.show(El::RibbonTop_over, i);
    hideGroups(AllGroups & ~QuickAccessHover);
}

void RibbonPointer::moveOverWindowButton(El hover)
{
    for (El name : {El::Minon, El::Maxon, El::Endon})
        m_scene.setVisible(name, 0, name == hover);
    hideGroups(AllGroups & ~WindowButtonHover);
}

void RibbonPointer::moveOverTitleBar(QPointF global)
{
    HostWindow& window = m_host.hostWindow();
    // A maximised or minimised window stays where it is.
    if (m_dragging && window.canMoveItself() && window.state() == HostWindow::State::Normal) {
        // The offset since the press is added to the window's position at press, not stepped from
        // the last move. A press at (500, 10) with the window at (100, 50) and the pointer now at
        // (530, 25) moves it to (130, 65).
        const QPointF moved = global - m_pressGlobal;
        window.move(m_hostAtPress + moved.toPoint());
    }
    hideGroups(AllGroups);
}

void RibbonPointer::press(ElementRef target, QPointF global)
{
    switch (target.name) {
    case El::ButMouse: setButtonPressed(target.index, true); break;
    case El::ButtonRibbon:
        m_scene.hide(El::ButtonRibbonover);
        m_scene.show(El::ButtonRibbonon);
        break;
    case El::Barra: {
        m_dragging = true;
        // Measured on the screen rather than in the ribbon: the ribbon moves with the window, and the window
        // system may report a pointer position before it has placed the window where it was last sent.
        m_pressGlobal = global;
        HostWindow& window = m_host.hostWindow();
        m_hostAtPress = window.position();
        // A window that cannot move itself is handed to the window system's move once, at the
        // press. moveOverTitleBar then only clears looks, because its move needs canMoveItself.
        if (!window.canMoveItself() && window.state() == HostWindow::State::Normal)
            window.startSystemMove();
        break;
    }
    default: break;
    }
}

void RibbonPointer::release(ElementRef target)
{
    switch (target.name) {
    case El::ButMouse: setButtonPressed(target.index, false); break;
    case El::ButtonRibbon:
        m_scene.show(El::ButtonRibbonover);
        m_scene.hide(El::ButtonRibbonon);
        break;
    // Ends the drag, so later moves over the title bar no longer move the window.
    case El::Barra: m_dragging = false; break;
    default: break;
    }
}

void RibbonPointer::click(ElementRef target)
{
    const int i = target.index;
    switch (target.name) {
    case El::TabMouse: tabClick(i); break;
    case El::CatMouse:
        // Only the clicked category keeps its hover frame.
        for (int c = 0, last = m_scene.upperBound(El::CatMouse); c <= last; ++c)
            setCategoryHover(c, false);
        setCategoryHover(i, true);
        break;
    case El::Cat_Dlg_over: {
        const Element& caption = m_scene.at(El::Cat_Caption, i);
        // The launcher's event carries the category caption element's tag and text.
        const QString id = caption.tag;
        const QString text = caption.text;
        m_host.raiseCatClick(id, text);
        break;
    }
    case El::ButMouse: {
        const QString id = m_scene.at(El::ButMouse, i).tag;
        const QString caption = m_scene.at(El::Button_Caption, i).text;
        m_host.raiseButtonClick(id, caption);
        break;
    }
    case El::TBMouse: {
        // The index is checked against the table's capacity before the slot is read.
        if (i < 0 || i >= RibbonModel::TopButtonCapacity)
            break;
        // A copy, so the values raised are those of the click even if the host's handler changes
        // the table.
        const TopButtonSlot slot = m_model.topButtons[i];
        m_host.raiseMenuClick(slot.id, slot.caption);
        break;
    }
    case El::ButtonRibbon: m_host.raiseMainMenuClick(); break;
    case El::RibbonTopCustom_over: m_host.toggleCollapse(); break;
    case El::Maxon: maximizeOrRestore(); break;
    case El::Minon:
        m_host.hostWindow().setState(HostWindow::State::Minimized);
        // The minimise look is hidden after the state change, so it is not left showing.
        m_scene.hide(El::Minon);
        break;
    case El::Endon:
        m_scene.hide(El::Endon);
        m_host.hostWindow().close();
        break;
    default: break;
    }
}

void RibbonPointer::doubleClick(ElementRef target)
{
    if (target.name == El::Barra)
        maximizeOrRestore();
}

void RibbonPointer::maximizeOrRestore()
{
    HostWindow& window = m_host.hostWindow();
    // Any state other than Maximized, a minimised one included, goes to Maximized.
    window.setState(window.state() == HostWindow::State::Maximized ? HostWindow::State::Normal
                                                                   : HostWindow::State::Maximized);
    m_scene.hide(El::Maxon);
    // The layout is run again for the new window size.
    m_host.runResizeLayout();
}

void RibbonPointer::tabClick(int i)
{
    if (i < 0 || i >= RibbonModel::TabCapacity)
        return;
    // Every tab loses its hover and selected looks and gets the normal caption colour, black until
    // a theme sets one; then the clicked tab alone gets the selected colour and look.
    for (int t = 0, last = m_scene.upperBound(El::TabMouse); t <= last; ++t) {
        setTabHover(t, false);
        setTabSelected(t, false);
        if (Element* caption = m_scene.find(El::Tab_caption, t))
            caption->color = LabelColor::of(colorOrBlack(m_model.TabForeColor));
    }
    if (Element* caption = m_scene.find(El::Tab_caption, i))
        caption->color = LabelColor::of(colorOrBlack(m_model.TabSelForeColor));
    setTabSelected(i, true);
    const TabSlot tab = m_model.tabs[i];
    // CurrentTab is set before DrawCategories, so the categories drawn are the new tab's; the
    // host's event comes last.
    m_model.CurrentTab = tab.id;
    m_layout.DrawCategories();
    m_host.raiseTabClick(tab.id, tab.caption);
}

void RibbonPointer::Tab_Click(const QString& id)
{
    const QString wanted = id.toUpper();
    // Ids match without regard to case, and only indexes that have both a tab element and a model
    // slot in use are searched. The first match is clicked; no match does nothing.
    const int last = std::min(m_scene.upperBound(El::TabMouse), m_model.TabCount - 1);
    for (int k = 0; k <= last; ++k) {
        if (m_model.tabs[k].id.toUpper() == wanted) {
            tabClick(k);
            return;
        }
    }
}

} // namespace ribbon
