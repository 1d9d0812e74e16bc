#include "documents/editor/core/WordCount.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace documents {

namespace {

bool isAsciiLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

WordCounts countWords(QStringView text, qint64 lines)
{
    WordCounts counts;
    qint64 counted = 0;
    qint64 blanks = 0;
    qint64 carriageReturns = 0;

    // By code point, so a character outside the basic plane counts once.
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes.at(i);
        // A blank stands after the text; it is only ever looked at as the last character's follower.
        const char32_t next = i + 1 < codes.size() ? codes.at(i + 1) : U' ';
        if (c > 31 && c < 126)
            ++counted;
        if (c == 32)
            ++blanks;
        if (c == 13)
            ++carriageReturns;
        if (c >= 0x80)
            ++counts.doubleByte;
        // A word ends at anything but a letter, an apostrophe or a hyphen.
        if (isAsciiLetter(c) && !isAsciiLetter(next) && next != U'\'' && next != U'-')
            ++counts.latinWords;
    }

    counts.charactersWithSpaces = counted;
    counts.charactersNoSpaces = counted - blanks;
    counts.paragraphs = carriageReturns + ((!codes.isEmpty() && codes.last() == 13) ? 0 : 1);
    counts.lines = lines;
    counts.words = counts.doubleByte + counts.latinWords;
    return counts;
}

QString wordCountText(const QTextDocument& body)
{
    QString text;
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        if (block != body.begin())
            text += QLatin1String("\r\n");
        QString line = block.text();
        line.remove(QChar::ObjectReplacementCharacter);
        line.replace(QChar::LineSeparator, QLatin1String("\r\n"));
        line.replace(QChar::Nbsp, QLatin1Char(' '));
        text += line;
    }
    return text;
}

int displayLineCount(const QTextDocument& body)
{
    // The layout works in chunks while the program is idle: asking for the size finishes it first.
    if (QAbstractTextDocumentLayout* layout = body.documentLayout())
        layout->documentSize();
    int lines = 0;
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        lines += (layout && layout->lineCount() > 0) ? layout->lineCount() : 1;
    }
    return std::max(lines, 1);
}

} // namespace documents
