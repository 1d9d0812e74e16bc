#include "app/FormUnits.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace app {

namespace {

// Chinese text is drawn with a fallback font whose lines are taller than the label's own font says: the height
// of the line as the label lays it out, fallback fonts included.
int lineHeight(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return std::max(QFontMetrics(font).height(), qCeil(line.height()));
}

} // namespace

void fitLabelToWidth(QLabel* label, int width, int height)
{
    const QString text = label->text();
    QFont font = label->font();
    font.setPointSizeF(8);
    const auto tooLarge = [&] {
        return QFontMetrics(font).horizontalAdvance(text) > width || (height > 0 && lineHeight(font, text) > height);
    };
    while (tooLarge() && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->resize(width, lineHeight(font, text));
}

} // namespace app
