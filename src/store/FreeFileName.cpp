#include "store/FreeFileName.h"

#include <QFileInfo>
#include <algorithm>

namespace store {

std::optional<QString> GetFreeFileName(const QString& path)
{
    // Only the file name is split: a dot in a folder name must not take the digit.
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return std::nullopt;

    if (!QFileInfo::exists(path))
        return path;
    const QString head = path.left(dot);
    const QString tail = path.mid(dot);
    for (int counter = 0; counter <= 32767; ++counter) {
        const QString candidate = head + QString::number(counter) + tail;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace store
