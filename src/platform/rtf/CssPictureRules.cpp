/*
 * Collects CSS rules that size pictures and answers, for a picture's classes and id, which width,
 * height and maximum declarations win. addSheet strips comments, finds each block, and keeps
 * selectors made only of img, classes and one id. addRule merges a repeated selector into its
 * earlier rule, and index files each rule under its id, its rarest class, or all pictures. of
 * weighs only the candidate lists of the picture's id and classes and caches the result. addRule
 * and index discard that cache when rules change.
 */
#include "platform/rtf/CssPictureRules.h"

#include "platform/rtf/CssDeclarations.h"
#include "platform/rtf/HtmlTags.h"

#include <QSet>

#include <algorithm>

namespace rtf {

namespace {

std::optional<PictureProperty> propertyOf(const CssDeclaration& declaration)
{
    if (isCssProperty(declaration, u"width"))
        return PictureProperty::Width;
    if (isCssProperty(declaration, u"height"))
        return PictureProperty::Height;
    if (isCssProperty(declaration, u"max-width"))
        return PictureProperty::MaxWidth;
    if (isCssProperty(declaration, u"max-height"))
        return PictureProperty::MaxHeight;
    return std::nullopt;
}

bool isNameCharacter(QChar c)
{
    // Unicode letters and digits, hyphen, underscore and any non-ASCII character continue a name.
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() > 0x7f;
}

// The selector's classes, id and whether it names img: img, .name, #name, or those together; none for any other.
std::optional<std::tuple<bool, QStringList, QString>> selectorOf(QStringView selector)
{
    selector = selector.trimmed();
    if (selector.isEmpty())
        return std::nullopt;
    bool img = false;
    QStringList classes;
    QString id;
    qsizetype at = 0;
    // "img" counts only when no name character follows, so "imgs" is not img.
    if (selector.startsWith(u"img", Qt::CaseInsensitive) && (selector.size() == 3 || !isNameCharacter(selector[3]))) {
        img = true;
        at = 3;
    }
    while (at < selector.size()) {
        const QChar kind = selector[at];
        // Anything but "." or "#" after the optional img, such as a combinator, a pseudo-class or
        // another element, rejects the selector: "img:hover" and "div.a" give none.
        if (kind != u'.' && kind != u'#')
            return std::nullopt;
        qsizetype end = at + 1;
        while (end < selector.size() && isNameCharacter(selector[end]))
            ++end;
        if (end == at + 1)
            return std::nullopt;
        const QString name = selector.sliced(at + 1, end - at - 1).toString();
        if (kind == u'#') {
            // Two different ids cannot both match one element; the same id twice is kept once.
            if (!id.isEmpty() && id != name)
                return std::nullopt;
            id = name;
        } else if (!classes.contains(name)) {
            classes << name;
        }
        at = end;
    }
    // For example, "img.a.b#x" gives true, [a, b] and "x".
    return std::tuple{img, classes, id};
}

// The text of a style sheet without its comments, the openings and ends of HTML comments as blanks.
QString withoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css.sliced(i).startsWith(u"/*")) {
            const qsizetype end = css.indexOf(u"*/", i + 2);
            // An unclosed comment drops the rest of the sheet.
            if (end < 0)
                break;
            i = end + 1;
            out += u' ';
        } else if (css.sliced(i).startsWith(u"<!--")) {
            // "<!--" and "-->" each become a single blank.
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

} // namespace

void CssPictureRules::addSheet(QStringView sheet)
{
    const QString css = withoutComments(sheet);
    qsizetype at = 0;
    while (at < css.size()) {
        const qsizetype open = css.indexOf(u'{', at);
        if (open < 0)
            return;
        // An at-rule without a block, such as @charset or @import, ends at its semicolon.
        QStringView selectors = QStringView(css).sliced(at, open - at);
        // What comes before the last semicolon belongs to an earlier at-rule without a block:
        // "@import x; img" leaves "img".
        if (const qsizetype semicolon = selectors.lastIndexOf(u';'); semicolon >= 0)
            selectors = selectors.sliced(semicolon + 1);
        selectors = selectors.trimmed();
        // A block ends at the brace that closes it, those of the blocks within it as well.
        qsizetype close = open + 1;
        // Without a closing brace, close reaches the end of the text, which std::min keeps the
        // slice within.
        for (int depth = 1; close < css.size(); ++close) {
            if (css[close] == u'{')
                ++depth;
            else if (css[close] == u'}' && --depth == 0)
                break;
        }
        // An at-rule's block, with every rule nested in it, is passed over whole.
        if (!selectors.startsWith(u'@')) {
            DeclaredSizes sizes;
            const QStringView block = QStringView(css).sliced(open + 1, std::min(close, css.size()) - open - 1);
            for (const CssDeclaration& declaration : cssDeclarationsOf(block)) {
                if (const std::optional<PictureProperty> property = propertyOf(declaration)) {
                    std::optional<DeclaredSize>& size = sizes[int(*property)];
                    // Within a block, a declaration that is not important does not win over one that is.
                    if (!size || declaration.important || !size->important)
                        size = DeclaredSize{declaration.value.toString(), declaration.important, {}, m_declared++};
                }
            }
            // A block with no size property adds no rule.
            if (std::any_of(sizes.cbegin(), sizes.cend(), [](const auto& size) { return size.has_value(); })) {
                // Each selector of a comma list gets its own rule with the same sizes and the same
                // orders.
                for (const QStringView selector : selectors.tokenize(u',')) {
                    if (const auto parts = selectorOf(selector)) {
                        Rule rule;
                        std::tie(rule.img, rule.classes, rule.id) = *parts;
                        rule.sizes = sizes;
                        addRule(std::move(rule));
                    }
                }
            }
        }
        at = close + 1;
    }
}

void CssPictureRules::addRule(Rule rule)
{
    // Ids count 0 or 1, then the number of classes, then img as 0 or 1: "img.a.b" weighs (0, 2,
    // 1).
    const std::tuple<int, qsizetype, int> specificity{rule.id.isEmpty() ? 0 : 1, rule.classes.size(), rule.img};
    for (std::optional<DeclaredSize>& size : rule.sizes)
        if (size)
            size->specificity = specificity;
    // The same selector again: its declarations are weighed against the earlier ones at once.
    QStringList sorted = rule.classes;
    sorted.sort();
    // The classes are sorted, so ".b.a" and ".a.b" share one key and one rule.
    const QString selector = QString::number(rule.img) + u'#' + rule.id + u'.' + sorted.join(u'.');
    const auto known = m_ruleOfSelector.constFind(selector);
    if (known == m_ruleOfSelector.cend()) {
        m_ruleOfSelector.insert(selector, m_rules.size());
        m_rules.append(std::move(rule));
        // A new rule must be filed before the next lookup.
        m_indexed = false;
        return;
    }
    DeclaredSizes& sizes = m_rules[*known].sizes;
    for (int i = 0; i < PicturePropertyCount; ++i)
        if (rule.sizes[i] && (!sizes[i] || rule.sizes[i]->winsOver(*sizes[i])))
            sizes[i] = rule.sizes[i];
    // The rule's lists are unchanged, but cached answers may now be stale.
    m_ofPicture.clear();
}

void CssPictureRules::index()
{
    m_byId.clear();
    m_byClass.clear();
    m_ofAnyPicture.clear();
    m_ofPicture.clear();
    // How many rules name each class, across all rules.
    QHash<QString, qsizetype> rulesOfClass;
    for (const Rule& rule : std::as_const(m_rules))
        for (const QString& name : rule.classes)
            ++rulesOfClass[name];
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const Rule& rule = m_rules.at(i);
        if (!rule.id.isEmpty()) {
            // A rule with an id is filed under that id alone; its classes are checked at lookup.
            m_byId[rule.id].append(i);
        } else if (!rule.classes.isEmpty()) {
            // A rule matches only a picture with all of its classes, so filing it under its
            // least-named class still reaches every picture it can match, while keeping common
            // classes' lists short.
            const QString& rarest = *std::min_element(
                rule.classes.cbegin(), rule.classes.cend(),
                [&rulesOfClass](const QString& a, const QString& b) { return rulesOfClass[a] < rulesOfClass[b]; });
            m_byClass[rarest].append(i);
        } else {
            m_ofAnyPicture.append(i);
        }
    }
    m_indexed = true;
}

DeclaredSizes CssPictureRules::of(QStringView classText, QStringView id)
{
    // Without rules, every property is empty.
    if (m_rules.isEmpty())
        return {};
    if (!m_indexed)
        index();
    // Classes are split on HTML blanks, and duplicates are dropped.
    QSet<QString> classes;
    for (qsizetype at = 0; at < classText.size();) {
        while (at < classText.size() && isHtmlBlank(classText[at]))
            ++at;
        const qsizetype from = at;
        while (at < classText.size() && !isHtmlBlank(classText[at]))
            ++at;
        if (at > from)
            classes.insert(classText.sliced(from, at - from).toString());
    }
    QStringList sorted(classes.cbegin(), classes.cend());
    sorted.sort();
    // The key is the sorted classes joined by blanks, a line break, then the id.
    const QString key = sorted.join(u' ') + u'\n' + id;
    if (const auto known = m_ofPicture.constFind(key); known != m_ofPicture.cend())
        return *known;
    DeclaredSizes sizes;
    const auto weigh = [&](const QList<qsizetype>& candidates) {
        for (const qsizetype i : candidates) {
            const Rule& rule = m_rules.at(i);
            // A candidate matches when its id, if any, equals the picture's id and every class it
            // names is among the picture's. Whether it names img is not checked, since everything
            // looked up here is a picture.
            if ((!rule.id.isEmpty() && rule.id != id) ||
                !std::all_of(rule.classes.cbegin(), rule.classes.cend(),
                             [&classes](const QString& name) { return classes.contains(name); }))
                continue;
            for (int p = 0; p < PicturePropertyCount; ++p)
                if (rule.sizes[p] && (!sizes[p] || rule.sizes[p]->winsOver(*sizes[p])))
                    sizes[p] = rule.sizes[p];
        }
    };
    weigh(m_ofAnyPicture);
    // Rules with an id are only weighed for a picture that has one.
    if (!id.isEmpty())
        weigh(m_byId.value(id.toString()));
    // Each rule is filed in exactly one list, so it is weighed at most once.
    for (const QString& name : std::as_const(sorted))
        weigh(m_byClass.value(name));
    // The answer stays cached until a merge in addRule or a new index clears it.
    m_ofPicture.insert(key, sizes);
    return sizes;
}

} // namespace rtf
