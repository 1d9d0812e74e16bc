#include "documents/editor/core/LargeBody.h"

#include "platform/base/Progress.h"
#include "platform/rtf/TextCopy.h"

#include <QAbstractTextDocumentLayout>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace documents {

namespace {

// About a tenth of a second of Qt's layout.
constexpr qsizetype PartCharacters = 64 * 1024;

// Where the part of `text` that starts at `from` ends: after the last line feed within a part's length, else
// after the first one beyond it. A paragraph split between parts would be laid out again with each of them.
qsizetype partEnd(const QString& text, qsizetype from)
{
    const qsizetype limit = from + PartCharacters;
    if (limit >= text.size())
        return text.size();
    const qsizetype last = text.lastIndexOf(u'\n', limit - 1);
    if (last >= from)
        return last + 1;
    const qsizetype next = text.indexOf(u'\n', limit);
    return next < 0 ? text.size() : next + 1;
}

// Lays `body` out up to `position`, a part at a time; `progress` is told `done` of `total` at each part.
bool layOutUpTo(QTextDocument& body, int position, base::Progress& progress, qint64 done, qint64 total)
{
    QAbstractTextDocumentLayout* layout = body.documentLayout();
    for (int at = 0; at < position;) {
        at = int(std::min<qint64>(qint64(at) + PartCharacters, position));
        // Asking for a paragraph's place lays the body out as far as that paragraph.
        layout->blockBoundingRect(body.findBlock(at));
        if (!progress.step(done < 0 ? at : done, total < 0 ? position : total))
            return false;
    }
    return true;
}

} // namespace

QTextCharFormat insertedLetters(const QTextCursor& cursor)
{
    // A picture's object type stays with the picture.
    QTextCharFormat letters = cursor.charFormat();
    letters.clearProperty(QTextFormat::ObjectType);
    return letters;
}

bool insertTextInParts(QTextCursor& cursor, const QString& text, base::Progress& progress)
{
    return insertTextInParts(cursor, text, insertedLetters(cursor), progress);
}

bool insertTextInParts(QTextCursor& cursor, const QString& text, const QTextCharFormat& letters,
                       base::Progress& progress)
{
    QTextDocument& body = *cursor.document();
    const qsizetype total = text.size();
    if (total == 0) {
        cursor.insertText(text, letters);
        return true;
    }
    bool going = true;
    for (qsizetype from = 0; from < total && going;) {
        const qsizetype end = partEnd(text, from);
        // One undo step: the first part opens it, each later part joins it.
        if (from == 0)
            cursor.beginEditBlock();
        else
            cursor.joinPreviousEditBlock();
        cursor.insertText(text.mid(from, end - from), letters);
        cursor.endEditBlock();
        from = end;
        going = progress.step(from, total);
    }
    // Where Qt's own layout was still under way (after a resize), the rest up to the caret is laid out here too.
    if (going && layOutUpTo(body, cursor.position(), progress, total, total))
        return true;
    takeBack(cursor);
    return false;
}

bool copyInParts(QTextCursor& cursor, const QTextDocument& source, const std::function<void()>& opening,
                 base::Progress& progress)
{
    const int total = source.characterCount() - 1;
    if (total <= LongTextCharacters) {
        cursor.beginEditBlock();
        opening();
        rtf::copyText(source, 0, total, cursor);
        cursor.endEditBlock();
        return true;
    }
    if (rtf::copyTextInParts(source, cursor, opening, int(PartCharacters), progress) &&
        layOutUpTo(*cursor.document(), cursor.position(), progress, total, total))
        return true;
    takeBack(cursor);
    return false;
}

bool makeChange(QTextCursor& cursor, const std::function<void()>& change, base::Progress& progress)
{
    QTextDocument& body = *cursor.document();
    const QSizeF page = body.pageSize();
    bool large = false;
    // Qt says what a change is before it lays it out; without a page it lays none of it out. Only a large change goes
    // so: it clears the layout of the whole body, all of which is then laid out again.
    const QMetaObject::Connection told =
        QObject::connect(&body, &QTextDocument::contentsChange, [&](int, int, int added) {
            if (large || added <= LongStepCharacters)
                return;
            large = true;
            body.setPageSize(QSizeF(0, 0));
        });
    change();
    QObject::disconnect(told);
    if (!large)
        return true;
    body.setPageSize(page);
    return layOutUpTo(body, cursor.position(), progress, -1, -1);
}

bool takeHistoryStep(QTextCursor& cursor, HistoryStep step, base::Progress& progress)
{
    QTextDocument& body = *cursor.document();
    return makeChange(
        cursor, [&] { step == HistoryStep::Undo ? body.undo(&cursor) : body.redo(&cursor); }, progress);
}

void takeBack(QTextCursor& cursor)
{
    // A selection the change replaced comes back: a large one is not laid out at once.
    class Stopped final : public base::Progress
    {
    public:
        bool step(qint64, qint64) override { return false; }
    } stopped;
    takeHistoryStep(cursor, HistoryStep::Undo, stopped);
    cursor.document()->clearUndoRedoStacks(QTextDocument::RedoStack);
}

bool layOutInParts(QTextDocument& body, base::Progress& progress)
{
    if (!layOutUpTo(body, body.characterCount(), progress, -1, -1))
        return false;
    body.documentLayout()->documentSize();
    return true;
}

} // namespace documents
