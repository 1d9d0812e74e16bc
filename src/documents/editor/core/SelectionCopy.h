#pragma once

#include <memory>

class QMimeData;
class QTextCursor;
class QTextDocument;

namespace documents {

// The selection as the clipboard, the selection clipboard and drags carry it, with the formats Qt's own editor
// offers (plain text, HTML, OpenDocument text), made when asked for. Qt's own copy builds its lists block by
// block, in time that grows with the square of their length: Ctrl+A on a long list would stall the window.
// This copy is made in time that grows with the selection.
std::unique_ptr<QMimeData> copySelection(const QTextCursor& selection);

// The selection's text, formats, lists and pictures, as Qt's own copy of a selection has them, into `target`
// (empty). Quick for long lists where `target` is an rtf::LongListDocument.
void copySelectionInto(const QTextCursor& selection, QTextDocument& target);

} // namespace documents
