#pragma once

#include <QSize>
#include <QString>

#include <functional>

namespace rtf {

// What a page's pictures are sized against: the width the editor gives the text, and each picture's own size.
struct PictureContext
{
    qreal textWidth = 0; // in pixels; 0 where it is not known, and sizes in per cent of it are passed over
    // A picture's own size by its address as Qt's reader reads it; an empty size where it cannot be had.
    std::function<QSize(const QString& source)> ownSize;
};

// A page's pictures at the size a browser shows them, for Qt's reader, which takes a picture's size from its width
// and height attributes alone. A width or height that a picture's style attribute or a style sheet for the screen
// gives it in pixels, points, em, rem or per cent of the text's width is written as the attribute, over the
// attribute it replaces, as CSS wins over the attribute in a browser; "auto" takes the attribute away. A most width
// or height holds the picture within it, in its own proportions where a side is left to them. Declarations marked
// important win over those that are not. A picture a browser shows at no size is taken out. Qt's reader reads the
// page as it did: only sizes are written (CssPictureRules.h tells which rules count).
QString withPictureSizesOfStyles(const QString& html, const PictureContext& context = {});

} // namespace rtf
