#pragma once

#include <QByteArray>

class QImage;

namespace pictures {

// PNG of a picture, made in time that grows with its pixels and shared among the processor's cores: a photo of
// 24 megapixels takes a second or less where Qt's own writer, which tries every row filter at its default
// compression, takes several. Each row is filtered against the row above it and deflated at zlib's fastest
// level, which loses a few hundredths of the size; the stream is one ordinary zlib stream that any PNG reader
// reads. Grey pictures stay grey; a picture with an alpha channel keeps it; everything else is written as RGB of
// eight bits a channel. No bytes when the picture is empty or cannot be encoded.
QByteArray writePng(const QImage& image);

} // namespace pictures
