/*
 * Find and replace over a flat string of the document. searchableText puts
 * QChar::ParagraphSeparator between paragraph texts, so each index in the string equals a cursor
 * position. findInDocument, selectsMatch and replaceAll therefore use string indices directly as
 * positions. findText and matchesAt apply the same case and whole-word rules. replaceAll finds
 * every match on the unchanged text before it edits anything.
 */
#include "documents/editor/core/TextSearch.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace documents {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// "cat" in "a cat." at 2 is whole, with a space before it and "." after. In "cats" the "s" after
// it fails the test.
bool isWholeWord(QStringView text, qsizetype at, qsizetype length)
{
    if (at > 0 && isWordCharacter(text.at(at - 1)))
        return false;
    const qsizetype end = at + length;
    return end >= text.size() || !isWordCharacter(text.at(end));
}

// Whether `what` stands in `text` at `at`, as findText would find it there.
bool matchesAt(QStringView text, QStringView what, qsizetype at, FindOptions options)
{
    // Rejects a negative position and any match that would run past the end of the text.
    if (what.isEmpty() || at < 0 || at > text.size() - what.size())
        return false;
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return text.sliced(at, what.size()).compare(what, sensitivity) == 0 &&
           (!options.wholeWord || isWholeWord(text, at, what.size()));
}

} // namespace

qsizetype findText(QStringView text, QStringView what, qsizetype from, FindOptions options)
{
    if (what.isEmpty() || from < 0)
        return -1;
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // After a candidate fails the whole-word test, the search resumes one character on, so a match
    // that starts inside the failed candidate is still found.
    for (qsizetype at = text.indexOf(what, from, sensitivity); at >= 0; at = text.indexOf(what, at + 1, sensitivity)) {
        if (!options.wholeWord || isWholeWord(text, at, what.size()))
            return at;
    }
    return -1;
}

QString searchableText(const QTextDocument& document)
{
    QString text;
    // characterCount includes the final paragraph mark, so the reserve covers every position.
    text.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The separator goes between paragraphs, never after the last one.
        if (block != document.begin())
            text += QChar::ParagraphSeparator;
        text += block.text();
    }
    return text;
}

QTextCursor findInDocument(QTextDocument& document, const QString& what, int from, FindOptions options)
{
    const qsizetype at = findText(searchableText(document), what, from, options);
    if (at < 0)
        return QTextCursor();
    QTextCursor cursor(&document);
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + what.size()), QTextCursor::KeepAnchor);
    return cursor;
}

bool selectsMatch(const QTextCursor& cursor, const QString& what, FindOptions options)
{
    // The length check comes first, so the text is built only when the selection could be a match.
    if (cursor.isNull() || !cursor.hasSelection() || cursor.selectionEnd() - cursor.selectionStart() != what.size())
        return false;
    return matchesAt(searchableText(*cursor.document()), what, cursor.selectionStart(), options);
}

qint64 replaceAll(QTextDocument& document, const QString& what, const QString& with, FindOptions options)
{
    const QString text = searchableText(document);
    QList<qsizetype> matches;
    // Each search resumes after the previous match, so matches never overlap; "aa" in "aaaa" is
    // found at 0 and 2.
    for (qsizetype at = findText(text, what, 0, options); at >= 0; at = findText(text, what, at + what.size(), options))
        matches.append(at);
    if (matches.isEmpty())
        return 0;

    // From the last match back, so the positions found in the text still hold.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype i = matches.size() - 1; i >= 0; --i) {
        cursor.setPosition(static_cast<int>(matches.at(i)));
        cursor.setPosition(static_cast<int>(matches.at(i) + what.size()), QTextCursor::KeepAnchor);
        cursor.insertText(with);
    }
    cursor.endEditBlock();
    return matches.size();
}

} // namespace documents
