#pragma once

#include <QString>
#include <QStringView>

class QTextCursor;
class QTextDocument;

namespace documents {

// The find options of the find window: whole word (2) and match case (4), as one value 0, 2, 4 or 6.
struct FindOptions
{
    bool wholeWord = false;
    bool matchCase = false;

    int value() const { return (wholeWord ? 2 : 0) + (matchCase ? 4 : 0); }
    static FindOptions fromValue(int value) { return {(value & 2) != 0, (value & 4) != 0}; }
};

// Where `what` first occurs in `text` at or after `from`, or -1. An empty search text finds nothing. A whole
// word has neither a letter, a digit nor "_" right before or after it.
qsizetype findText(QStringView text, QStringView what, qsizetype from, FindOptions options);

// The document's text with one character per cursor position (paragraph ends and pictures included).
QString searchableText(const QTextDocument& document);

// Finds `what` from position `from` to the end (no wrap-around); a cursor selecting the match, or a null cursor.
QTextCursor findInDocument(QTextDocument& document, const QString& what, int from, FindOptions options);

// Whether the cursor selects a match of `what` under the options, just as findInDocument would select it.
bool selectsMatch(const QTextCursor& cursor, const QString& what, FindOptions options);

// Replaces every occurrence present before the call, each exactly once (a replacement that holds the search
// text is not searched again), as one step of the undo history. Returns how many were replaced.
qint64 replaceAll(QTextDocument& document, const QString& what, const QString& with, FindOptions options);

} // namespace documents
