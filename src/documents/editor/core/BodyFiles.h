#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace documents {

enum class BodyFileError {
    Read,        // it could not be read, for another reason
    Write,       // it could not be written
    Missing,     // no file has that name
    Denied,      // the person may not read it
    Folder,      // the name is a folder's
    NotAFile,    // a pipe, a device or a socket: not opened, as it may never give its end
    DeviceError, // the disk or medium would not give its contents back (an input/output error)
};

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

// What a plain text file was read as.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Gb18030, Latin1 };

// A file read for Import File, not yet in the body. The path's last three characters decide: "RTF" rich text (a file
// that is not RTF inside is taken as plain text), "TXT" plain text, anything else nothing.
struct ImportFile
{
    Imported kind = Imported::Nothing;
    qint64 fileBytes = 0;
    // Its size alone puts its text past the bytes a body holds, or it gave more than that size before it ended: it was
    // not read, or not read to its end, and `fileBytes` is at least its size.
    bool tooLarge = false;
    QByteArray rtf; // rich text, as its bytes
    QString text;   // plain text, decoded, each line ending in a line feed
    TextEncoding encoding = TextEncoding::Utf8;
    // The file does not say its encoding and its bytes do not make it plain: the reading may be wrong.
    bool encodingGuessed = false;
};

// Reads a file for Import File: the bytes of rich text, or plain text decoded (`decodeTextFile`). A file is never
// read whole when its size alone tells that its text is more than a body holds, nor past the size at which it would
// (a file that says it is smaller than it reads). Only a file kept on a disk is opened: a pipe, a device or a socket
// is refused before it is opened, as it may keep the window waiting for an end that never comes.
base::Result<ImportFile, BodyFileError> readImportFile(const QString& path);

// Plain text as read from a file.
struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    bool guessed = false; // as ImportFile::encodingGuessed
};

// Plain text as it comes from a file: UTF-16 after its byte order mark; else UTF-16 where its bytes plainly are (a
// byte of zero in every other byte of text that is mostly Latin or Chinese, Japanese or Korean); else UTF-8 when the
// bytes are valid UTF-8; else GB18030, a guess.
DecodedText decodeTextFile(const QByteArray& bytes);

} // namespace documents
