#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace documents {

enum class BodyFileError { Read, Write };

enum class SavedAs { PlainText, RichText };
struct SaveAsOutcome
{
    QString path; // where the copy went: the chosen name, or that name with ".txt" added
    SavedAs format = SavedAs::PlainText;
};

// Saves a copy of the body. The last three characters of the file's name, in any letter case, decide: "txt"
// plain text (UTF-8), "rtf" rich text, anything else plain text under the name with ".txt" added.
base::Result<SaveAsOutcome, BodyFileError> saveBodyAs(const QTextDocument& body, const QString& path);

// A copy of a stored body that the editor refused to open, made without showing it: "rtf" rich text as it is stored
// where it is rich text, else plain text (UTF-8) under the name as `saveBodyAs` names it.
base::Result<SaveAsOutcome, BodyFileError> saveStoredBodyAs(const QString& stored, const QString& path);

enum class Imported { RichText, PlainText, Nothing };

// A file read for Import File, not yet in the body. The path's last three characters decide: "RTF" rich text (a file
// that is not RTF inside is taken as plain text), "TXT" plain text, anything else nothing.
struct ImportFile
{
    Imported kind = Imported::Nothing;
    qint64 fileBytes = 0;
    // Its size alone puts its text past the bytes a body holds: it was not read.
    bool tooLarge = false;
    QByteArray rtf; // rich text, as its bytes
    QString text;   // plain text, decoded, each line ending in a line feed
};

// Reads a file for Import File: the bytes of rich text, or plain text decoded (`decodeTextFile`). A file is never
// read whole when its size alone tells that its text is more than a body holds.
base::Result<ImportFile, BodyFileError> readImportFile(const QString& path);

// Plain text as it comes from a file: UTF-16 after its byte order mark, else UTF-8 when the bytes are valid UTF-8,
// else GB18030.
QString decodeTextFile(const QByteArray& bytes);

} // namespace documents
