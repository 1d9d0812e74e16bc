#pragma once

#include <QtGlobal>

class QByteArrayView;
class QStringView;

namespace documents {

// Never more bytes of text than Qt reads of an HTML `page`, found without reading it and in one pass over it. Its tags
// are taken as Qt takes them, which is not always as a browser does; what is shown of them is counted only where it
// is sure to be: no text of the head, a title, a style, a script or after a link, none that Qt drops after the tag
// of a table or of its row, a run of blanks one byte between words, a character reference one byte, no control
// character nor any other that the paste drops.
qint64 pageTextBytes(QStringView page);
// Never more bytes of text than the rich text `rtf`, as the clipboard or a file gives it, is read to.
qint64 richTextBytes(QByteArrayView rtf);

} // namespace documents
