/*
 * Turns a list item's place into the text a numbered list shows before it, and cleans the text
 * kept around list numbers. listItemText adds the item's index from ListMembers.h to the start
 * kept by ListStart.h, spells the sum with listNumber and puts it between the format's prefix and
 * suffix.
 */
#include "platform/rtf/ListNumbers.h"

#include "platform/rtf/ListMembers.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfLimits.h"

#include <QTextBlock>
#include <QTextList>

namespace rtf {

namespace {

// Greedy over the table from the largest step down, so subtractive pairs come out whole: 1994
// takes m (994 left), cm (94), xc (4) and iv, giving "mcmxciv". Upper case is made at the end.
QString roman(int n, bool upper)
{
    static const struct
    {
        int value;
        const char* digits;
    } steps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto& step : steps) {
        for (; n >= step.value; n -= step.value)
            out.append(QLatin1String(step.digits));
    }
    return upper ? out.toUpper() : out;
}

} // namespace

QString listNumber(QTextListFormat::Style style, int number)
{
    const bool upper = style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListUpperRoman;
    // Letters count in base 26 with no zero: each step takes (c - 1) % 26 as the next letter to
    // the left and goes on with (c - 1) / 26. So 26 gives "z", 27 "aa" and 28 "ab"; zero and
    // negative numbers fall through to digits.
    if (number > 0 && (style == QTextListFormat::ListLowerAlpha || style == QTextListFormat::ListUpperAlpha)) {
        QString letters;
        for (int c = number; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(char16_t((upper ? 'A' : 'a') + (c - 1) % 26)));
        return letters;
    }
    if (number > 0 && number < 5000 &&
        (style == QTextListFormat::ListLowerRoman || style == QTextListFormat::ListUpperRoman))
        return roman(number, upper);
    return QString::number(number);
}

QString listItemText(const QTextList& list, const QTextBlock& block)
{
    const QTextListFormat format = list.format();
    // For a list that starts at 5, the third item has index 2 and shows 7: "vii." in a lower roman
    // list whose format sets no suffix.
    const QString number = listNumber(format.style(), listStart(format) + listmembers::indexOf(list, block));
    const QString prefix = format.numberPrefix();
    const QString suffix =
        format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    if (block.blockFormat().layoutDirection() == Qt::RightToLeft)
        return suffix + number + prefix;
    return prefix + number + suffix;
}

QString keptMarkerText(QStringView text)
{
    QString kept;
    kept.reserve(std::min<qsizetype>(text.size(), limits::MaxListMarkerText));
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c != QChar::ObjectReplacementCharacter)
            kept.append(c);
        if (kept.size() > limits::MaxListMarkerText)
            break;
    }
    // One character past the limit was kept, so the cut falls at the limit. If the character there
    // is a low surrogate, its high half sits just before it, and the cut moves back one.
    if (kept.size() > limits::MaxListMarkerText)
        kept.truncate(kept.at(limits::MaxListMarkerText).isLowSurrogate() ? limits::MaxListMarkerText - 1
                                                                          : limits::MaxListMarkerText);
    return kept;
}

} // namespace rtf
