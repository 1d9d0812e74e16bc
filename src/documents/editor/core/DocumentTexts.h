#pragma once

#include "documents/editor/core/BodyFiles.h"
#include "documents/editor/core/BodySize.h"
#include "documents/editor/core/PicturesLeftOut.h"
#include "platform/rtf/RtfReader.h"

#include <QString>

namespace documents {

// The title of the program's message boxes (AppTitle).
QString appTitle();

// What the person is told when a stored body opens read only in part.
QString bodyReadInPartText(const rtf::ReadReport& read);

// What would have brought a body past the editor's limits.
enum class BodyChange { Paste, Open, Import, NumberedLines };

// What the person is told of a text refused for the editor's limits: what was refused, the size it would make and
// the limit.
QString bodyRefusedText(const BodyRefusal& refusal, BodyChange change);

// What the person is told of a file for Import File that was not read: its size alone (`fileBytes`) is past the limit.
QString importFileTooLargeText(qint64 fileBytes);

// What the person is told of a file for Import File that could not be read: why, in their words.
QString importFailedText(BodyFileError error);

// What the person is told of a file for Import File whose encoding was a guess: which encoding it was read as.
QString encodingGuessedText(TextEncoding encoding);

// What the person is told of the pictures of a paste that were left out: how many, and why.
QString picturesLeftOutText(const PicturesLeftOut& leftOut);

// A failure the error log keeps, written there; returns what the person is told: "Error:" with the number, then
// what went wrong.
QString logFailure(const QString& location, const QString& description, int number);

} // namespace documents
