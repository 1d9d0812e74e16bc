#include "platform/rtf/ListHtml.h"

#include "platform/rtf/ListStart.h"

#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

namespace rtf {

namespace {

// A list's start goes through Qt's reader in the one text of a list that the reader keeps, the prefix of its
// numbers: a private-use character, the start, another, and then the list's own prefix in hexadecimal.
constexpr char16_t StartMark = 0xE000;
constexpr char16_t PrefixMark = 0xE001;

bool isNumbered(QTextListFormat::Style style)
{
    return style <= QTextListFormat::ListDecimal && style >= QTextListFormat::ListUpperRoman;
}

// The lists of a document in the order of their first items.
QList<QTextList*> listsOf(const QTextDocument& document)
{
    QList<QTextList*> lists;
    QSet<const QTextList*> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (list && !seen.contains(list)) {
            seen.insert(list);
            lists.append(list);
        }
    }
    return lists;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

struct Attribute
{
    QStringView name;
    QStringView value;  // as written, without its quotes
    qsizetype from = 0; // the attribute in the text, with the blanks before it
    qsizetype to = 0;
};

// The attributes of a start tag whose name ends at `at`; `at` is left after the tag's '>'.
QList<Attribute> readAttributes(QStringView html, qsizetype& at, bool& selfClosing)
{
    QList<Attribute> attributes;
    selfClosing = false;
    const qsizetype end = html.size();
    while (at < end) {
        const qsizetype from = at;
        while (at < end && isBlank(html[at]))
            ++at;
        if (at >= end)
            break;
        if (html[at] == u'>') {
            ++at;
            break;
        }
        if (html[at] == u'/' || html[at] == u'=') {
            selfClosing = html[at] == u'/';
            ++at;
            continue;
        }
        Attribute attribute;
        attribute.from = from;
        const qsizetype name = at;
        while (at < end && !isBlank(html[at]) && html[at] != u'>' && html[at] != u'=' && html[at] != u'/')
            ++at;
        attribute.name = html.sliced(name, at - name);
        qsizetype next = at;
        while (next < end && isBlank(html[next]))
            ++next;
        if (next < end && html[next] == u'=') {
            ++next;
            while (next < end && isBlank(html[next]))
                ++next;
            if (next < end && (html[next] == u'"' || html[next] == u'\'')) {
                const qsizetype close = html.indexOf(html[next], next + 1);
                const qsizetype valueEnd = close < 0 ? end : close;
                attribute.value = html.sliced(next + 1, valueEnd - next - 1);
                at = close < 0 ? end : close + 1;
            } else {
                const qsizetype value = next;
                while (next < end && !isBlank(html[next]) && html[next] != u'>')
                    ++next;
                attribute.value = html.sliced(value, next - value);
                at = next;
            }
        }
        attribute.to = at;
        selfClosing = false;
        attributes.append(attribute);
    }
    return attributes;
}

const Attribute* find(const QList<Attribute>& attributes, QStringView name)
{
    for (const Attribute& attribute : attributes) {
        if (attribute.name.compare(name, Qt::CaseInsensitive) == 0)
            return &attribute;
    }
    return nullptr;
}

// The value of the last -qt-list-number-prefix declaration of a style attribute, as Qt's reader takes it.
QString prefixIn(QString css)
{
    css.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    QString prefix;
    qsizetype from = 0;
    while (from < css.size()) {
        qsizetype to = from;
        QChar quote;
        for (; to < css.size() && (!quote.isNull() || css[to] != u';'); ++to) {
            if (quote.isNull() && (css[to] == u'"' || css[to] == u'\''))
                quote = css[to];
            else if (css[to] == quote)
                quote = QChar();
        }
        const QStringView declaration = QStringView(css).sliced(from, to - from);
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0 &&
            declaration.first(colon).trimmed().compare(u"-qt-list-number-prefix", Qt::CaseInsensitive) == 0) {
            QStringView value = declaration.sliced(colon + 1).trimmed();
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
                value = value.sliced(1, value.size() - 2);
            prefix = value.toString();
        }
        from = to + 1;
    }
    return prefix;
}

QString startMark(int start, const QString& prefix)
{
    QString mark = QChar(StartMark) + QString::number(start) + QChar(PrefixMark);
    for (const QChar c : prefix)
        mark += QString::number(c.unicode(), 16).rightJustified(4, u'0');
    return mark;
}

// The list tag `html[at, end)` as Qt's reader is to see it, or a null text where it may see it as it is.
// `depth` counts the lists it stands in.
QString listTag(QStringView html, qsizetype at, qsizetype nameEnd, bool ordered, const QList<Attribute>& attributes,
                bool selfClosing, int depth, bool fromQt)
{
    const Attribute* style = find(attributes, u"style");
    QString mark;
    if (const Attribute* start = ordered ? find(attributes, u"start") : nullptr) {
        bool ok = false;
        const int number = std::clamp(start->value.trimmed().toInt(&ok), 0, 32767);
        if (ok && number != 1)
            mark = startMark(number, style ? prefixIn(style->value.toString()) : QString());
    }
    // Qt draws every level of bullets alike; its own HTML names the style of every list that is not a disc.
    const bool nestedBullets = !ordered && !fromQt && depth > 0 && !find(attributes, u"type") &&
                               !(style && style->value.contains(u"list-style", Qt::CaseInsensitive));
    if (mark.isEmpty() && !nestedBullets)
        return {};
    QString tag = html.sliced(at, nameEnd - at).toString();
    for (const Attribute& attribute : attributes) {
        if (&attribute != style || mark.isEmpty())
            tag += html.sliced(attribute.from, attribute.to - attribute.from);
    }
    if (nestedBullets)
        tag += depth == 1 ? QLatin1String(" type=\"circle\"") : QLatin1String(" type=\"square\"");
    if (!mark.isEmpty()) {
        QString css = style ? style->value.trimmed().toString().replace(u'"', QLatin1String("&quot;")) : QString();
        if (!css.isEmpty() && !css.endsWith(u';'))
            css += u';';
        tag += QLatin1String(" style=\"") + css + QLatin1String(" -qt-list-number-prefix: '") + mark +
               QLatin1String("';\"");
    }
    tag += selfClosing ? QLatin1String("/>") : QLatin1String(">");
    return tag;
}

// `html` with the start of each numbered list marked for Qt's reader; `marked` tells whether one was.
QString markListStarts(const QString& html, bool& marked)
{
    const QStringView text(html);
    const bool fromQt = html.contains(QLatin1String("<meta name=\"qrichtext\""));
    QString out;
    qsizetype copied = 0;
    int depth = 0;
    qsizetype at = 0;
    while ((at = html.indexOf(u'<', at)) >= 0) {
        if (text.sliced(at).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(QLatin1String("-->"), at + 4);
            at = close < 0 ? html.size() : close + 3;
            continue;
        }
        qsizetype next = at + 1;
        const bool closing = next < html.size() && html[next] == u'/';
        if (closing)
            ++next;
        const qsizetype name = next;
        while (next < html.size() && html[next].isLetterOrNumber())
            ++next;
        const QStringView tagName = text.sliced(name, next - name);
        if (tagName.isEmpty()) {
            at = next;
            continue;
        }
        const bool ordered = tagName.compare(u"ol", Qt::CaseInsensitive) == 0;
        const bool list = ordered || tagName.compare(u"ul", Qt::CaseInsensitive) == 0;
        if (closing) {
            if (list && depth > 0)
                --depth;
            at = next;
            continue;
        }
        const qsizetype nameEnd = next;
        bool selfClosing = false;
        const QList<Attribute> attributes = readAttributes(text, next, selfClosing);
        if (tagName.compare(u"script", Qt::CaseInsensitive) == 0 ||
            tagName.compare(u"style", Qt::CaseInsensitive) == 0) {
            const qsizetype close = html.indexOf(QLatin1String("</") + tagName, next, Qt::CaseInsensitive);
            at = close < 0 ? html.size() : close;
            continue;
        }
        if (list) {
            const QString tag = listTag(text, at, nameEnd, ordered, attributes, selfClosing, depth, fromQt);
            if (!tag.isNull()) {
                if (out.isEmpty())
                    out.reserve(html.size() + 256);
                out += text.sliced(copied, at - copied);
                out += tag;
                copied = next;
                marked = marked || tag.contains(QChar(StartMark));
            }
            if (!selfClosing)
                ++depth;
        }
        at = next;
    }
    if (copied == 0)
        return html;
    out += text.sliced(copied);
    return out;
}

// Each list whose prefix carries a start keeps the start, and its own prefix again.
void takeListStarts(QTextDocument& document)
{
    for (QTextList* list : listsOf(document)) {
        QTextListFormat format = list->format();
        const QString prefix = format.numberPrefix();
        const qsizetype mark = prefix.indexOf(QChar(PrefixMark));
        if (!prefix.startsWith(QChar(StartMark)) || mark < 0)
            continue;
        if (isNumbered(format.style()))
            setListStart(format, prefix.mid(1, mark - 1).toInt());
        QString own;
        for (qsizetype i = mark + 1; i + 4 <= prefix.size(); i += 4)
            own += QChar(char16_t(prefix.mid(i, 4).toUShort(nullptr, 16)));
        if (own.isEmpty())
            format.clearProperty(QTextFormat::ListNumberPrefix);
        else
            format.setNumberPrefix(own);
        list->setFormat(format);
    }
}

} // namespace

QString toHtmlWithListStarts(const QTextDocument& document)
{
    const QString html = document.toHtml();
    const QList<QTextList*> lists = listsOf(document);
    bool anyStart = false;
    for (const QTextList* list : lists)
        anyStart = anyStart || (isNumbered(list->format().style()) && listStart(list->format()) != 1);
    if (!anyStart)
        return html;
    // Qt opens each list at its first item, in the order of the text, with "<ol" or "<ul"; the text itself
    // holds no '<'.
    QList<qsizetype> tags;
    for (qsizetype at = 0; (at = html.indexOf(u'<', at)) >= 0; ++at) {
        const QStringView tag = QStringView(html).sliced(at);
        if ((tag.startsWith(u"<ol") || tag.startsWith(u"<ul")) && tag.size() > 3 && (tag[3] == u' ' || tag[3] == u'>'))
            tags.append(at);
    }
    if (tags.size() != lists.size())
        return html;
    QString out;
    out.reserve(html.size() + 16 * lists.size());
    qsizetype copied = 0;
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const QTextListFormat format = lists.at(i)->format();
        const bool ordered = html.at(tags.at(i) + 1) == u'o';
        if (ordered != isNumbered(format.style()))
            return html;
        if (!ordered || listStart(format) == 1)
            continue;
        out += QStringView(html).sliced(copied, tags.at(i) + 3 - copied);
        out += QStringLiteral(" start=\"%1\"").arg(listStart(format));
        copied = tags.at(i) + 3;
    }
    out += QStringView(html).sliced(copied);
    return out;
}

void setHtmlWithListStarts(QTextDocument& document, const QString& html)
{
    bool marked = false;
    document.setHtml(markListStarts(html, marked));
    if (marked)
        takeListStarts(document);
}

} // namespace rtf
