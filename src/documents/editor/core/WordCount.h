#pragma once

#include <QString>
#include <QStringView>

class QTextDocument;

namespace documents {

// The seven figures of the word-count panel. 64-bit, so no length of text can overflow them.
struct WordCounts
{
    qint64 words = 0;                // double-byte characters + Latin words
    qint64 charactersNoSpaces = 0;   // counted characters - blanks
    qint64 charactersWithSpaces = 0; // counted characters: codes 32 to 125
    qint64 paragraphs = 0;
    qint64 lines = 0;      // display lines, as the editor reports them
    qint64 latinWords = 0; // runs of ASCII letters, joined by apostrophes and hyphens
    qint64 doubleByte = 0; // every character from U+0080 on (Chinese characters, Korean words)

    bool operator==(const WordCounts&) const = default;
};

// Counts `text`, in which paragraphs end with "\r\n"; `lines` is the editor's display line count.
WordCounts countWords(QStringView text, qint64 lines);

// The body as the count reads it: paragraphs joined by "\r\n", pictures left out.
QString wordCountText(const QTextDocument& body);

// Lines as laid out on screen: a wrapped paragraph counts as several; an empty body has 1.
int displayLineCount(const QTextDocument& body);

} // namespace documents
