#include "ribbon/TextMeasurer.h"

#include "platform/base/Twips.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace ribbon {

namespace {

// The height of a line as the painter lays it out: characters the font lacks (Chinese, in Verdana) come from
// another font, whose taller line moves the baseline down and what hangs below it (an underscore) with it.
double laidOutLineHeight(const QString& line, const QFont& font)
{
    QTextLayout layout(line, font);
    layout.beginLayout();
    const QTextLine laid = layout.createLine();
    layout.endLayout();
    return laid.isValid() ? laid.height() : 0;
}

} // namespace

QSizeF FontTextMeasurer::measure(const QStringList& lines, TextRole role) const
{
    const QFont font = ribbonFont(role);
    const QFontMetricsF metrics(font);
    double widest = 0;
    double lineHeight = metrics.height();
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        lineHeight = std::max(lineHeight, laidOutLineHeight(line, font));
    }
    const auto count = std::max<qsizetype>(1, lines.size());
    return QSizeF(std::ceil(widest) * base::TwipsPerPixel, std::ceil(lineHeight) * count * base::TwipsPerPixel);
}

QFont ribbonFont(TextRole role)
{
    QFont font;
    // Verdana where installed; DejaVu Sans shares its wide, open shapes.
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    // Pixel sizes keep the 96 dpi look whatever the screen reports: 9.75 pt is 13 px, 9 pt is 12 px.
    font.setPixelSize(role == TextRole::Button ? 12 : 13);
    font.setWeight(QFont::Normal);
    return font;
}

QString shownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            ++i;
            if (i >= text.size())
                break;
        }
        shown += text.at(i);
    }
    return shown;
}

QStringList labelLines(const QString& text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = unified.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = shownText(line);
    return lines;
}

QString joinLines(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String(" "));
}

} // namespace ribbon
