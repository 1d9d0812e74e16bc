#pragma once

#include <QString>

namespace rtf {

// The text a reader of the body sees, for the search shadow and the word count: paragraphs and line
// breaks as "\n", tabs kept, pictures and hidden text left out. The stored-body rules apply first, as
// when the body is shown: every "</P>" becomes a line break, and a body that does not start with
// "{\rtf" is plain text (its line breaks normalised to "\n").
QString PlainText(const QString& rtf);

} // namespace rtf
