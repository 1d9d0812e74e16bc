#pragma once

#include <QString>

namespace rtf {

// A page's text sizes for Qt's reader, which reads a size in points and a whole number of pixels, but neither
// pixels with a fraction, which browsers write for most sizes, nor a size in em or per cent, which is one of the
// size around it. Each size a style attribute gives in pixels (at 96 to the inch), points, em or per cent is written
// in points, and a heading without a size of its own is given the one a browser gives it. Around the page is the
// size a browser gives text that sets none.
QString withFontSizesInPoints(const QString& html);

// A browser's text, which a page that sets no size of its own shows: 16 pixels.
constexpr qreal BrowserTextPoints = 12;

} // namespace rtf
