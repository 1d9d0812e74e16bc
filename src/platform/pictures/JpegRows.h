#pragma once

#include "platform/pictures/PictureDecoder.h"

#include <QSize>

#include <optional>

class QByteArray;

namespace pictures {

// What the header of a JPEG says, as libjpeg reads it.
struct JpegFacts
{
    QSize size;          // as stored
    int orientation = 1; // how its tag says to turn it upright (PhotoOrientation)
    // A picture of several scans is decoded with all of its coefficients in memory, however small the pixels
    // asked of it; one of a single scan a few rows of blocks at a time.
    qint64 coefficientBytes = 0;
};

std::optional<JpegFacts> jpegFacts(const QByteArray& bytes);

// The JPEG turned upright and made `size` large (no larger than it is): libjpeg decodes it at the eighths of its
// size nearest above `size`, and its rows are made smaller as they come; the smaller picture is turned. Grey stays
// grey (Grayscale8); colour is RGB32.
Decoded readJpegShrunk(const QByteArray& bytes, QSize size);

} // namespace pictures
