#include "documents/editor/ContentEdit.h"

#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/SelectionCopy.h"
#include "platform/rtf/LongListDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace documents {

namespace {

// Rich text formats other programs put on the clipboard, read by the RTF engine itself.
const char* const RtfFormats[] = {"text/rtf", "application/rtf", "text/richtext"};

QByteArray rtfOf(const QMimeData* source)
{
    for (const char* format : RtfFormats) {
        const QString name = QString::fromLatin1(format);
        if (source->hasFormat(name))
            return source->data(name);
    }
    return {};
}

} // namespace

ContentEdit::ContentEdit(QWidget* parent)
    : QTextEdit(parent)
{
    // Long lists stay quick to edit in a document of this kind; it keeps the font and metrics Qt gave its own.
    auto* body = new rtf::LongListDocument(this);
    body->setDefaultFont(document()->defaultFont());
    body->documentLayout()->setPaintDevice(document()->documentLayout()->paintDevice());
    setDocument(body);
    setObjectName(QStringLiteral("Txt_Content"));
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // The rulers follow the mouse without a button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

QMimeData* ContentEdit::createMimeDataFromSelection() const
{
    return copySelection(textCursor()).release();
}

bool ContentEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void ContentEdit::insertFromMimeData(const QMimeData* source)
{
    insertContent(source);
}

void ContentEdit::insertContent(const QMimeData* source)
{
    if (!source)
        return;
    QTextCursor cursor = textCursor();
    const QByteArray rtf = rtfOf(source);
    if (!rtf.isEmpty() || source->hasHtml()) {
        QTextDocument storable;
        storable.setDefaultFont(document()->defaultFont());
        readStorable(source->hasHtml() ? source->html() : QString(), rtf, storable);
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertDocument(cursor, storable);
        cursor.endEditBlock();
    } else if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (image.isNull())
            return;
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertImage(addPicture(*document(), image));
        cursor.endEditBlock();
    } else if (source->hasText()) {
        cursor.insertText(source->text());
    } else {
        return;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ContentEdit::keyReleaseEvent(QKeyEvent* event)
{
    QTextEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        Q_EMIT keyReleased();
}

void ContentEdit::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    Q_EMIT mouseMoved(event->position().toPoint());
}

void ContentEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    Q_EMIT focusEntered();
}

} // namespace documents
