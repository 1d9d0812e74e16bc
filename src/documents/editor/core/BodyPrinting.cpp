#include "documents/editor/core/BodyPrinting.h"

#include <QPagedPaintDevice>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace documents {

void printBody(const QTextDocument& body, const QTextCursor& selection, QPagedPaintDevice& device)
{
    // A copy keeps the pictures and leaves the editor's own document and layout alone.
    std::unique_ptr<QTextDocument> copy(body.clone());
    if (selection.hasSelection() && selection.document() == &body) {
        const int start = selection.selectionStart();
        const int end = selection.selectionEnd();
        QTextCursor cut(copy.get());
        cut.movePosition(QTextCursor::End);
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        cut.setPosition(0);
        cut.setPosition(start, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    copy->print(&device);
}

} // namespace documents
