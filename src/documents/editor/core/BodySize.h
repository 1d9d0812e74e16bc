#pragma once

#include <QtGlobal>

#include <optional>

class QFont;
class QString;
class QTextCursor;
class QTextDocument;

namespace documents {

// How much of a body there is, as the editor's limits count it.
struct BodySize
{
    qint64 bytes = 0;            // of text, in UTF-8, as the store keeps it
    double height = 0;           // pixels, laid out: an estimate that is never short
    qint64 longestParagraph = 0; // characters
};

// What one body may hold in the editor. Qt lays a body out whole to show it: every line is shaped, about half a
// second to the megabyte, and again after a resize, an undo or redo of a large change; a paragraph is laid out
// whole at every change of it. And Qt's layout never ends once a body is taller than 2^23 pixels (8,388,607): the
// estimated height stays below that with room to spare.
namespace bodylimits {
inline constexpr qint64 MaxBytes = 10'000'000;
inline constexpr double MaxHeight = 8'000'000;
inline constexpr qint64 MaxParagraph = 500'000;
} // namespace bodylimits

// A body over a limit: which one, how much there would be and how much there may be, in that limit's own unit
// (bytes; lines of the body's letters; characters).
struct BodyRefusal
{
    enum Limit { Bytes, Lines, Paragraph };
    Limit limit = Bytes;
    qint64 size = 0;
    qint64 allowed = 0;
};

// Plain `text` as a body's paragraphs in `font`, wrapped at `width` pixels (0 or less: not wrapped).
BodySize sizeOfText(const QString& text, const QFont& font, double width);
// The whole body, at its own width.
BodySize sizeOfBody(const QTextDocument& body);
// The body with `text` typed in place of the selection of `cursor`, in the caret's letters.
BodySize sizeAfterInsert(const QTextCursor& cursor, const QString& text);
// The body with `page` in place of the selection of `cursor`. The paragraph at the caret is taken to join the page's
// longest: a little more, never less.
BodySize sizeAfterInsert(const QTextCursor& cursor, const QTextDocument& page);

// The body with `added` bytes of text in place of the selection of `cursor`, measured by its bytes alone: what the
// text's lines and paragraphs add is known only once it is made. At most the largest qint64.
BodySize bytesAfterInsert(const QTextCursor& cursor, qint64 added);

// Nothing when `size` is within the limits; else the first limit it passes. Lines are counted in `font`.
std::optional<BodyRefusal> refusalOf(const BodySize& size, const QFont& font);

} // namespace documents
