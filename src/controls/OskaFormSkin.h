#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

class QPainter;

namespace controls::oskaform {

// The skin is 256 x 159 pixels; the frame reads it, and lays itself out, in twips.
inline constexpr double SkinWidthTwips = 3840;
inline constexpr double SkinHeightTwips = 2385;
inline constexpr double GlyphTwips = 240;

// One copy of the frame: a source rectangle of the skin stretched onto a destination rectangle.
struct SkinPiece
{
    QRectF destination;
    QRectF source;
};

// The nine copies, in painting order, for a frame of `frame` twips: bands, edges, corners, then the
// client area over the inner parts of all of them.
QList<SkinPiece> skinPieces(QSizeF frame);
void paintSkin(QPainter& painter, QSizeF frame);

// Where the frame's parts go, in twips, for a surface `surface` twips wide.
struct FrameLayout
{
    QRectF title;
    QRectF close;
    QRectF maximise;
    QRectF minimise;
    QPointF caption;
};

FrameLayout layoutFrame(double surfaceWidth, bool hasIcon, bool minButton, bool maxButton);

// The window region: a rectangle one pixel past the window's right and bottom edges with round
// corners; a pixel belongs to it when its centre lies inside the corner ellipse of `corner` pixels.
QSize regionSize(QSizeF windowTwips);
QRegion roundRegion(QSize size, int corner);

// The pictures drawn by tools/skingen: "Skin", "Hand", "ImgClose1".."ImgClose3", "ImgMin1".."ImgMin3",
// "ImgMax1".."ImgMax6".
const QImage& picture(const QString& name);

// Twips to whole pixels, each edge rounded on its own so that neighbouring pieces meet.
QRect toPixels(const QRectF& twips);

} // namespace controls::oskaform
