/*
 * Draws a scene's elements with QPainter on pixels rounded from their twip edges. The scene gives
 * the back-to-front order, and the palette passed in settles the colour of labels that follow the
 * window text.
 */
#include "ribbon/ElementPainter.h"

#include "platform/base/Twips.h"
#include "ribbon/ElementScene.h"
#include "ribbon/TextMeasurer.h"

#include <QPainter>
#include <QPalette>

namespace ribbon {

QRect pixelRect(const Element& element)
{
    const int x1 = base::twipsToPixels(element.left);
    const int y1 = base::twipsToPixels(element.top);
    const int x2 = base::twipsToPixels(element.left + element.width);
    const int y2 = base::twipsToPixels(element.top + element.height);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

namespace {

void paintLabel(QPainter& painter, const Element& element, const QPalette& palette)
{
    if (element.text.isEmpty())
        return;
    QString text = element.text;
    // CR-LF line ends become plain LF before drawing.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    painter.setFont(ribbonFont(element.role));
    painter.setPen(element.color.windowText ? palette.color(QPalette::WindowText) : element.color.rgb);
    const int align = element.role == TextRole::Button ? Qt::AlignHCenter : Qt::AlignLeft;
    // TextShowMnemonic underlines the character after "&" instead of drawing the ampersand; button
    // captions are centred across their width.
    painter.drawText(pixelRect(element), align | Qt::AlignTop | Qt::TextShowMnemonic, text);
}

} // namespace

void paintElements(QPainter& painter, const ElementScene& scene, const QPalette& palette)
{
    for (const Element* element : scene.stack()) {
        if (!element->visible)
            continue;
        switch (element->kind) {
        case ElementKind::Picture:
            // drawImage scales the picture to the rectangle; an element that does not stretch was
            // given its picture's own size, so it is drawn at that size.
            if (!element->picture.isNull())
                painter.drawImage(pixelRect(*element), element->picture);
            break;
        case ElementKind::Label: paintLabel(painter, *element, palette); break;
        case ElementKind::HitArea: break;
        }
    }
}

} // namespace ribbon
