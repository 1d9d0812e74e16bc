#pragma once

#include "platform/base/Progress.h"

#include <functional>
#include <memory>

class QTextCursor;
class QTextDocument;

namespace rtf {

// Copies the text from `start` to `end` of `source`, with its formats, lists and pictures, to `at`, as Qt's
// QTextCursor::insertFragment of that range would put it (the selection of `at` is replaced), and leaves `at`
// after it. Qt builds a fragment's lists block by block in time that grows with the square of their length;
// this copy takes time that grows with the text where the target is an rtf::LongListDocument.
void copyText(const QTextDocument& source, int start, int end, QTextCursor& at);

// All of `source` copied to `at` as copyText copies it, a part of whole paragraphs of about `partCharacters` at a
// time: the first part is an edit of its own that makes `opening` first, each later part joins it, so the copy is
// one undo step and a window can answer between parts. `progress` is told after each part; when it says stop, the
// copy stops there and false is returned, the parts copied left in.
bool copyTextInParts(const QTextDocument& source, QTextCursor& at, const std::function<void()>& opening,
                     int partCharacters, base::Progress& progress);

// A document of its own holding `source` from `start` to `end` (the whole of it by default): its text, formats,
// lists, pictures, tables and frames, and the settings it is laid out with, for printing or export to change as they
// need. QTextDocument::clone crashes on a document whose only paragraph is an empty list item, and copies lists in
// time that grows with the square of their length; this copy costs what reading the body costs. A part of a
// document is copied as a selection is (copyText): its tables become paragraphs. A step of `progress` (of a total
// not known) comes every few thousand characters, so that a window can answer while a long body is copied; null when
// the user stopped it.
std::unique_ptr<QTextDocument> copyDocument(const QTextDocument& source, int start = 0, int end = -1,
                                            base::Progress& progress = base::NoProgress::instance());

} // namespace rtf
