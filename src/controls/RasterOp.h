#pragma once

#include <QImage>
#include <QPainter>

#include <optional>

namespace controls {

// Ternary raster-operation codes that do not use a brush pattern name one of the sixteen bitwise
// functions of source and destination, and Qt has a composition mode for each of them. Codes that
// use the pattern have no counterpart: nothing is drawn for them.
std::optional<QPainter::CompositionMode> compositionForRasterOp(quint32 code);

// Copies `size` pixels from `from` of `source` to `to` of `dest` with the raster operation. Parts of
// the source rectangle outside the source image are left out, and the destination keeps its pixels
// there. Returns false when the code has no composition mode or the size is empty.
bool blitImage(QImage& dest, QPoint to, QSize size, const QImage& source, QPoint from, quint32 code);

// Stretches the `from` rectangle of `source` onto the `to` rectangle of `dest`, smoothly when
// `smooth`, and combines it with the raster operation.
bool stretchImage(QImage& dest, const QRect& to, const QImage& source, const QRect& from, quint32 code, bool smooth);

// Inverts every colour bit of the rectangle (the raster operation NOT destination).
void invertImageRect(QImage& image, const QRect& rect);

} // namespace controls
