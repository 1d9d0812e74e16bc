#pragma once

#include <QImage>
#include <QSizeF>

class QPainter;

namespace controls::oskaskin {

// Skin images are 45 x 20 pixels; the nine-piece copy below works in twips as the face does.
inline constexpr int SkinWidth = 45;
inline constexpr int SkinHeight = 20;
inline constexpr double TwipsPerPixel = 15.0;

enum SkinIndex { Skin_Disabled = 0, Skin_Normal = 1, Skin_Hover = 2, Skin_Pressed = 3 };

// The four skins, drawn once in code and kept for the life of the program.
const QImage& skinImage(int index);

// Stretches `skin` over a face of `faceTwips` in nine pieces: fixed 3-pixel corners,
// stretched edges and centre. The painter draws in pixels.
void drawNinePiece(QPainter& painter, const QImage& skin, QSizeF faceTwips);

} // namespace controls::oskaskin
