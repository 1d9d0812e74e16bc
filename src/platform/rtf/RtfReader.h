#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// Outcome of reading RTF into a document. `ok` is false only when the input is not RTF at all;
// `complete` is false when the input was cut short or broke a limit (`problem` says which), and
// the document then holds everything that could be read.
struct ReadResult
{
    bool ok = false;
    bool complete = false;
    QString problem;
};

// RTF -> QTextDocument. The document is cleared first; pictures become image resources of it.
class RtfReader
{
public:
    // Units below 256 are the bytes of the stream (a file read as Latin-1 gives exactly those).
    static ReadResult read(const QString& rtf, QTextDocument& document);
    static ReadResult read(const QByteArray& rtf, QTextDocument& document);
    // True when the text starts with "{\rtf".
    static bool looksLikeRtf(const QString& text);
};

} // namespace rtf
