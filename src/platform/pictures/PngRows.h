#pragma once

#include "platform/pictures/PictureDecoder.h"

#include <QSize>

#include <optional>

class QByteArray;

namespace pictures {

// What the header of a PNG says.
struct PngFacts
{
    QSize size;
    bool interlaced = false; // its rows come in seven passes over the whole picture
};

std::optional<PngFacts> pngFacts(const QByteArray& bytes);

// The PNG, not interlaced, made `size` large (no larger than it is): libpng gives its rows in eight bits a
// channel and they are made smaller as they come. Grey stays grey (Grayscale8); colour is RGB32, or ARGB32
// premultiplied where there is transparency.
Decoded readPngShrunk(const QByteArray& bytes, QSize size);

} // namespace pictures
