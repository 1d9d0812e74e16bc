#pragma once

#include "platform/base/Result.h"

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

enum class Imported { RichText, PlainText, Nothing };

// Replaces the body with a file. The path's last three characters decide: "RTF" rich text, "TXT" plain text
// (UTF-8, else GB18030), anything else loads nothing. The whole body is replaced as one undoable step.
base::Result<Imported, BodyFileError> importBody(const QString& path, QTextDocument& body);

// Plain text as it comes from a file: UTF-8 when the bytes are valid UTF-8, else GB18030.
QString decodeTextFile(const QByteArray& bytes);

} // namespace documents
