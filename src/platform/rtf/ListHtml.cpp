#include "platform/rtf/ListHtml.h"

#include "platform/rtf/HtmlTags.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/StyleText.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <optional>

namespace rtf {

namespace {

// A list's start goes through Qt's reader in the one text of a list that the reader keeps, the prefix of its
// numbers: a private-use character, the start if the list has one, another, and then the list's own prefix in
// hexadecimal.
constexpr char16_t StartMark = 0xE000;
constexpr char16_t PrefixMark = 0xE001;

bool isNumbered(QTextListFormat::Style style)
{
    return style <= QTextListFormat::ListDecimal && style >= QTextListFormat::ListUpperRoman;
}

bool isList(const HtmlTag& tag)
{
    return tag.is(u"ol") || tag.is(u"ul");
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

// ---------------------------------------------------------------------------------------------------------------
// Reading

// What Qt's reader takes from a list's style: the prefix of its numbers, and whether it still reads a
// declaration put after the style; it drops the whole of a style that breaks off in some ways.
struct StyleReading
{
    QString prefix;
    bool readsMore = true;
};

// `css` as it stands in an attribute in double quotes. Qt's reader itself is asked, for it turns escapes into
// characters before it reads strings, and leaves a broken style in ways of its own.
StyleReading readStyle(const QString& css)
{
    const QString more = css.isEmpty() || css.endsWith(u';') ? css : css + u';';
    QTextDocument probe;
    probe.setHtml(QLatin1String("<ol style=\"") + css + QLatin1String("\"><li>x</li></ol><p>-</p><ol style=\"") + more +
                  QLatin1String(" -qt-list-number-prefix: '") + QChar(StartMark) +
                  QLatin1String("';\"><li>x</li></ol>"));
    const QList<QTextList*> lists = listsOf(probe);
    StyleReading reading;
    if (lists.size() == 2) {
        reading.prefix = lists.first()->format().numberPrefix();
        reading.readsMore = lists.last()->format().numberPrefix() == QChar(StartMark);
    }
    return reading;
}

// Where the list tag `tag` says its numbers start, where that is not 1.
std::optional<int> startOf(const HtmlTag& tag)
{
    const HtmlAttribute* start = tag.is(u"ol") ? tag.attribute(u"start") : nullptr;
    if (!start)
        return {};
    bool ok = false;
    const int number = std::clamp(start->value.trimmed().toInt(&ok), 0, 32767);
    if (!ok || number == 1)
        return {};
    return number;
}

// Whether a numbered list of `html` starts other than at 1.
bool startsAnyList(QStringView html)
{
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        if (isList(tag) && !tag.closing && startOf(tag))
            return true;
    }
    return false;
}

// The mark of a list, with its start where it has one.
QString startMark(std::optional<int> start, const QString& prefix)
{
    QString mark = QChar(StartMark) + (start ? QString::number(*start) : QString()) + QChar(PrefixMark);
    for (const QChar c : prefix)
        mark += QString::number(c.unicode(), 16).rightJustified(4, u'0');
    return mark;
}

// The list tag `tag` as Qt's reader is to see it, or a null text where it may see it as it is. `depth` counts
// the lists it stands in; with `markAll`, every list is marked, that none keeps a text of its own that reads
// as a mark.
QString markedTag(QStringView html, const HtmlTag& tag, int depth, bool fromQt, bool markAll,
                  QHash<QString, StyleReading>& styles)
{
    const bool ordered = tag.is(u"ol");
    const HtmlAttribute* style = tag.attribute(u"style");
    QString css = style ? style->value.trimmed().toString().replace(u'"', QLatin1String("&quot;")) : QString();
    QString mark;
    if (const std::optional<int> start = startOf(tag); start || markAll) {
        auto reading = styles.constFind(css);
        if (reading == styles.constEnd())
            reading = styles.insert(css, readStyle(css));
        mark = startMark(start, reading->prefix);
        // Where Qt drops the whole style, it is left out: the mark alone is read.
        if (!reading->readsMore)
            css.clear();
    }
    // Qt draws every level of bullets alike; its own HTML names the style of every list that is not a disc.
    const bool nestedBullets = !ordered && !fromQt && depth > 0 && !tag.attribute(u"type") &&
                               !(style && style->value.contains(u"list-style", Qt::CaseInsensitive));
    if (mark.isEmpty() && !nestedBullets)
        return {};
    QString out = html.sliced(tag.from, tag.nameEnd - tag.from).toString();
    for (const HtmlAttribute& attribute : tag.attributes) {
        if (&attribute != style || mark.isEmpty())
            out += html.sliced(attribute.from, attribute.to - attribute.from);
    }
    if (nestedBullets)
        out += depth == 1 ? QLatin1String(" type=\"circle\"") : QLatin1String(" type=\"square\"");
    if (!mark.isEmpty()) {
        if (!css.isEmpty() && !css.endsWith(u';'))
            css += u';';
        out += QLatin1String(" style=\"") + css + QLatin1String(" -qt-list-number-prefix: '") + mark +
               QLatin1String("';\"");
    }
    out += tag.selfClosing ? QLatin1String("/>") : QLatin1String(">");
    return out;
}

// `html` with the start of each numbered list marked for Qt's reader, without the tags of lists nested
// deeper than limits::MaxListNesting, whose nesting Qt takes in time that grows with its square, and without
// tags in the text of scripts and styles; `marked` tells whether a list was marked.
QString markListStarts(const QString& html, bool& marked)
{
    const QStringView text(html);
    const bool fromQt = html.contains(QLatin1String("<meta name=\"qrichtext\""));
    // Qt's reader keeps no mark of its own: where it is to carry a start, every list carries one.
    const bool markAll = startsAnyList(text);
    QHash<QString, StyleReading> styles;
    QString out;
    qsizetype copied = 0;
    const auto replace = [&](qsizetype from, qsizetype to, QStringView with) {
        if (out.isEmpty())
            out.reserve(html.size() + 256);
        out += text.sliced(copied, from - copied);
        out += with;
        copied = to;
    };
    int depth = 0;
    HtmlTags tags(text);
    HtmlTag tag;
    while (tags.next(tag)) {
        if (!tag.rawText.isEmpty()) {
            // Qt shows no script, and reads a style as CSS.
            const qsizetype end = tag.to + tag.rawText.size();
            if (tag.is(u"script"))
                replace(tag.to, end, {});
            else if (tag.rawText.contains(u'<'))
                replace(tag.to, end, styleForQt(tag.rawText));
            continue;
        }
        if (!isList(tag))
            continue;
        if (tag.closing) {
            if (depth > limits::MaxListNesting)
                replace(tag.from, tag.to, {});
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth >= limits::MaxListNesting) {
            replace(tag.from, tag.to, {});
        } else if (const QString list = markedTag(text, tag, depth, fromQt, markAll, styles); !list.isNull()) {
            replace(tag.from, tag.to, list);
            marked = marked || list.contains(QChar(StartMark));
        }
        if (!tag.selfClosing)
            ++depth;
    }
    if (copied == 0)
        return html;
    out += text.sliced(copied);
    return out;
}

// Each list whose prefix carries a mark keeps its start, and its own prefix again.
void takeListStarts(QTextDocument& document)
{
    for (QTextList* list : listsOf(document)) {
        QTextListFormat format = list->format();
        const QString prefix = format.numberPrefix();
        const qsizetype mark = prefix.indexOf(QChar(PrefixMark));
        if (!prefix.startsWith(QChar(StartMark)) || mark < 0)
            continue;
        if (isNumbered(format.style()) && mark > 1)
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

// ---------------------------------------------------------------------------------------------------------------
// Writing

// `text` as a string that Qt's CSS reader gives back whole, in a style attribute in double quotes. That reader
// turns hexadecimal escapes into characters before it reads strings and then drops the backslash of any other
// escape: a backslash becomes two of them, each an escape of six digits, which no digit after it can lengthen.
QString qtCssString(const QString& text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\00005c\\00005c"); break;
        case u'\'':
        case u'\n':
        case u'\r':
        case u'\f':
            out += u'\\';
            out += c;
            break;
        case u'&': out += QLatin1String("&amp;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out + u'\'';
}

// `text` as a CSS string in a style element, for web browsers.
QString cssString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'<' || c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += u'\\' + QString::number(c.unicode(), 16) + u' ';
        } else {
            out += c;
        }
    }
    return out + u'"';
}

QString counterSystem(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha: return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha: return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman: return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman: return QStringLiteral("upper-roman");
    default: return QStringLiteral("decimal");
    }
}

// Qt's own marker where the format names no suffix: "1."
QString suffixOf(const QTextListFormat& format)
{
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

// Whether web browsers draw the numbers of `format` otherwise than Qt: they read none of Qt's properties for the
// text around them.
bool needsCounterStyle(const QTextListFormat& format)
{
    return isNumbered(format.style()) && (!format.numberPrefix().isEmpty() || suffixOf(format) != QLatin1String("."));
}

// Counter styles of web browsers that draw the numbers of lists as Qt does, one for each numbering and texts.
class CounterStyles
{
public:
    // The name of the counter style for `format`, where it needs one.
    QString nameFor(const QTextListFormat& format)
    {
        if (!needsCounterStyle(format))
            return {};
        const QString prefix = format.numberPrefix();
        const QString suffix = suffixOf(format);
        // A space after the number, as browsers put after their own.
        const QString rule = QLatin1String("system: extends ") + counterSystem(format.style()) +
                             QLatin1String("; prefix: ") + cssString(prefix) + QLatin1String("; suffix: ") +
                             cssString(suffix + u' ') + u';';
        QString& name = m_names[rule];
        if (name.isEmpty()) {
            name = QStringLiteral("list-marker-%1").arg(m_names.size());
            m_rules += QLatin1String("@counter-style ") + name + QLatin1String(" { ") + rule + QLatin1String(" }\n");
        }
        return name;
    }

    // `html` with the counter styles in its head.
    void addTo(QString& html) const
    {
        const qsizetype head = html.indexOf(QLatin1String("</head>"));
        if (!m_rules.isEmpty() && head >= 0)
            html.insert(head, QLatin1String("<style type=\"text/css\">\n") + m_rules + QLatin1String("</style>"));
    }

private:
    QHash<QString, QString> m_names; // by rule
    QString m_rules;
};

bool rewritesTag(const QTextListFormat& format, bool forBrowsers)
{
    return (isNumbered(format.style()) && listStart(format) != 1) ||
           format.hasProperty(QTextFormat::ListNumberPrefix) ||
           (format.hasProperty(QTextFormat::ListNumberSuffix) && format.numberSuffix() != QLatin1String(".")) ||
           (forBrowsers && needsCounterStyle(format));
}

// Qt's list tag `tag` of `format` with the list's start, its texts around the numbers as Qt's reader reads them
// back and, where given, the counter style `counter`.
QString rewrittenTag(QStringView html, const HtmlTag& tag, const QTextListFormat& format, const QString& counter)
{
    QString out = html.sliced(tag.from, tag.nameEnd - tag.from).toString();
    if (isNumbered(format.style()) && listStart(format) != 1)
        out += QStringLiteral(" start=\"%1\"").arg(listStart(format));
    const HtmlAttribute* style = tag.attribute(u"style");
    for (const HtmlAttribute& attribute : tag.attributes) {
        if (&attribute != style)
            out += html.sliced(attribute.from, attribute.to - attribute.from);
    }
    // Qt writes the texts last, escaped so that its reader loses them.
    QString css = style ? style->value.toString() : QString();
    if (const qsizetype texts = css.indexOf(QLatin1String(" -qt-list-number-")); texts >= 0)
        css.truncate(texts);
    if (format.hasProperty(QTextFormat::ListNumberPrefix))
        css += QLatin1String(" -qt-list-number-prefix: ") + qtCssString(format.numberPrefix()) + u';';
    if (suffixOf(format) != QLatin1String("."))
        css += QLatin1String(" -qt-list-number-suffix: ") + qtCssString(format.numberSuffix()) + u';';
    if (!counter.isEmpty())
        css += QLatin1String(" list-style-type: ") + counter + u';';
    return out + QLatin1String(" style=\"") + css + QLatin1String("\">");
}

QString listHtml(const QTextDocument& document, bool forBrowsers)
{
    const QString html = document.toHtml();
    const QList<QTextList*> lists = listsOf(document);
    if (std::none_of(lists.cbegin(), lists.cend(),
                     [forBrowsers](const QTextList* list) { return rewritesTag(list->format(), forBrowsers); }))
        return html;
    // Qt opens each list at its first item, in the order of the text.
    QList<HtmlTag> tags;
    HtmlTags reader(html);
    for (HtmlTag tag; reader.next(tag);) {
        if (isList(tag) && !tag.closing)
            tags.append(tag);
    }
    if (tags.size() != lists.size())
        return html;
    QString out;
    out.reserve(html.size() + 64 * lists.size());
    CounterStyles counters;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const QTextListFormat format = lists.at(i)->format();
        const HtmlTag& tag = tags.at(i);
        if (tag.is(u"ol") != isNumbered(format.style()))
            return html;
        if (!rewritesTag(format, forBrowsers))
            continue;
        out += QStringView(html).sliced(copied, tag.from - copied);
        out += rewrittenTag(html, tag, format, forBrowsers ? counters.nameFor(format) : QString());
        copied = tag.to;
    }
    out += QStringView(html).sliced(copied);
    counters.addTo(out);
    return out;
}

} // namespace

QString toHtmlWithListStarts(const QTextDocument& document)
{
    return listHtml(document, false);
}

QString toHtmlForBrowsers(const QTextDocument& document)
{
    return listHtml(document, true);
}

void setHtmlWithListStarts(QTextDocument& document, const QString& html)
{
    bool marked = false;
    document.setHtml(markListStarts(html, marked));
    if (marked)
        takeListStarts(document);
}

} // namespace rtf
