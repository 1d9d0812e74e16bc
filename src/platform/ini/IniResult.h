#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace ini {

enum class IniError {
    InvalidName,      // empty section or key, or one holding a line break, a NUL, half of a character, '=' (key) or
                      // ']' (section), or a key that would read as a section or a comment
    LineBreakInValue, // a value may not span lines: it would inject a line into the file
    NulInValue,       // nor hold a NUL: an 8-bit file with one is no longer read as text
    ReadFailed,
    UnknownEncoding, // zero bytes that are neither UTF-16 nor UTF-32: left alone rather than rewritten
    WriteFailed,
    NoSpace,                  // the disk, or the user's share of it, is full
    ReadOnly,                 // the file, or the folder a save writes its new text in, may not be written by this user
    UnpairedSurrogateInValue, // a value holding half of a character of two UTF-16 units: no encoding of the file has it
};

using IniFailure = base::Failure<IniError>;
using IniResult = base::Result<void, IniError>;
// A key's trimmed value; a missing key (or section, or file) is an empty value, not a failure.
using IniValueResult = base::Result<QString, IniError>;

} // namespace ini
