/*
 * Draws the button's four skins in code and stretches one over a face of any size. Each skin is a
 * small gradient image with one to three border frames and white corner pixels. The skins are
 * built on the first request and cached. drawNinePiece cuts a skin into corners, edges and centre
 * given in twips, scales the edges and centre to the face, and draws them in pixels.
 */
#include "controls/OskaButtonSkin.h"

#include <QPainter>
#include <array>

namespace controls::oskaskin {

namespace {

QRgb mix(QRgb top, QRgb bottom, double t)
{
    // Rounds to the nearest value: halfway from 0xEC (236) to 0x9E (158) gives 236 - 39 + 0.5 =
    // 197.5, stored as 197.
    auto channel = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return qRgb(channel(qRed(top), qRed(bottom)), channel(qGreen(top), qGreen(bottom)),
                channel(qBlue(top), qBlue(bottom)));
}

// Vertical gradient over rows first..last (inclusive), columns first..lastColumn.
void fillGradient(QImage& image, int first, int last, QRgb top, QRgb bottom)
{
    // Rows get an even share of the blend, with the first row fully `top` and the last fully
    // `bottom`; a single row gets `top`. Columns run from `first` to SkinWidth - 1 - `first`, so
    // the gradient is inset as far on the sides as at the top.
    const int rows = last - first;
    for (int y = first; y <= last; ++y) {
        const QRgb colour = mix(top, bottom, rows > 0 ? double(y - first) / rows : 0.0);
        for (int x = first; x < SkinWidth - first; ++x)
            image.setPixel(x, y, colour);
    }
}

void frame(QImage& image, int inset, QRgb colour)
{
    // Draws a one-pixel rectangle inset by `inset` on every side; insets 0, 1 and 2 nest.
    const int right = SkinWidth - 1 - inset;
    const int bottom = SkinHeight - 1 - inset;
    for (int x = inset; x <= right; ++x) {
        image.setPixel(x, inset, colour);
        image.setPixel(x, bottom, colour);
    }
    for (int y = inset; y <= bottom; ++y) {
        image.setPixel(inset, y, colour);
        image.setPixel(right, y, colour);
    }
}

QImage makeSkin(int index)
{
    QImage image(SkinWidth, SkinHeight, QImage::Format_RGB32);
    const QRgb normalTop = qRgb(0xEC, 0xF7, 0xFF);
    const QRgb normalBottom = qRgb(0x9E, 0xD2, 0xFF);
    // In every case the frames plus the gradient write every pixel, because the image starts
    // uninitialised. In the disabled skin, three frames cover insets 0 to 2 and the gradient fills
    // rows 3 to 16, columns 3 to 41. The others use one frame and rows 1 to 18, columns 1 to 43.
    switch (index) {
    case Skin_Disabled:
        frame(image, 0, qRgb(0x33, 0x6B, 0xA4));
        frame(image, 1, qRgb(0xFB, 0xB8, 0x33));
        frame(image, 2, qRgb(0xFF, 0xE7, 0x62));
        fillGradient(image, 3, SkinHeight - 4, normalTop, normalBottom);
        break;
    case Skin_Hover:
        frame(image, 0, qRgb(0x23, 0x60, 0xB1));
        fillGradient(image, 1, SkinHeight - 2, qRgb(0xF2, 0xFA, 0xFF), qRgb(0xB8, 0xE0, 0xFF));
        break;
    case Skin_Pressed:
        frame(image, 0, qRgb(0x23, 0x60, 0xB1));
        fillGradient(image, 1, SkinHeight - 2, qRgb(0x9B, 0xC9, 0xEE), qRgb(0xCA, 0xEB, 0xFD));
        break;
    default:
        frame(image, 0, qRgb(0x23, 0x60, 0xB1));
        fillGradient(image, 1, SkinHeight - 2, normalTop, normalBottom);
        break;
    }
    // The four corner pixels are painted white after the frame.
    const QRgb white = qRgb(255, 255, 255);
    image.setPixel(0, 0, white);
    image.setPixel(SkinWidth - 1, 0, white);
    image.setPixel(0, SkinHeight - 1, white);
    image.setPixel(SkinWidth - 1, SkinHeight - 1, white);
    return image;
}

} // namespace

const QImage& skinImage(int index)
{
    // The array is built on the first call, and C++ makes that initialisation happen once even
    // across threads. Out-of-range indices are clamped, so 7 gives the pressed skin and -1 the
    // disabled one.
    static const std::array<QImage, 4> skins = {makeSkin(0), makeSkin(1), makeSkin(2), makeSkin(3)};
    return skins[size_t(qBound(0, index, 3))];
}

void drawNinePiece(QPainter& painter, const QImage& skin, QSizeF faceTwips)
{
    const double W = faceTwips.width();
    const double H = faceTwips.height();
    // The skin is 675 x 300 twips; the source rectangles below are in the skin's twips and the
    // destinations in the face's twips.
    const double w = SkinWidth * TwipsPerPixel;
    const double h = SkinHeight * TwipsPerPixel;
    struct Piece
    {
        QRectF destination;
        QRectF source;
    };
    // The bottom corners come from y = 250 twips although the bottom edge starts at h - 45:
    // that offset is part of the look and is kept.
    const Piece pieces[] = {
        {{0, 0, 45, 45}, {0, 0, 45, 45}},
        {{W - 45, 0, 45, 45}, {w - 45, 0, 45, 45}},
        {{W - 45, H - 45, 45, 45}, {w - 45, 250, 45, 45}},
        {{0, H - 45, 45, 45}, {0, 250, 45, 45}},
        {{45, 0, W - 90, 45}, {45, 0, 225, 45}},
        {{W - 45, 45, 45, H - 90}, {w - 45, 45, 45, 225}},
        {{0, 45, 45, H - 90}, {0, 45, 45, 225}},
        {{45, H - 45, W - 90, 45}, {45, h - 45, 225, 45}},
        {{45, 45, W - 90, H - 90}, {45, 45, 180, 180}},
    };
    auto toPixels = [](const QRectF& twips) {
        return QRectF(twips.x() / TwipsPerPixel, twips.y() / TwipsPerPixel, twips.width() / TwipsPerPixel,
                      twips.height() / TwipsPerPixel);
    };
    // Pieces with no width or height are skipped. For a face 90 twips (6 pixels) wide or less,
    // that drops the top and bottom edges and the centre, and the grey fill behind shows between
    // the corners.
    for (const Piece& piece : pieces) {
        if (piece.destination.width() <= 0 || piece.destination.height() <= 0)
            continue;
        // Each source rectangle is scaled to its destination. On a 75-pixel-wide face, the top
        // edge's 15 source pixels fill 69 pixels.
        painter.drawImage(toPixels(piece.destination), skin, toPixels(piece.source));
    }
}

} // namespace controls::oskaskin
