/*
 * Derives three things from one caption by reading its '&' marks: its plain form, its spoken form
 * and its access-key letter. A single '&' marks the key, while '&&' stands for a literal '&'.
 * spokenCaption builds on withoutAccessKey.
 */
#include "platform/base/AccessKeys.h"

#include <QRegularExpression>

namespace base {

QString withoutAccessKey(const QString& caption)
{
    // Blanks before the brackets go with them: "Find (&F)" is "Find".
    static const QRegularExpression bracketed(QStringLiteral("\\s*[(（]&[^&\\s][)）]"));
    QString text = caption;
    text.remove(bracketed);
    QString spoken;
    spoken.reserve(text.size());
    // A lone '&' is dropped, and a trailing '&' is dropped too. For '&&', one '&' is kept and the
    // index skips the second. Example: "Save && &Quit" gives "Save & Quit".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            spoken += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            spoken += text.at(i);
            ++i;
        }
    }
    return spoken;
}

QString spokenCaption(const QString& caption)
{
    QString text = withoutAccessKey(caption);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.simplified();
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    // simplified() trims the ends, so a caption without a blank is one word and has nothing to
    // repeat.
    if (blank <= 0)
        return text;
    const QString last = text.mid(blank + 1);
    const QString before = text.left(blank);
    const bool bracketed = before.endsWith(QLatin1Char('(') + last + QLatin1Char(')'));
    const qsizetype wordStart = before.size() - last.size();
    // The character before the repeated word must not be a letter or digit, so only a whole word
    // counts. "Next Next" becomes "Next", but "Context text" is kept, because 'n' stands before
    // "text".
    const bool repeated = before.endsWith(last) && (wordStart == 0 || !before.at(wordStart - 1).isLetterOrNumber());
    return bracketed || repeated ? before : text;
}

QString accessKey(const QString& caption)
{
    // The scan stops one short of the end, so a trailing '&' marks nothing. A '&&' pair is skipped
    // as a literal, and '&' before a blank marks no key.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        const QChar next = caption.at(i + 1);
        if (next == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (!next.isSpace())
            return QString(next).toUpper();
    }
    return QString();
}

} // namespace base
