#include "platform/rtf/HtmlFontSizes.h"

#include "platform/rtf/CssDeclarations.h"
#include "platform/rtf/HtmlTags.h"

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

// The size a browser gives an element of its kind, of the text around it: headings, small and big print.
std::optional<qreal> kindPoints(const HtmlTag& tag, qreal around)
{
    static const std::pair<const char16_t*, qreal> ems[] = {{u"h1", 2.0},        {u"h2", 1.5},  {u"h3", 1.17},
                                                            {u"h4", 1.0},        {u"h5", 0.83}, {u"h6", 0.67},
                                                            {u"small", 1 / 1.2}, {u"big", 1.2}};
    for (const auto& [name, em] : ems)
        if (tag.is(name))
            return em * around;
    return std::nullopt;
}

QString pointsText(qreal points)
{
    return QString::number(points, 'g', 6) + QLatin1String("pt");
}

} // namespace

void PageTextSizes::close(qsizetype from)
{
    for (qsizetype i = from; i < m_open.size(); ++i)
        --m_openOf[m_open.at(i).name];
    m_open.resize(from);
}

std::optional<PageTextSizes::Element> PageTextSizes::take(const HtmlTag& tag)
{
    const QString name = tag.name.toString().toLower();
    if (tag.closing) {
        if (m_openOf.value(name) > 0) {
            qsizetype i = m_open.size() - 1;
            while (m_open.at(i).name != name)
                --i;
            close(i);
        }
        return std::nullopt;
    }
    if (endsItsKind(tag) && !m_open.isEmpty() && m_open.last().name == name)
        close(m_open.size() - 1);
    const bool root = tag.is(u"html");
    Element element;
    element.of.around = m_open.isEmpty() || root ? BrowserTextPoints : m_open.last().points;
    element.of.root = root ? BrowserTextPoints : m_root;
    element.fromKind = kindPoints(tag, element.of.around);
    if (const HtmlAttribute* style = tag.attribute(u"style")) {
        // The size a browser takes is the last one marked important, else the last one; each is of the size
        // around the element, not of one declared before it.
        bool important = false;
        bool afterIt = false;
        for (const CssDeclaration& declaration : cssDeclarationsOf(style->value, &element.styleEndsOpen)) {
            const bool shortForm = isCssProperty(declaration, u"font");
            if (!shortForm && !isCssProperty(declaration, u"font-size"))
                continue;
            element.sizeDeclared = true;
            afterIt = true;
            const qsizetype at = style->valueFrom + declaration.valueFrom;
            Written written;
            if (shortForm) {
                const std::optional<ShortFormSize> size = shortFormSizeOf(declaration.value, element.of);
                if (!size)
                    continue;
                written = {at + size->from, at + size->to, size->points};
            } else {
                const std::optional<qreal> points = fontPointsOf(declaration.value, element.of);
                if (!points)
                    continue;
                written = {at, at + declaration.value.size(), *points};
            }
            element.written.append(written);
            if (declaration.important || !important) {
                important = important || declaration.important;
                element.fromStyle = written.points;
                // Qt's reader may not read a short form that a browser does, nor knows which one is important.
                afterIt = shortForm;
            }
        }
        element.lastWritten = element.fromStyle && !afterIt;
    }
    element.points = element.fromStyle.value_or(element.fromKind.value_or(element.of.around));
    if (root)
        m_root = element.points;
    if (!isVoid(tag) && !tag.selfClosing) {
        m_open.append({name, element.points});
        ++m_openOf[name];
    }
    return element;
}

QString withFontSizesInPoints(const QString& html)
{
    QString out;
    qsizetype copied = 0;
    const auto replace = [&](qsizetype from, qsizetype to, const QString& with) {
        if (out.isEmpty())
            out.reserve(html.size() + 64);
        out.append(QStringView(html).sliced(copied, from - copied));
        out.append(with);
        copied = to;
    };
    PageTextSizes sizes;
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        const std::optional<PageTextSizes::Element> element = sizes.take(tag);
        if (!element)
            continue;
        for (const PageTextSizes::Written& written : element->written)
            replace(written.from, written.to, pointsText(written.points));
        // A size the style does not give last, and one the element's kind gives, go after all the style says. Qt's
        // reader makes a heading larger than the editor's text, which a body keeps no record of.
        std::optional<qreal> after;
        if (element->fromStyle && !element->lastWritten)
            after = element->fromStyle;
        else if (!element->fromStyle && element->fromKind)
            after = element->fromKind;
        if (!after)
            continue;
        const QString size = QLatin1String("font-size:") + pointsText(*after);
        const HtmlAttribute* style = tag.attribute(u"style");
        if (style && !style->value.trimmed().isEmpty()) {
            if (!element->styleEndsOpen)
                replace(style->valueTo, style->valueTo, QLatin1Char(';') + size);
        } else if (style) {
            // Qt's reader reads a style without a value as "1", or passes over an empty one.
            replace(style->from, style->to, QLatin1String(" style=\"") + size + QLatin1Char('"'));
        } else if (tag.takesAttributes) {
            replace(tag.nameEnd, tag.nameEnd, QLatin1String(" style=\"") + size + QLatin1Char('"'));
        }
    }
    if (copied == 0)
        return html;
    out.append(QStringView(html).sliced(copied));
    return out;
}

} // namespace rtf
