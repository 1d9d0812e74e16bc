#include "platform/rtf/HtmlBlocks.h"

#include "platform/rtf/HtmlTags.h"

#include <QHash>
#include <QList>

namespace rtf {

namespace {

bool isOneOf(QStringView name, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* one : names)
        if (name.compare(one, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Elements a browser shows as blocks that Qt's reader does not know.
bool isUnknownBlock(QStringView name)
{
    return isOneOf(name, {u"article", u"aside", u"details", u"figcaption", u"figure", u"footer", u"header", u"hgroup",
                          u"main", u"nav", u"section", u"summary"});
}

// Elements Qt's reader begins a paragraph for.
bool beginsParagraph(QStringView name)
{
    return isOneOf(name, {u"blockquote", u"body",  u"caption", u"center", u"dd", u"div", u"dl", u"dt", u"h1",  u"h2",
                          u"h3",         u"h4",    u"h5",      u"h6",     u"hr", u"li",  u"ol", u"p",  u"pre", u"ul",
                          u"table",      u"tbody", u"thead",   u"tfoot",  u"tr", u"td",  u"th", u"br"});
}

// Elements after whose end Qt's reader puts a picture into the paragraph that ended.
bool leavesItsParagraph(QStringView name)
{
    return isOneOf(name, {u"blockquote", u"caption", u"center", u"dd", u"div", u"dl", u"dt", u"h1", u"h2", u"h3", u"h4",
                          u"h5", u"h6", u"li", u"ol", u"p", u"pre", u"ul"});
}

bool isVoid(QStringView name)
{
    return isOneOf(name, {u"area", u"base", u"br", u"col", u"embed", u"hr", u"img", u"input", u"link", u"meta",
                          u"param", u"source", u"track", u"wbr"});
}

// Whether Qt's reader finds text between two tags: anything but blanks, comments and declarations.
bool holdsText(QStringView between)
{
    for (qsizetype i = 0; i < between.size(); ++i) {
        const QChar c = between[i];
        if (c == u'<') {
            const qsizetype end =
                between.sliced(i).startsWith(u"<!--") ? between.indexOf(u"-->", i + 4) : between.indexOf(u'>', i);
            if (end < 0)
                return false;
            i = end + (between[end] == u'>' ? 0 : 2);
        } else if (!c.isSpace() || c == QChar::LineSeparator) {
            return true;
        }
    }
    return false;
}

} // namespace

QString withBlocksAsShown(const QString& html)
{
    QString out;
    qsizetype copied = 0;
    const auto replace = [&](qsizetype from, qsizetype to, QLatin1String with) {
        if (out.isEmpty())
            out.reserve(html.size() + 64);
        out += QStringView(html).sliced(copied, from - copied);
        out += with;
        copied = to;
    };
    struct Open
    {
        QString name;    // as Qt's reader has it, in lower case
        QString written; // as the page writes it, where it is given to Qt's reader as a division
    };
    QList<Open> open;
    // How many of each name are open: an end tag that matches none is passed over without a look at them all.
    QHash<QString, int> openOf;
    const auto close = [&](qsizetype from) {
        for (qsizetype i = from; i < open.size(); ++i)
            --openOf[open.at(i).name];
        open.resize(from);
    };
    const auto innermost = [&](const QString& name) {
        qsizetype at = open.size() - 1;
        while (open.at(at).name != name)
            --at;
        return at;
    };
    // A block has ended, and nothing has begun another since: a picture here goes into the one that ended.
    bool afterBlock = false;
    qsizetype textFrom = 0;
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        if (afterBlock && holdsText(QStringView(html).sliced(textFrom, tag.from - textFrom)))
            afterBlock = false;
        textFrom = tag.to + tag.rawText.size();
        const QString written = tag.name.toString().toLower();
        bool division = isUnknownBlock(written);
        const QString name = division ? QStringLiteral("div") : written;
        if (tag.closing) {
            // Its end tag ends it as a division where the innermost division open is that element; else Qt's reader
            // passes over the end tag, as it did.
            const qsizetype at = openOf.value(name) > 0 ? innermost(name) : -1;
            division = division && at >= 0 && open.at(at).written == written;
            if (at >= 0 && (!isUnknownBlock(written) || division)) {
                close(at);
                afterBlock = leavesItsParagraph(name);
            }
        } else if (name == u"img") {
            // An empty division before it begins a paragraph that it and what follows it on its line go into, as a
            // browser shows them. In a list item, that paragraph would be no part of the list.
            if (afterBlock && openOf.value(QStringLiteral("li")) == 0)
                replace(tag.from, tag.from, QLatin1String("<div></div>"));
            afterBlock = false;
        } else if (beginsParagraph(name)) {
            afterBlock = false;
        }
        if (division)
            replace(tag.nameFrom, tag.nameFrom + tag.name.size(), QLatin1String("div"));
        if (!tag.closing && !tag.selfClosing && !isVoid(name)) {
            // A paragraph or list item left open ends where another begins.
            if ((name == u"p" || name == u"li") && !open.isEmpty() && open.last().name == name)
                close(open.size() - 1);
            open.append({name, division ? written : QString()});
            ++openOf[name];
        }
    }
    if (copied == 0)
        return html;
    out += QStringView(html).sliced(copied);
    return out;
}

} // namespace rtf
