#pragma once

#include <QString>

namespace docexport {

// How an export finds names of its own in a folder that holds the person's files: a name that is taken is never
// written over; the next one is tried, a number before the extension (notes.txt, notes0.txt, notes1.txt...).
class FreeNames
{
public:
    static constexpr int HighestNumber = 32767;

    // `name` with `number` before its extension, or after it when it has none (Report_files0).
    static QString numbered(const QString& name, int number);
    // A file, a folder or a link is there, a link that leads nowhere too.
    static bool taken(const QString& path);

    enum class Moved { Done, Taken, Refused };
    // Renames `from` to `to` unless `to` is taken: Taken leaves both as they were. Refused: the folder takes no such
    // name (too long for the file system, a character it does not take) or the rename failed otherwise.
    static Moved moveToFreeName(const QString& from, const QString& to);
    // Makes the folder `path` unless anything of that name is there.
    static Moved makeFolder(const QString& path);
};

} // namespace docexport
