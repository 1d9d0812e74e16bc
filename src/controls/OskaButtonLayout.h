#pragma once

#include <QPointF>
#include <QSizeF>

namespace controls {

// Where the button puts its picture and caption, all in twips.
struct OskaButtonLayout
{
    bool drawPicture = false;
    QPointF picture;
    bool drawCaption = false;
    QPointF caption;
};

// Free space is cut into three equal gaps: before the picture, between picture and caption,
// after the caption (horizontally for style 0, vertically for style 1). Any other style with a
// picture draws neither. An empty `captionSize` or `pictureSize` means none.
OskaButtonLayout layoutOskaButton(QSizeF face, QSizeF captionSize, bool hasCaption, QSizeF pictureSize, bool hasPicture,
                                  int style);

} // namespace controls
