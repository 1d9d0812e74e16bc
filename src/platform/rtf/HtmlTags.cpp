#include "platform/rtf/HtmlTags.h"

namespace rtf {

bool isHtmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

namespace {

// The attributes of a start tag whose name ends at `at`; `at` is left after the tag's '>'.
QList<HtmlAttribute> readAttributes(QStringView html, qsizetype& at, bool& selfClosing)
{
    QList<HtmlAttribute> attributes;
    selfClosing = false;
    const qsizetype end = html.size();
    while (at < end) {
        const qsizetype from = at;
        while (at < end && isHtmlBlank(html[at]))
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
        HtmlAttribute attribute;
        attribute.from = from;
        const qsizetype name = at;
        while (at < end && !isHtmlBlank(html[at]) && html[at] != u'>' && html[at] != u'=' && html[at] != u'/')
            ++at;
        attribute.name = html.sliced(name, at - name);
        qsizetype next = at;
        while (next < end && isHtmlBlank(html[next]))
            ++next;
        if (next < end && html[next] == u'=') {
            ++next;
            while (next < end && isHtmlBlank(html[next]))
                ++next;
            if (next < end && (html[next] == u'"' || html[next] == u'\'')) {
                const qsizetype close = html.indexOf(html[next], next + 1);
                const qsizetype valueEnd = close < 0 ? end : close;
                attribute.value = html.sliced(next + 1, valueEnd - next - 1);
                at = close < 0 ? end : close + 1;
            } else {
                const qsizetype value = next;
                while (next < end && !isHtmlBlank(html[next]) && html[next] != u'>')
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
    while ((m_at = html.indexOf(u'<', m_at)) >= 0) {
        if (html.sliced(m_at).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(u"-->", m_at + 4);
            m_at = close < 0 ? html.size() : close + 3;
            continue;
        }
        qsizetype next = m_at + 1;
        const bool closing = next < html.size() && html[next] == u'/';
        if (closing)
            ++next;
        const qsizetype name = next;
        while (next < html.size() && html[next].isLetterOrNumber())
            ++next;
        if (next == name) {
            m_at = next;
            continue;
        }
        tag = HtmlTag{};
        tag.name = html.sliced(name, next - name);
        tag.from = m_at;
        tag.nameEnd = next;
        tag.closing = closing;
        if (closing) {
            const qsizetype close = html.indexOf(u'>', next);
            next = close < 0 ? html.size() : close + 1;
        } else {
            tag.attributes = readAttributes(html, next, tag.selfClosing);
        }
        tag.to = next;
        m_at = next;
        if (!closing && !tag.selfClosing && (tag.is(u"script") || tag.is(u"style"))) {
            const qsizetype close = html.indexOf(QString(QLatin1String("</") + tag.name), next, Qt::CaseInsensitive);
            m_at = close < 0 ? html.size() : close;
            tag.rawText = html.sliced(next, m_at - next);
        }
        return true;
    }
    m_at = html.size();
    return false;
}

} // namespace rtf
