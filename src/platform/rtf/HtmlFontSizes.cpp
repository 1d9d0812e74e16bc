#include "platform/rtf/HtmlFontSizes.h"

#include "platform/rtf/HtmlTags.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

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

// The size a browser gives a heading of its own, in em of the text around it.
std::optional<qreal> headingEm(const HtmlTag& tag)
{
    static const std::pair<const char16_t*, qreal> headings[] = {{u"h1", 2.0}, {u"h2", 1.5},  {u"h3", 1.17},
                                                                 {u"h4", 1.0}, {u"h5", 0.83}, {u"h6", 0.67}};
    for (const auto& [name, em] : headings)
        if (tag.is(name))
            return em;
    return std::nullopt;
}

} // namespace

QString withFontSizesInPoints(const QString& html)
{
    struct Open
    {
        QString name; // in lower case
        qreal points;
    };
    QList<Open> open;
    // How many of each name are open: an end tag that matches none is passed over without a look at them all.
    QHash<QString, int> openOf;
    const auto close = [&open, &openOf](qsizetype from) {
        for (qsizetype i = from; i < open.size(); ++i)
            --openOf[open.at(i).name];
        open.resize(from);
    };
    QString out;
    qsizetype copied = 0;
    const auto replace = [&](qsizetype from, qsizetype to, const QString& with) {
        if (out.isEmpty())
            out.reserve(html.size() + 64);
        out.append(QStringView(html).sliced(copied, from - copied));
        out.append(with);
        copied = to;
    };
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        const QString name = tag.name.toString().toLower();
        if (tag.closing) {
            if (openOf.value(name) > 0) {
                qsizetype i = open.size() - 1;
                while (open.at(i).name != name)
                    --i;
                close(i);
            }
            continue;
        }
        if (endsItsKind(tag) && !open.isEmpty() && open.last().name == name)
            close(open.size() - 1);
        const qreal around = open.isEmpty() ? BrowserTextPoints : open.last().points;
        qreal points = around;
        bool sized = false;
        const HtmlAttribute* style = tag.attribute(u"style");
        if (style) {
            for (const Length& size : fontSizesOf(*style, style->value.data() - html.constData(), around)) {
                replace(size.from, size.to, QString::number(size.points, 'g', 6) + QLatin1String("pt"));
                points = size.points;
                sized = true;
            }
        }
        // Qt's reader makes a heading larger than the editor's text, which a body keeps no record of. A size given
        // in a way Qt reads for itself, such as a keyword or the short form, is the heading's own as well.
        static const QRegularExpression anySize(QStringLiteral("font(-size)?\\s*:"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (const std::optional<qreal> em = headingEm(tag);
            em && !sized && !(style && style->value.contains(anySize))) {
            points = *em * around;
            const QString size = QLatin1String("font-size:") + QString::number(points, 'g', 6) + QLatin1String("pt");
            if (style) {
                const qsizetype end = style->value.data() - html.constData() + style->value.size();
                replace(end, end, QLatin1Char(';') + size);
            } else {
                replace(tag.nameEnd, tag.nameEnd, QLatin1String(" style=\"") + size + QLatin1Char('"'));
            }
        }
        if (!isVoid(tag) && !tag.selfClosing) {
            open.append({name, points});
            ++openOf[name];
        }
    }
    if (copied == 0)
        return html;
    out.append(QStringView(html).sliced(copied));
    return out;
}

} // namespace rtf
