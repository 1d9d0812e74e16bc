#include "app/FormUnits.h"

#include <QFontMetrics>
#include <QLabel>

namespace app {

void fitLabelToWidth(QLabel* label, int width)
{
    QFont font = label->font();
    font.setPointSizeF(8);
    while (QFontMetrics(font).horizontalAdvance(label->text()) > width && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->resize(width, QFontMetrics(font).height());
}

} // namespace app
