#include "support/LinesOfText.h"

QString linesOfText(qsizetype bytes)
{
    QString text;
    // The loop overshoots bytes by less than one line, which the extra 100 covers.
    text.reserve(bytes + 100);
    for (int line = 1; text.size() < bytes; ++line)
        text += QStringLiteral("Line %1 of the notes: the quick brown fox jumps over the lazy dog.\n")
                    .arg(line, 6, 10, QLatin1Char('0'));
    return text;
}
