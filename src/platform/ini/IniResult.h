#pragma once

#include <QString>

namespace ini {

enum class IniError {
    None,
    InvalidName,      // empty section or key, or one holding a line break, '=' (key) or ']' (section)
    LineBreakInValue, // a value may not span lines: it would inject a line into the file
    ReadFailed,
    UnknownEncoding, // zero bytes that are neither UTF-16 nor UTF-32: left alone rather than rewritten
    WriteFailed,
};

struct IniResult
{
    IniError error = IniError::None;
    QString message;

    bool ok() const { return error == IniError::None; }
    static IniResult success() { return {}; }
    static IniResult failure(IniError kind, const QString& text) { return {kind, text}; }
};

} // namespace ini
