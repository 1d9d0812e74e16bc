#pragma once

#include "documents/export/PictureFiles.h"

#include <QHash>
#include <QString>

class QByteArray;
class QIODevice;
class QTextDocument;

namespace docexport {

// Qt's ODF writer encodes every picture anew as PNG: a photo's JPEG came out five times its size, after a minute of
// encoding. The pictures a body keeps bytes for go to the writer as stand-ins of one pixel, and their bytes then
// take the stand-ins' place in the package. The word processor that turns the package into a .doc does not turn
// a photo by its tag: such a photo goes as a JPEG of its upright pixels.
class OdtPictures
{
public:
    // Puts the stand-ins into `document`, the export's own copy, in place of its pictures with stored bytes and a
    // size of their own (a stand-in would give a picture without one the size of a pixel).
    explicit OdtPictures(QTextDocument& document);

    // Writes `package`, as Qt's ODF writer wrote it from that document, to `out` with the stored bytes in place of
    // the stand-ins. False when the package does not read or `out` does not take it.
    bool write(const QByteArray& package, QIODevice& out) const;

private:
    QHash<QString, PictureFile> m_stored; // by picture name
};

} // namespace docexport
