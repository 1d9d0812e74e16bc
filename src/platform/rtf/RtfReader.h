#pragma once

#include "platform/base/Result.h"
#include "platform/pictures/PictureLimits.h"
#include "platform/rtf/ReadShortfall.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

enum class ReadError {
    NotRtf, // the text does not start with "{\rtf"; the document is left as it was
};

// What a read that took place found. `complete` is false when the input was cut short, broke a limit or held
// pictures that could not be shown (`problem` and `shortfall` say what came first); the document then holds
// everything that could be read.
struct ReadReport
{
    bool complete = true;
    QString problem;
    ReadShortfall shortfall = ReadShortfall::None;
    int picturesSkipped = 0;
    bool picturesOverBudget = false; // some of them because the pictures before them took all the memory allowed
};

using ReadResult = base::Result<ReadReport, ReadError>;

// RTF -> QTextDocument. The document is cleared first; pictures become image resources of it, and a PNG or JPEG
// keeps its bytes beside its pixels (PictureBytes). The pictures' pixels take at most `pictureBudget` bytes: those
// past it are left out.
class RtfReader
{
public:
    // Units below 256 are the bytes of the stream (a file read as Latin-1 gives exactly those).
    static ReadResult read(const QString& rtf, QTextDocument& document,
                           qint64 pictureBudget = pictures::limits::MaxDocumentPictureBytes);
    static ReadResult read(const QByteArray& rtf, QTextDocument& document,
                           qint64 pictureBudget = pictures::limits::MaxDocumentPictureBytes);
    // True when the text starts with "{\rtf".
    static bool looksLikeRtf(const QString& text);
};

} // namespace rtf
