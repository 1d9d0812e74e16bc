#include "platform/rtf/HtmlFontSizes.h"

#include "platform/rtf/HtmlTags.h"

#include <QList>

#include <optional>

namespace rtf {

namespace {

// Elements that hold nothing and so have no end tag.
bool isVoid(const HtmlTag& tag)
{
    for (const char16_t* name : {u"area", u"base", u"br", u"col", u"embed", u"hr", u"img", u"input", u"link", u"meta",
                                 u"param", u"source", u"track", u"wbr"})
        if (tag.is(name))
            return true;
    return false;
}

// Elements that another of their kind ends where their own end tag is left out.
bool endsItsKind(const HtmlTag& tag)
{
    for (const char16_t* name : {u"p", u"li", u"dt", u"dd", u"option", u"tr", u"td", u"th"})
        if (tag.is(name))
            return true;
    return false;
}

// A length of a font size: its number where it is in view, and the size it gives in points.
struct Length
{
    qsizetype from;
    qsizetype to;
    qreal points;
};

// The length that the declared value `value` (at `at` in the page) gives, of text whose size around it is `around`.
std::optional<Length> lengthOf(QStringView value, qsizetype at, qreal around)
{
    qsizetype from = 0;
    while (from < value.size() && isHtmlBlank(value[from]))
        ++from;
    qsizetype end = from;
    while (end < value.size() && (value[end].isDigit() || value[end] == u'.'))
        ++end;
    bool ok = false;
    const qreal number = value.sliced(from, end - from).toDouble(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    qsizetype unit = end;
    while (unit < value.size() && (value[unit].isLetter() || value[unit] == u'%'))
        ++unit;
    const QStringView name = value.sliced(end, unit - end);
    qreal points = 0;
    if (name.compare(u"px", Qt::CaseInsensitive) == 0)
        points = number * 0.75;
    else if (name.compare(u"pt", Qt::CaseInsensitive) == 0)
        points = number;
    else if (name.compare(u"em", Qt::CaseInsensitive) == 0)
        points = number * around;
    else if (name == u"%")
        points = number * around / 100;
    else
        return std::nullopt;
    return Length{at + from, at + unit, points};
}

// The font sizes a style declares, in their order, of text whose size around it is `around`. Each is one of the
// size around the element, not of the one declared before it.
QList<Length> fontSizesOf(const HtmlAttribute& style, qsizetype at, qreal around)
{
    QList<Length> sizes;
    const QStringView css = style.value;
    qsizetype start = 0;
    QChar quote;
    int parentheses = 0;
    for (qsizetype i = 0; i <= css.size(); ++i) {
        const QChar c = i < css.size() ? css[i] : QChar(u';');
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++parentheses;
        } else if (c == u')') {
            parentheses = std::max(0, parentheses - 1);
        } else if (c == u';' && parentheses == 0) {
            const QStringView declaration = css.sliced(start, i - start);
            const qsizetype colon = declaration.indexOf(u':');
            if (colon > 0 && declaration.first(colon).trimmed().compare(u"font-size", Qt::CaseInsensitive) == 0)
                if (const std::optional<Length> length =
                        lengthOf(declaration.sliced(colon + 1), at + start + colon + 1, around))
                    sizes.append(*length);
            start = i + 1;
        }
    }
    return sizes;
}

} // namespace

QString withFontSizesInPoints(const QString& html, qreal bodyPoints)
{
    struct Open
    {
        QStringView name;
        qreal points;
    };
    QList<Open> open;
    QString out;
    qsizetype copied = 0;
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        if (tag.closing) {
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                if (open.at(i).name.compare(tag.name, Qt::CaseInsensitive) == 0) {
                    open.resize(i);
                    break;
                }
            }
            continue;
        }
        if (endsItsKind(tag) && !open.isEmpty() && open.last().name.compare(tag.name, Qt::CaseInsensitive) == 0)
            open.removeLast();
        qreal points = open.isEmpty() ? bodyPoints : open.last().points;
        if (const HtmlAttribute* style = tag.attribute(u"style")) {
            const qreal around = points;
            for (const Length& size : fontSizesOf(*style, style->value.data() - html.constData(), around)) {
                if (out.isEmpty())
                    out.reserve(html.size() + 64);
                out.append(QStringView(html).sliced(copied, size.from - copied));
                out.append(QString::number(size.points, 'g', 6) + QLatin1String("pt"));
                copied = size.to;
                points = size.points;
            }
        }
        if (!isVoid(tag) && !tag.selfClosing)
            open.append({tag.name, points});
    }
    if (copied == 0)
        return html;
    out.append(QStringView(html).sliced(copied));
    return out;
}

} // namespace rtf
