/*
 * Computes where the button's picture and caption go, all in twips, from the face size and the two
 * item sizes. With one item it is centred. With both, style 0 puts them side by side and style 1
 * stacks them.
 */
#include "controls/OskaButtonLayout.h"

namespace controls {

OskaButtonLayout layoutOskaButton(QSizeF face, QSizeF captionSize, bool hasCaption, QSizeF pictureSize, bool hasPicture,
                                  int style)
{
    // Single precision on purpose: positions are twips and need no more.
    const float W = float(face.width());
    const float H = float(face.height());
    const float tw = float(captionSize.width());
    const float th = float(captionSize.height());
    const float pw = float(pictureSize.width());
    const float ph = float(pictureSize.height());

    OskaButtonLayout layout;
    // With nothing to draw, both flags stay false and the points stay at the origin.
    if (!hasCaption && !hasPicture)
        return layout;
    if (!hasCaption) {
        layout.drawPicture = true;
        layout.picture = QPointF((W - pw) / 2, (H - ph) / 2);
        return layout;
    }
    if (!hasPicture) {
        layout.drawCaption = true;
        layout.caption = QPointF((W - tw) / 2, (H - th) / 2);
        return layout;
    }
    if (style == 0) {
        // For example, a 1125 x 375 face with a 240 x 240 picture and a 600 x 255 caption gives a
        // gap of (1125 - 240 - 600) / 3 = 95: the picture at (95, 67.5) and the caption at 240 +
        // 190 = 430, leaving 95 after it. Items wider than the face make the gap negative and push
        // them past the edges.
        const float gap = (W - pw - tw) / 3;
        layout.drawPicture = layout.drawCaption = true;
        layout.picture = QPointF(gap, (H - ph) / 2);
        layout.caption = QPointF(pw + 2 * gap, (H - th) / 2);
    } else if (style == 1) {
        const float gap = (H - ph - th) / 3;
        layout.drawPicture = layout.drawCaption = true;
        layout.picture = QPointF((W - pw) / 2, gap);
        layout.caption = QPointF((W - tw) / 2, ph + 2 * gap);
    }
    return layout;
}

} // namespace controls
