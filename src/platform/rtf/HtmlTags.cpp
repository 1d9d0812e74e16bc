#include "platform/rtf/HtmlTags.h"

namespace rtf {

bool isHtmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

namespace {

// The blanks Qt's reader passes over between the parts of a tag.
bool isSkippedBlank(QChar c)
{
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

void skipBlanks(QStringView html, qsizetype& at)
{
    while (at < html.size() && isSkippedBlank(html[at]))
        ++at;
}

// A word of a tag as Qt's reader reads it from `at`: in double quotes, in single quotes (where one after a
// backslash does not end it), or up to a blank, '>', "/>", '<' or '='. `at` is left after it; the word is without
// its quotes. An entity never takes in the character that ends a word, so it is read as it is written.
QStringView wordAt(QStringView html, qsizetype& at)
{
    const qsizetype end = html.size();
    if (at < end && (html[at] == u'"' || html[at] == u'\'')) {
        const QChar quote = html[at];
        const qsizetype from = ++at;
        while (at < end && !(html[at] == quote && (quote == u'"' || html[at - 1] != u'\\')))
            ++at;
        const QStringView word = html.sliced(from, at - from);
        if (at < end)
            ++at;
        return word;
    }
    const qsizetype from = at;
    while (at < end) {
        const QChar c = html[at];
        if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() || (c == u'/' && at + 1 < end && html[at + 1] == u'>'))
            break;
        ++at;
    }
    return html.sliced(from, at - from);
}

// The attributes of a start tag, read from `at` as Qt's reader reads them: it stops at '>', at '/' and at what
// cannot begin a name, and `at` is left there.
QList<HtmlAttribute> readAttributes(QStringView html, qsizetype& at)
{
    QList<HtmlAttribute> attributes;
    const qsizetype end = html.size();
    while (at < end) {
        qsizetype next = at;
        skipBlanks(html, next);
        if (next >= end || html[next] == u'>' || html[next] == u'/')
            break;
        HtmlAttribute attribute;
        attribute.from = at;
        attribute.name = wordAt(html, next);
        if (attribute.name.isEmpty())
            break;
        attribute.valueFrom = attribute.valueTo = next;
        qsizetype value = next;
        skipBlanks(html, value);
        if (value < end && html[value] == u'=') {
            ++value;
            skipBlanks(html, value);
            attribute.hasValue = true;
            const bool quoted = value < end && (html[value] == u'"' || html[value] == u'\'');
            attribute.valueFrom = quoted ? value + 1 : value;
            attribute.value = wordAt(html, value);
            attribute.valueTo = attribute.valueFrom + attribute.value.size();
            next = value;
        }
        attribute.to = next;
        at = next;
        attributes.append(attribute);
    }
    return attributes;
}

} // namespace

const HtmlAttribute* HtmlTag::attribute(QStringView attributeName) const
{
    for (const HtmlAttribute& attribute : attributes) {
        if (attribute.name.compare(attributeName, Qt::CaseInsensitive) == 0)
            return &attribute;
    }
    return nullptr;
}

bool HtmlTags::next(HtmlTag& tag)
{
    const QStringView html = m_html;
    const qsizetype end = html.size();
    while ((m_at = html.indexOf(u'<', m_at)) >= 0) {
        const qsizetype from = m_at;
        qsizetype at = from + 1;
        skipBlanks(html, at);
        if (at < end && html[at] == u'!') {
            // A comment, or a declaration up to its '>'.
            if (html.sliced(at + 1).startsWith(u"--")) {
                const qsizetype close = html.indexOf(u"-->", at + 3);
                m_at = close < 0 ? end : close + 3;
            } else {
                const qsizetype close = html.indexOf(u'>', at);
                m_at = close < 0 ? end : close + 1;
            }
            continue;
        }
        tag = HtmlTag{};
        tag.from = from;
        tag.closing = at < end && html[at] == u'/';
        if (tag.closing)
            ++at;
        const bool quoted = at < end && (html[at] == u'"' || html[at] == u'\'');
        tag.nameFrom = quoted ? at + 1 : at;
        tag.name = wordAt(html, at);
        tag.nameEnd = at;
        tag.attributesEnd = at;
        if (!tag.closing && at < end && html[at].isSpace()) {
            tag.attributes = readAttributes(html, at);
            tag.attributesEnd = tag.attributes.isEmpty() ? tag.nameEnd : tag.attributes.last().to;
        } else if (at < end) {
            const QChar c = html[at];
            tag.takesAttributes = c == u'>' || c == u'/' || c == u'<' || c == u'=';
        }
        // The rest of the tag up to its '>' is passed over; a '/' there closes the element at once.
        const qsizetype close = html.indexOf(u'>', at);
        const qsizetype rest = close < 0 ? end : close;
        tag.selfClosing = !tag.closing && html.sliced(at, rest - at).contains(u'/');
        tag.to = close < 0 ? end : close + 1;
        m_at = tag.to;
        if (!tag.closing && !tag.selfClosing && (tag.is(u"script") || tag.is(u"style"))) {
            const qsizetype endTag = html.indexOf(QString(QLatin1String("</") + tag.name), tag.to, Qt::CaseInsensitive);
            m_at = endTag < 0 ? end : endTag;
            tag.rawText = html.sliced(tag.to, m_at - tag.to);
        }
        return true;
    }
    m_at = end;
    return false;
}

} // namespace rtf
