#pragma once

#include <QtGlobal>

#include <functional>

class QString;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace base {
class Progress;
}

namespace documents {

// Plain text longer than this goes into a body a part at a time: Qt lays out all of a change before anything else
// can happen, and a text of this size takes it about a third of a second.
inline constexpr qsizetype LongTextCharacters = 256 * 1024;

// Inserts `text` at `cursor` in place of its selection, as one undo step, a part of whole paragraphs at a time:
// each part is laid out before `progress` is told and the next goes in, and the body is laid out up to the caret
// at the end. When `progress` says stop, the body is put back as it was, with nothing to redo, and false returned.
bool insertTextInParts(QTextCursor& cursor, const QString& text, base::Progress& progress);
// The same in `letters`, as QTextCursor::insertText(text, letters) puts it.
bool insertTextInParts(QTextCursor& cursor, const QString& text, const QTextCharFormat& letters,
                       base::Progress& progress);
// The letters QTextCursor::insertText(text) gives a text at `cursor`.
QTextCharFormat insertedLetters(const QTextCursor& cursor);

// Copies all of `source` to `cursor` in place of its selection, as rtf::copyText copies it, making `opening` first, as
// one undo step; a source longer than LongTextCharacters goes in a part of whole paragraphs at a time, as
// insertTextInParts puts a text, and is then laid out up to the caret. When `progress` says stop, the body is put back
// as it was, with nothing to redo, and false returned.
bool copyInParts(QTextCursor& cursor, const QTextDocument& source, const std::function<void()>& opening,
                 base::Progress& progress);

// An undo or redo step that puts back more than this is laid out a part at a time, which lays the body out again up to
// the caret. A smaller one Qt lays out at once in well under a second: sooner, in a large body, than the parts.
inline constexpr qsizetype LongStepCharacters = 1024 * 1024;

// Which way through a body's undo history.
enum class HistoryStep { Undo, Redo };

// Makes `change` to the body of `cursor`. Qt lays out all of what a change puts in before anything else can happen; a
// change that puts in more than LongStepCharacters is made without that, and the body is then laid out up to the
// caret a part at a time, `progress` told after each (a small change tells it nothing). When it says stop, the change
// stays made, the rest is left to Qt's own layout, which goes on while the window is idle, and false is returned.
bool makeChange(QTextCursor& cursor, const std::function<void()>& change, base::Progress& progress);

// Takes the next undo or redo step of the body of `cursor`, the cursor following it as QTextDocument::undo() moves
// it. Qt lays all of what a step puts back out before anything else can happen; a step that puts back more than
// LongStepCharacters is taken without that, and the body is then laid out up to the caret a part at a time,
// `progress` told after each (a small step tells it nothing). When it says stop, the step stays taken, the rest is
// left to Qt's own layout, which goes on while the window is idle, and false is returned.
bool takeHistoryStep(QTextCursor& cursor, HistoryStep step, base::Progress& progress);

// Takes the last step of the body of `cursor` back, with nothing left to redo, as a change stopped part way is: what
// it puts back is left to Qt's own layout, which goes on while the window is idle.
void takeBack(QTextCursor& cursor);

// Lays `body` out to its end a part at a time, telling `progress` after each; false when it says stop, with the
// rest left to Qt's own layout, which goes on while the window is idle.
bool layOutInParts(QTextDocument& body, base::Progress& progress);

} // namespace documents
