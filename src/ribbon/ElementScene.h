#pragma once

#include "ribbon/Element.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace ribbon {

class TextMeasurer;

// The ribbon's elements and their stacking. Each name is an array whose element 0 is the layout's template;
// further elements are copies of the template that start hidden. Nothing here paints.
class ElementScene
{
public:
    explicit ElementScene(const TextMeasurer& measurer);
    ElementScene(const ElementScene&) = delete;
    ElementScene& operator=(const ElementScene&) = delete;

    // Adds element 0 of `name` in front of everything placed so far.
    Element& addTemplate(El name, ElementKind kind);

    bool exists(El name, int index) const;
    Element* find(El name, int index);
    const Element* find(El name, int index) const;
    // The element; a missing one answers with a detached stand-in, so a stray write lands nowhere.
    Element& at(El name, int index = 0);
    const Element& at(El name, int index = 0) const;
    // Highest index present; -1 when the array is empty.
    int upperBound(El name) const;

    // Copies the template to `index`, hidden, in front of everything. False when it exists or has no template.
    bool create(El name, int index);
    // Removes element `index` (at least 1). False when there is none.
    bool destroy(El name, int index);

    void bringToFront(El name, int index);
    void setVisible(El name, int index, bool visible);
    void show(El name, int index = 0) { setVisible(name, index, true); }
    void hide(El name, int index = 0) { setVisible(name, index, false); }
    bool isVisible(El name, int index = 0) const;

    // A picture element takes the picture's own size (15 twips to the pixel) unless it stretches;
    // an empty picture leaves the size as it is.
    void setPicture(El name, int index, const QImage& picture);
    // A label sizes itself to its text as shown.
    void setText(El name, int index, const QString& text);

    // Back to front.
    const std::vector<Element*>& stack() const { return m_stack; }
    // The front-most shown element under the point, disabled ones included (they swallow the pointer).
    const Element* topmostAt(QPointF twips) const;

private:
    void sizeLabel(Element& element) const;

    const TextMeasurer& m_measurer;
    std::array<std::map<int, std::unique_ptr<Element>>, ElementNameCount> m_arrays;
    std::vector<Element*> m_stack;
    Element m_standIn;
};

} // namespace ribbon
