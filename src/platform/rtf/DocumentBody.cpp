/*
 * Carries a stored document body into a QTextDocument and back. load normalizes "</P>", passes RTF
 * to RtfReader and shows anything else as plain text. forSave writes RTF only when the caller
 * passes a modified mark.
 */
#include "platform/rtf/DocumentBody.h"

#include "platform/rtf/RtfWriter.h"

#include <QTextDocument>

namespace rtf {

QString DocumentBody::prepareStored(const QString& stored)
{
    QString body = stored;
    body.replace(QLatin1String("</P>"), QLatin1String("\r\n"));
    return body;
}

ReadResult DocumentBody::load(const QString& stored, QTextDocument& document)
{
    const QString body = prepareStored(stored);
    if (RtfReader::looksLikeRtf(body))
        return RtfReader::read(body, document);
    const bool undo = document.isUndoRedoEnabled();
    // Undo is turned off while the plain text is set, so loading adds no undo step, and the
    // earlier setting is restored after.
    document.setUndoRedoEnabled(false);
    document.setPlainText(body);
    document.setUndoRedoEnabled(undo);
    // Marked unchanged, so until it is edited, a save that passes the document's mark returns
    // nothing.
    document.setModified(false);
    return ReadReport{};
}

std::optional<QByteArray> DocumentBody::forSave(const QTextDocument& document, bool modifiedMark)
{
    if (!modifiedMark)
        return std::nullopt;
    // Our RTF is ASCII, and so its own UTF-8.
    return RtfWriter::toRtf(document);
}

} // namespace rtf
