/*
 * Reads CSS lengths and font sizes into points. cssLengthOf parses an unsigned number and a unit.
 * fontPointsOf turns keywords, relative words and lengths into points against the surrounding and
 * root sizes. shortFormSizeOf walks the first words of a `font` short form, checking that only
 * style, variant, weight or stretch words come before the size.
 */
#include "platform/rtf/CssLengths.h"

#include "platform/rtf/HtmlTags.h"

#include <QList>

namespace rtf {

namespace {

// A browser's own text sizes, in points: 9, 10, 13, 16, 18, 24, 32 and 48 pixels.
std::optional<qreal> keywordPoints(QStringView value)
{
    static const std::pair<const char16_t*, qreal> keywords[] = {
        {u"xx-small", 6.75}, {u"x-small", 7.5}, {u"small", 9.75},  {u"medium", 12},
        {u"large", 13.5},    {u"x-large", 18},  {u"xx-large", 24}, {u"xxx-large", 36}};
    for (const auto& [name, points] : keywords)
        if (value.compare(name, Qt::CaseInsensitive) == 0)
            return points;
    return std::nullopt;
}

// What a browser takes before the size in the short form: a style, a variant, a weight or a stretch.
bool isBeforeShortFormSize(QStringView word)
{
    for (const char16_t* name : {u"normal", u"italic", u"oblique", u"small-caps", u"bold", u"bolder", u"lighter",
                                 u"ultra-condensed", u"extra-condensed", u"condensed", u"semi-condensed",
                                 u"semi-expanded", u"expanded", u"extra-expanded", u"ultra-expanded"})
        if (word.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    bool ok = false;
    const double weight = word.toDouble(&ok);
    // A numeric weight must lie between 1 and 1000 and must not be written with an exponent: "400"
    // counts, but "4e2" does not, even though it reads as 400.
    return ok && weight >= 1 && weight <= 1000 && !word.contains(u'e', Qt::CaseInsensitive);
}

} // namespace

std::optional<CssLength> cssLengthOf(QStringView value)
{
    // One leading "+" is allowed; a "-" stops the scan before any digit, so a negative value gives
    // none.
    qsizetype end = value.startsWith(u'+') ? 1 : 0;
    const qsizetype from = end;
    bool digits = false;
    bool point = false;
    for (; end < value.size(); ++end) {
        // Only ASCII digits count, and only one point: in "1.5.2px" the unit becomes ".2px", which
        // matches none.
        if (value[end].isDigit() && value[end].unicode() < 0x80)
            digits = true;
        else if (value[end] == u'.' && !point)
            point = true;
        else
            break;
    }
    // Text such as "." or "px" has no digit and is not a length.
    if (!digits)
        return std::nullopt;
    const qreal number = value.sliced(from, end - from).toDouble();
    const QStringView unit = value.sliced(end);
    static const std::pair<const char16_t*, CssLength::Unit> units[] = {{u"px", CssLength::Pixels},
                                                                        {u"pt", CssLength::Points},
                                                                        {u"em", CssLength::Em},
                                                                        {u"rem", CssLength::RootEm},
                                                                        {u"%", CssLength::PerCent}};
    for (const auto& [name, kind] : units)
        if (unit.compare(name, Qt::CaseInsensitive) == 0)
            return CssLength{number, kind};
    // A bare number is a length only when it is zero: "0" is 0 px, while "12" gives none.
    if (unit.isEmpty() && number == 0)
        return CssLength{0, CssLength::Pixels};
    return std::nullopt;
}

std::optional<qreal> fontPointsOf(QStringView value, const TextSizes& of)
{
    qreal points = 0;
    if (const std::optional<qreal> keyword = keywordPoints(value)) {
        points = *keyword;
    } else if (value.compare(u"smaller", Qt::CaseInsensitive) == 0) {
        // Against 12 points around, "smaller" gives 10 and "larger" gives 14.4.
        points = of.around / 1.2;
    } else if (value.compare(u"larger", Qt::CaseInsensitive) == 0) {
        points = of.around * 1.2;
    } else if (const std::optional<CssLength> length = cssLengthOf(value)) {
        switch (length->unit) {
        // Pixels are three quarters of a point: 16px gives 12pt, and 150% of 12pt gives 18pt.
        case CssLength::Pixels: points = length->number * 0.75; break;
        case CssLength::Points: points = length->number; break;
        case CssLength::Em: points = length->number * of.around; break;
        case CssLength::RootEm: points = length->number * of.root; break;
        case CssLength::PerCent: points = length->number * of.around / 100; break;
        }
    }
    // A zero size and any value matching nothing both give none.
    if (points <= 0)
        return std::nullopt;
    return points;
}

std::optional<ShortFormSize> shortFormSizeOf(QStringView value, const TextSizes& of)
{
    struct Word
    {
        qsizetype from;
        qsizetype to;
    };
    // The words up to the family, which may hold blanks of its own in quotes; the size is among the first five.
    QList<Word> words;
    // At most eight words are gathered, which is enough for the five searched and the words after
    // the size.
    for (qsizetype at = 0; at < value.size() && words.size() < 8;) {
        while (at < value.size() && isHtmlBlank(value[at]))
            ++at;
        const qsizetype from = at;
        while (at < value.size() && !isHtmlBlank(value[at]))
            ++at;
        if (at > from)
            words.append({from, at});
    }
    // Each word before the size must be a style, variant, weight or stretch word; any other word
    // ends the search with none.
    for (qsizetype i = 0; i < words.size() && i < 5; ++i) {
        const QStringView word = value.sliced(words[i].from, words[i].to - words[i].from);
        const qsizetype slash = word.indexOf(u'/');
        const QStringView size = slash < 0 ? word : word.first(slash);
        // A line height joined by a slash is cut off: "12px/1.5" is read as "12px".
        if (const std::optional<qreal> points = size.isEmpty() ? std::nullopt : fontPointsOf(size, of)) {
            // Its line height is in the same word, or the next one or two; a family comes after them.
            qsizetype next = i + 1;
            // "12px/ 1.5" skips the next word, "12px /1.5" skips the next word, and "12px / 1.5"
            // skips the next two.
            if (slash >= 0 && slash == word.size() - 1)
                ++next;
            else if (slash < 0 && next < words.size() && value[words[next].from] == u'/')
                next += value.sliced(words[next].from, words[next].to - words[next].from) == u"/" ? 2 : 1;
            // A family must follow, so "bold 12px" gives none.
            if (next >= words.size())
                return std::nullopt;
            // The span covers the size alone, without the line height.
            return ShortFormSize{words[i].from, words[i].from + size.size(), *points};
        }
        if (!isBeforeShortFormSize(word))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace rtf
