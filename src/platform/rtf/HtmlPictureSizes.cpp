#include "platform/rtf/HtmlPictureSizes.h"

#include "platform/rtf/HtmlTags.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <tuple>

namespace rtf {

namespace {

// A width or height a style gives: in pixels, or none where it is "auto".
using Side = std::optional<qreal>;

// The sides one declaration block gives; each is unset where the block says nothing of it.
struct Sides
{
    std::optional<Side> width;
    std::optional<Side> height;
};

// The side `value` gives, where it is one this reads.
std::optional<Side> sideOf(QStringView value)
{
    value = value.trimmed();
    if (const qsizetype bang = value.indexOf(u'!'); bang >= 0)
        value = value.first(bang).trimmed();
    if (value.compare(u"auto", Qt::CaseInsensitive) == 0)
        return Side();
    qsizetype end = 0;
    while (end < value.size() && (value[end].isDigit() || value[end] == u'.'))
        ++end;
    bool ok = false;
    const qreal number = value.first(end).toDouble(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    const QStringView unit = value.sliced(end);
    if (unit.compare(u"px", Qt::CaseInsensitive) == 0)
        return Side(number);
    if (unit.compare(u"pt", Qt::CaseInsensitive) == 0)
        return Side(number * 4 / 3);
    return std::nullopt;
}

Sides sidesOf(QStringView declarations)
{
    Sides sides;
    for (const QStringView declaration : declarations.tokenize(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon <= 0)
            continue;
        const QStringView name = declaration.first(colon).trimmed();
        const std::optional<Side> side = sideOf(declaration.sliced(colon + 1));
        if (!side)
            continue;
        if (name.compare(u"width", Qt::CaseInsensitive) == 0)
            sides.width = side;
        else if (name.compare(u"height", Qt::CaseInsensitive) == 0)
            sides.height = side;
    }
    return sides;
}

// A rule of a style sheet whose selector names a picture by itself.
struct Rule
{
    bool img = false;
    QStringList classes;
    QString id;
    Sides sides;

    // As a browser weighs selectors: ids, then classes, then the element's name.
    std::tuple<int, qsizetype, int> weight() const { return {id.isEmpty() ? 0 : 1, classes.size(), img ? 1 : 0}; }

    bool matches(const QStringList& ofPicture, QStringView idOfPicture) const
    {
        if (!id.isEmpty() && id != idOfPicture)
            return false;
        for (const QString& name : classes)
            if (!ofPicture.contains(name))
                return false;
        return true;
    }
};

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() > 0x7f;
}

// The rule of `selector` for a picture: img, .name, #name, or those together; none for any other.
std::optional<Rule> ruleOf(QStringView selector)
{
    selector = selector.trimmed();
    if (selector.isEmpty())
        return std::nullopt;
    Rule rule;
    qsizetype at = 0;
    if (selector.startsWith(u"img", Qt::CaseInsensitive) && (selector.size() == 3 || !isNameCharacter(selector[3]))) {
        rule.img = true;
        at = 3;
    }
    while (at < selector.size()) {
        const QChar kind = selector[at];
        if (kind != u'.' && kind != u'#')
            return std::nullopt;
        qsizetype end = at + 1;
        while (end < selector.size() && isNameCharacter(selector[end]))
            ++end;
        if (end == at + 1)
            return std::nullopt;
        const QString name = selector.sliced(at + 1, end - at - 1).toString();
        if (kind == u'.')
            rule.classes << name;
        else if (rule.id.isEmpty())
            rule.id = name;
        else if (rule.id != name)
            return std::nullopt;
        at = end;
    }
    return rule;
}

// The text of a style sheet without its comments, the openings and ends of HTML comments as blanks.
QString withoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css.sliced(i).startsWith(u"/*")) {
            const qsizetype end = css.indexOf(u"*/", i + 2);
            if (end < 0)
                break;
            i = end + 1;
            out += u' ';
        } else if (css.sliced(i).startsWith(u"<!--")) {
            i += 3;
            out += u' ';
        } else if (css.sliced(i).startsWith(u"-->")) {
            i += 2;
            out += u' ';
        } else {
            out += css[i];
        }
    }
    return out;
}

// The rules of a style sheet that size pictures, in their order.
void addRules(QStringView sheet, QList<Rule>& rules)
{
    const QString css = withoutComments(sheet);
    qsizetype at = 0;
    while (at < css.size()) {
        const qsizetype open = css.indexOf(u'{', at);
        if (open < 0)
            return;
        const QStringView selectors = QStringView(css).sliced(at, open - at).trimmed();
        // A block ends at the brace that closes it, those of the blocks within it as well.
        qsizetype close = open + 1;
        for (int depth = 1; close < css.size(); ++close) {
            if (css[close] == u'{')
                ++depth;
            else if (css[close] == u'}' && --depth == 0)
                break;
        }
        if (!selectors.startsWith(u'@')) {
            const Sides sides = sidesOf(QStringView(css).sliced(open + 1, std::min(close, css.size()) - open - 1));
            if (sides.width || sides.height) {
                for (const QStringView selector : selectors.tokenize(u',')) {
                    if (std::optional<Rule> rule = ruleOf(selector)) {
                        rule->sides = sides;
                        rules.append(*rule);
                    }
                }
            }
        }
        at = close + 1;
    }
}

// The sides the rules give a picture: of each side, the rule of most weight, the later where they weigh the same.
Sides sidesFromRules(const QList<Rule>& rules, const HtmlTag& picture)
{
    const HtmlAttribute* classAttribute = picture.attribute(u"class");
    const QStringList classes =
        classAttribute
            ? classAttribute->value.toString().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
            : QStringList();
    const HtmlAttribute* idAttribute = picture.attribute(u"id");
    const QStringView id = idAttribute ? idAttribute->value : QStringView();
    Sides sides;
    std::tuple<int, qsizetype, int> widthWeight{-1, 0, 0};
    std::tuple<int, qsizetype, int> heightWeight{-1, 0, 0};
    for (const Rule& rule : rules) {
        if (!rule.matches(classes, id))
            continue;
        if (rule.sides.width && rule.weight() >= widthWeight) {
            sides.width = rule.sides.width;
            widthWeight = rule.weight();
        }
        if (rule.sides.height && rule.weight() >= heightWeight) {
            sides.height = rule.sides.height;
            heightWeight = rule.weight();
        }
    }
    return sides;
}

} // namespace

QString withPictureSizesOfStyles(const QString& html)
{
    if (!html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return html;
    QList<Rule> rules;
    {
        HtmlTags tags(html);
        for (HtmlTag tag; tags.next(tag);)
            if (!tag.closing && tag.is(u"style"))
                addRules(tag.rawText, rules);
    }
    // Pictures of the same class and id are sized by the same rules, looked through once for them all.
    QHash<QString, Sides> ofClassAndId;
    QString out;
    qsizetype copied = 0;
    HtmlTags tags(html);
    for (HtmlTag tag; tags.next(tag);) {
        if (tag.closing || !tag.is(u"img"))
            continue;
        Sides sides;
        if (!rules.isEmpty()) {
            const HtmlAttribute* classes = tag.attribute(u"class");
            const HtmlAttribute* id = tag.attribute(u"id");
            const QString key =
                (classes ? classes->value.toString() : QString()) + u'\n' + (id ? id->value.toString() : QString());
            const auto known = ofClassAndId.constFind(key);
            sides = known != ofClassAndId.cend() ? *known : *ofClassAndId.insert(key, sidesFromRules(rules, tag));
        }
        // The picture's own style wins over any sheet.
        if (const HtmlAttribute* style = tag.attribute(u"style")) {
            const Sides own = sidesOf(style->value);
            if (own.width)
                sides.width = own.width;
            if (own.height)
                sides.height = own.height;
        }
        // Left open at the end of the page, it has no end to write before.
        if ((!sides.width && !sides.height) || html[tag.to - 1] != u'>')
            continue;
        if (out.isEmpty())
            out.reserve(html.size() + 256);
        const QStringView text(html);
        // The tag without the attributes the styles replace, then theirs.
        for (const HtmlAttribute& attribute : tag.attributes) {
            const bool width = attribute.name.compare(u"width", Qt::CaseInsensitive) == 0;
            const bool height = attribute.name.compare(u"height", Qt::CaseInsensitive) == 0;
            if ((width && sides.width) || (height && sides.height)) {
                out += text.sliced(copied, attribute.from - copied);
                copied = attribute.to;
            }
        }
        qsizetype end = tag.to - 1;
        if (end > tag.from && html[end - 1] == u'/')
            --end;
        out += text.sliced(copied, end - copied);
        const auto write = [&out](QLatin1String name, const std::optional<Side>& side) {
            if (side && side->has_value())
                out +=
                    QLatin1Char(' ') + name + QLatin1String("=\"") + QString::number(**side, 'g', 8) + QLatin1Char('"');
        };
        write(QLatin1String("width"), sides.width);
        write(QLatin1String("height"), sides.height);
        copied = end;
    }
    if (copied == 0)
        return html;
    out += QStringView(html).sliced(copied);
    return out;
}

} // namespace rtf
