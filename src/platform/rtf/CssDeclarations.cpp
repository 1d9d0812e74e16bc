/*
 * Splits a CSS style text into its declarations. It scans once, tracking quotes and parenthesis
 * depth so that only a semicolon outside both ends a declaration. Each piece is split at its first
 * colon and trimmed, and a trailing "!important" is stripped. Each declaration keeps where its
 * value starts in the whole text.
 */
#include "platform/rtf/CssDeclarations.h"

#include "platform/rtf/HtmlTags.h"

namespace rtf {

namespace {

// `at` is advanced by the leading blanks, so it points at the trimmed text within the whole style:
// "  color" at 10 gives 12.
QStringView trimmedAt(QStringView text, qsizetype& at)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isHtmlBlank(text[from]))
        ++from;
    while (to > from && isHtmlBlank(text[to - 1]))
        --to;
    at += from;
    return text.sliced(from, to - from);
}

// `value` without an "!important" at its end, which `important` is told of.
QStringView withoutImportance(QStringView value, bool& important)
{
    qsizetype end = value.size();
    while (end > 0 && isHtmlBlank(value[end - 1]))
        --end;
    constexpr QStringView word = u"important";
    // Without "important" at the end (in any case), the value comes back unchanged and `important`
    // is left as it was.
    if (end < word.size() || value.sliced(end - word.size(), word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return value;
    qsizetype bang = end - word.size();
    while (bang > 0 && isHtmlBlank(value[bang - 1]))
        --bang;
    // Blanks may stand between "!" and the word; without the "!", "important" is just part of the
    // value. For example, "red ! important" gives "red".
    if (bang == 0 || value[bang - 1] != u'!')
        return value;
    important = true;
    --bang;
    while (bang > 0 && isHtmlBlank(value[bang - 1]))
        --bang;
    return value.first(bang);
}

} // namespace

QList<CssDeclaration> cssDeclarationsOf(QStringView css, bool* endsOpen)
{
    QList<CssDeclaration> declarations;
    const auto add = [&](qsizetype start, qsizetype end) {
        const QStringView text = css.sliced(start, end - start);
        const qsizetype colon = text.indexOf(u':');
        // A piece with no colon or with nothing before it has no property and is skipped.
        if (colon <= 0)
            return;
        CssDeclaration declaration;
        qsizetype propertyAt = start;
        declaration.property = trimmedAt(text.first(colon), propertyAt);
        // The position right after the colon, which trimmedAt then moves past the value's leading
        // blanks.
        declaration.valueFrom = start + colon + 1;
        declaration.value =
            trimmedAt(withoutImportance(text.sliced(colon + 1), declaration.important), declaration.valueFrom);
        if (!declaration.property.isEmpty())
            declarations.append(declaration);
    };
    qsizetype start = 0;
    QChar quote;
    int parentheses = 0;
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css[i];
        if (!quote.isNull()) {
            // In quotes, a backslash skips the next character, so an escaped quote does not close
            // them.
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++parentheses;
        } else if (c == u')') {
            // An unmatched ")" does not drive the depth below zero.
            parentheses = std::max(0, parentheses - 1);
        } else if (c == u';' && parentheses == 0) {
            add(start, i);
            start = i + 1;
        }
    }
    // The last piece needs no semicolon; a trailing empty piece has no colon and adds nothing.
    add(start, css.size());
    if (endsOpen)
        *endsOpen = !quote.isNull() || parentheses > 0;
    return declarations;
}

bool isCssProperty(const CssDeclaration& declaration, QStringView name)
{
    return declaration.property.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace rtf
