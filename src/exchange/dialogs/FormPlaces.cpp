#include "exchange/dialogs/FormPlaces.h"

#include <QFontMetrics>
#include <QLabel>

namespace exchange {

void fitLabelToWidth(QLabel* label, int width)
{
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > width && font.pointSizeF() > 6)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - 0.5));
    label->setFont(font);
    label->resize(width, label->height());
}

} // namespace exchange
