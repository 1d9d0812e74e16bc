/*
 * Readies a page's style sheets for Qt's HTML reader: one function rewrites a sheet's text, and
 * another cuts out the text of style elements whose media leave out the screen, found by walking
 * the page's tags.
 */
#include "platform/rtf/StyleText.h"

#include "platform/rtf/HtmlTags.h"

namespace rtf {

QString styleForQt(QStringView css, qsizetype* searched)
{
    QString out;
    out.reserve(css.size() + 64);
    // How far the searches for "-->" have gone in all, given back through `searched`.
    qsizetype looked = 0;
    // Where the next comment's end is, found once for all the openings before it: none past the last.
    qsizetype close = 0;
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css[i] != u'<') {
            out += css[i];
            continue;
        }
        if (!css.sliced(i).startsWith(u"<!--")) {
            out += QLatin1String("\\00003c");
            continue;
        }
        // Once a search finds no end, close stays -1 and no later opening searches again; each
        // search that does run starts past the last comment copied, so no stretch is searched
        // twice.
        if (close >= 0 && close < i + 4) {
            close = css.indexOf(u"-->", i + 4);
            looked += (close >= 0 ? close + 3 : css.size()) - (i + 4);
        }
        if (close >= 0) {
            out += css.sliced(i, close + 3 - i);
            i = close + 2;
        } else {
            // An unclosed opening loses its four characters and what follows is copied as text:
            // "x<!--y" gives "xy".
            i += 3;
        }
    }
    if (searched)
        *searched = looked;
    return out;
}

namespace {

bool isForTheScreen(QStringView media)
{
    for (QStringView query : media.tokenize(u',')) {
        query = query.trimmed();
        bool negated = false;
        if (query.startsWith(u"only ", Qt::CaseInsensitive)) {
            query = query.sliced(5).trimmed();
        } else if (query.startsWith(u"not ", Qt::CaseInsensitive)) {
            query = query.sliced(4).trimmed();
            negated = true;
        }
        qsizetype end = 0;
        while (end < query.size() && (query[end].isLetter() || query[end] == u'-'))
            ++end;
        const QStringView type = query.first(end);
        const bool elsewhere =
            type.compare(u"print", Qt::CaseInsensitive) == 0 || type.compare(u"speech", Qt::CaseInsensitive) == 0;
        const bool screen = type.isEmpty() || type.compare(u"screen", Qt::CaseInsensitive) == 0 ||
                            type.compare(u"all", Qt::CaseInsensitive) == 0;
        // One query is enough: "print, screen" passes on its second query, "not print" passes,
        // "not all" fails, and a type such as "tv" passes.
        if (negated ? !screen : !elsewhere)
            return true;
    }
    return false;
}

} // namespace

bool opensStyleSheet(const HtmlTag& tag)
{
    return !tag.closing && tag.is(u"style") && !tag.rawText.isEmpty();
}

bool sheetIsForTheScreen(const HtmlTag& tag)
{
    const HtmlAttribute* media = tag.attribute(u"media");
    return !media || isForTheScreen(media->value);
}

QString withoutStylesForPrint(const QString& html)
{
    // Without the word "media" no style element can carry that attribute, so the page comes back
    // as it is.
    if (!html.contains(QLatin1String("media"), Qt::CaseInsensitive))
        return html;
    QString out;
    qsizetype copied = 0;
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        if (!opensStyleSheet(tag) || sheetIsForTheScreen(tag))
            continue;
        // The style tag itself is kept; only its text, from where the tag ends, is skipped.
        out += QStringView(html).sliced(copied, tag.to - copied);
        copied = tag.to + tag.rawText.size();
    }
    if (copied == 0)
        return html;
    out += QStringView(html).sliced(copied);
    return out;
}

} // namespace rtf
