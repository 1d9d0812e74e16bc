#pragma once

#include <QString>

namespace rtf {

// A page's text sizes for Qt's reader, which reads a size in points and a whole number of pixels, but neither
// pixels with a fraction, which browsers write for most sizes, nor a size in em or per cent, which is one of the
// size around it. Each size a style attribute gives in pixels (at 96 to the inch), points, em or per cent is written
// in points; `bodyPoints` is the size of the text the page stands in.
QString withFontSizesInPoints(const QString& html, qreal bodyPoints);

} // namespace rtf
