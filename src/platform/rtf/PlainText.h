#pragma once

#include <QByteArrayView>
#include <QString>

namespace rtf {

// The text a reader of the body sees, for the search shadow and the word count: paragraphs and line
// breaks as "\n", tabs kept, pictures and hidden text left out. The stored-body rules apply first, as
// when the body is shown: every "</P>" becomes a line break, and a body that does not start with
// "{\rtf" is plain text (its line breaks normalised to "\n").
QString PlainText(const QString& rtf);
// The same for a body as the UTF-8 it is stored in. The data of its pictures, tens of megabytes for a photo, is
// never widened into text.
QString PlainText(QByteArrayView utf8);
// The text of rich text as the clipboard or a file gives it, read as RtfReader reads it: each byte a character,
// which the code pages the text declares decode, and no stored-body rule ("</P>" stays as it is). The data of its
// pictures is never widened into text.
QString PlainTextOfBytes(QByteArrayView rtf);

} // namespace rtf
