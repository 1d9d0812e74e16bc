/*
 * Keeps the ribbon's elements by name and index, with index 0 of each name as the template that
 * copies are cloned from, and a separate stack of pointers that sets paint and hit order. The
 * per-name maps own the elements and the stack only points at them, so each call that adds or
 * removes an element updates both. A template must exist before create can copy it, and labels are
 * measured again whenever their text is set.
 */
#include "ribbon/ElementScene.h"

#include "platform/base/Twips.h"
#include "ribbon/TextMeasurer.h"

#include <algorithm>

namespace ribbon {

namespace {

int slotOf(El name)
{
    return static_cast<int>(name);
}

} // namespace

ElementScene::ElementScene(const TextMeasurer& measurer)
    : m_measurer(measurer)
{
}

Element& ElementScene::addTemplate(El name, ElementKind kind)
{
    auto& array = m_arrays[slotOf(name)];
    auto element = std::make_unique<Element>();
    element->name = name;
    element->kind = kind;
    Element* raw = element.get();
    // The old template leaves the stack before the assignment below destroys it, so no dangling
    // pointer stays behind; the new one goes on top.
    if (auto old = array.find(0); old != array.end())
        std::erase(m_stack, old->second.get());
    array[0] = std::move(element);
    m_stack.push_back(raw);
    return *raw;
}

bool ElementScene::exists(El name, int index) const
{
    return find(name, index) != nullptr;
}

Element* ElementScene::find(El name, int index)
{
    auto& array = m_arrays[slotOf(name)];
    const auto it = array.find(index);
    return it == array.end() ? nullptr : it->second.get();
}

const Element* ElementScene::find(El name, int index) const
{
    const auto& array = m_arrays[slotOf(name)];
    const auto it = array.find(index);
    return it == array.end() ? nullptr : it->second.get();
}

Element& ElementScene::at(El name, int index)
{
    if (Element* element = find(name, index))
        return *element;
    // A miss hands out a blank element that is reset on every miss, so writes through it change
    // nothing in the scene.
    m_standIn = Element{};
    return m_standIn;
}

const Element& ElementScene::at(El name, int index) const
{
    if (const Element* element = find(name, index))
        return *element;
    return m_standIn;
}

int ElementScene::upperBound(El name) const
{
    const auto& array = m_arrays[slotOf(name)];
    // The map is ordered, so its last key is the highest index: with the template and copies 1 and
    // 3 this gives 3; -1 when the name has no element.
    return array.empty() ? -1 : array.rbegin()->first;
}

bool ElementScene::create(El name, int index)
{
    auto& array = m_arrays[slotOf(name)];
    const auto templ = array.find(0);
    // Index 0 is the template and is never made or destroyed here; a copy takes everything from
    // it, size and text included, but starts hidden.
    if (index < 1 || templ == array.end() || array.contains(index))
        return false;
    auto element = std::make_unique<Element>(*templ->second);
    element->index = index;
    element->visible = false;
    m_stack.push_back(element.get());
    array[index] = std::move(element);
    return true;
}

bool ElementScene::destroy(El name, int index)
{
    auto& array = m_arrays[slotOf(name)];
    const auto it = array.find(index);
    if (index < 1 || it == array.end())
        return false;
    std::erase(m_stack, it->second.get());
    array.erase(it);
    return true;
}

void ElementScene::bringToFront(El name, int index)
{
    Element* element = find(name, index);
    if (!element)
        return;
    const auto it = std::find(m_stack.begin(), m_stack.end(), element);
    // Rotating moves the element to the end of the stack, painted last and found first, and keeps
    // the others in their order.
    std::rotate(it, it + 1, m_stack.end());
}

void ElementScene::setVisible(El name, int index, bool visible)
{
    if (Element* element = find(name, index))
        element->visible = visible;
}

bool ElementScene::isVisible(El name, int index) const
{
    const Element* element = find(name, index);
    return element && element->visible;
}

void ElementScene::setPicture(El name, int index, const QImage& picture)
{
    Element* element = find(name, index);
    if (!element)
        return;
    element->picture = picture;
    // A stretching element, or a null picture, keeps the size it has; otherwise the size becomes
    // the picture's, in twips.
    if (!element->stretch && !picture.isNull()) {
        element->width = picture.width() * base::TwipsPerPixel;
        element->height = picture.height() * base::TwipsPerPixel;
    }
}

void ElementScene::setText(El name, int index, const QString& text)
{
    Element* element = find(name, index);
    if (!element)
        return;
    element->text = text;
    sizeLabel(*element);
}

void ElementScene::sizeLabel(Element& element) const
{
    // Only labels are measured; pictures and hit areas keep their size.
    if (element.kind != ElementKind::Label)
        return;
    const QSizeF size = m_measurer.measure(labelLines(element.text), element.role);
    element.width = size.width();
    element.height = size.height();
}

const Element* ElementScene::topmostAt(QPointF twips) const
{
    // Walks from the front; hidden elements are passed over but visible hit areas count, so one
    // laid over a picture takes the pointer.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if ((*it)->visible && (*it)->contains(twips))
            return *it;
    }
    return nullptr;
}

const char* elementName(El name)
{
    static constexpr const char* names[] = {
        "Barra2",
        "BarraLeft",
        "BarraRight",
        "Minoff",
        "Minon",
        "Maxoff",
        "Maxon",
        "Endoff",
        "Endon",
        "ButtonRibbonoff",
        "ButtonRibbonover",
        "ButtonRibbonon",
        "RibbonTop",
        "RibbonTopRight",
        "RibbonTopCustom",
        "RibbonTopCustom_over",
        "RibbonTop_over",
        "Cat_Dlg",
        "Cat_Dlg_on",
        "Cat_Dlg_over",
        "Cat_Left_off",
        "Cat_Center_off",
        "Cat_Right_off",
        "Cat_Left_on",
        "Cat_Center_on",
        "Cat_Right_on",
        "Tab_left",
        "Tab_center",
        "Tab_right",
        "Tab_left_over",
        "Tab_center_over",
        "Tab_right_over",
        "Glip_off",
        "Glip_on",
        "Button_left_over",
        "Button_center_over",
        "Button_right_over",
        "Button_left",
        "Button_center",
        "Button_right",
        "ButtonRibbon",
        "Logo",
        "Barra",
        "Titulo",
        "Titulo2",
        "RibbonTopImage",
        "TBMouse",
        "Tab_caption",
        "TabMouse",
        "Cat_Caption",
        "CatMouse",
        "Button_Icon",
        "Button_Caption",
        "ButMouse",
    };
    static_assert(std::size(names) == ElementNameCount);
    const int slot = slotOf(name);
    // The names follow El's order, their count checked by the static_assert; any value outside the
    // table, such as El::Count, gives "?".
    return slot >= 0 && slot < ElementNameCount ? names[slot] : "?";
}

} // namespace ribbon
