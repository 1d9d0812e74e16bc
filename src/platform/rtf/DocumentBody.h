#pragma once

#include "platform/rtf/RtfReader.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QTextDocument;

namespace rtf {

// How a stored document body (Code_Content) reaches the editor and goes back to the store.
class DocumentBody
{
public:
    // Every "</P>" (exact case) becomes a carriage return and line feed.
    static QString prepareStored(const QString& stored);
    // Shows a stored body: after prepareStored, RTF when it starts with "{\rtf", else plain text.
    // A plain body always succeeds; an RTF body reports what the reader found.
    static ReadResult load(const QString& stored, QTextDocument& document);
    // The body to write on save, as the UTF-8 the store keeps, or nothing when the document is not marked
    // changed: the stored body must then stay as it is.
    static std::optional<QByteArray> forSave(const QTextDocument& document, bool modifiedMark);
};

} // namespace rtf
