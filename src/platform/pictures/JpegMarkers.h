#pragma once

#include <QtGlobal>

#include <optional>

namespace pictures {

// The next marker of a JPEG from `at`, found as the decoders find it: bytes before it and fill bytes are
// skipped. `at` is left just past the marker; nothing where the bytes end first.
inline std::optional<uchar> nextJpegMarker(const uchar* data, qint64 size, qint64& at)
{
    while (at < size && data[at] != 0xFF)
        ++at;
    while (at < size && data[at] == 0xFF)
        ++at;
    if (at >= size)
        return std::nullopt;
    return data[at++];
}

} // namespace pictures
