#pragma once

#include <functional>
#include <memory>

class QMimeData;
class QTextCursor;
class QTextDocument;

namespace documents {

// The rich text of this program's own copy where it differs from what other programs are given, each photo in the
// bytes the body keeps for it.
inline constexpr char OwnRtfFormat[] = "application/x-ravelo-rtf";

// Runs the work it is given; the editor shows its busy pointer meanwhile.
using AroundWork = std::function<void(const std::function<void()>& work)>;

// The selection as the clipboard, the selection clipboard and drags carry it: as rich text (RTF, with each picture
// in the bytes the body keeps for it, so a photo stays the same JPEG), as HTML with its pictures in the page, and
// as plain text; a selection of one picture also as that picture's own PNG or JPEG. A photo its tag turns goes in
// the rich text and the page as a JPEG of its upright pixels, and in its own bytes in OwnRtfFormat. Each form is made
// when first asked for, inside `around`. Qt's own copy builds its lists block by block, in time that grows with the
// square of their length: Ctrl+A on a long list would stall the window. This copy is made in time that grows with the
// selection.
std::unique_ptr<QMimeData> copySelection(const QTextCursor& selection, AroundWork around = {});

// The selection's text, formats, lists and pictures, as Qt's own copy of a selection has them, into `target`
// (empty). Quick for long lists where `target` is an rtf::LongListDocument.
void copySelectionInto(const QTextCursor& selection, QTextDocument& target);

} // namespace documents
