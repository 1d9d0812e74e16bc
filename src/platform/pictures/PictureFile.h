#pragma once

#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PictureLimits.h"

#include <QByteArray>

#include <optional>

class QString;

namespace pictures {

// A picture named by a path, from a page, a library's icon rows or a file dialog. A device gives bytes without
// end and a pipe may never give any: only a regular file is read, and no more of it than its size says it has
// and one picture may have.
class PictureFile
{
public:
    // Nothing when `path` is no regular file, cannot be read, or holds more than MaxPictureBytes or `most`; the
    // bytes up to the size it had when opened. `most` is the size it was found to have where a caller checked it
    // beforehand, that a file replaced since is not read past what was checked.
    static std::optional<QByteArray> read(const QString& path, qint64 most = limits::MaxPictureBytes);
    // Its pixels, as PictureDecoder decodes them within `budgetBytes`.
    static Decoded decode(const QString& path, qint64 budgetBytes);
};

} // namespace pictures
