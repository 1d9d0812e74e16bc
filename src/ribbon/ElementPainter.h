#pragma once

#include <QRect>

class QPainter;
class QPalette;

namespace ribbon {

class ElementScene;
struct Element;

// The pixels an element covers: its edges rounded once from twips, so touching pieces stay touching.
QRect pixelRect(const Element& element);

// Paints the shown elements back to front: pictures (stretched where the element stretches), labels in their
// fonts and colours; hit areas paint nothing.
void paintElements(QPainter& painter, const ElementScene& scene, const QPalette& palette);

} // namespace ribbon
