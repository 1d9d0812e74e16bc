/*
 * Paints and shapes a skinned window frame, with all measures in twips until they are turned into
 * pixels. skinPieces cuts a cached skin picture into nine copies for a frame of a given size,
 * toPixels turns each copy into pixels, and paintSkin draws them in order. layoutFrame places the
 * title strip, the glyphs and the caption for a surface width. regionSize and roundRegion build
 * the round-cornered window region in pixels. picture loads each named resource once and keeps it
 * for later calls.
 */
#include "controls/OskaFormSkin.h"
#include "platform/base/Twips.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace controls::oskaform {

// Bands and edges stretch a narrow strip of the skin along the frame's full length. Corners are
// copied at a fixed size and anchored to the frame through w and h, and to the skin through sw and
// sh.
QList<SkinPiece> skinPieces(QSizeF frame)
{
    const double w = frame.width();
    const double h = frame.height();
    const double sw = SkinWidthTwips;
    const double sh = SkinHeightTwips;
    return {
        {{420, 0, w, 600}, {420, 0, 120, 600}},                             // top band
        {{420, h - 600, w, 600}, {420, sh - 600, 120, 600}},                // bottom band
        {{0, 0, 200, h}, {0, 880, 200, 40}},                                // left edge
        {{w - 210, 0, 210, h}, {sw - 210, 880, 210, 40}},                   // right edge
        {{0, 0, 450, 600}, {0, 0, 450, 600}},                               // top-left corner
        {{0, h - 600, 450, 600}, {0, sh - 600, 450, 600}},                  // bottom-left corner
        {{w - 1665, 0, 1665, 435}, {sw - 1665, 0, 1660, 435}},              // top-right corner
        {{w - 1665, h - 525, 1665, 525}, {sw - 1665, sh - 525, 1665, 525}}, // bottom-right corner
        {{50, 350, w - 100, h - 425}, {200, 310, sw - 250, sh - 380}},      // client area
    };
}

// Both edges are converted, not the width. Pieces that share an edge in twips then land on the
// same pixel, so rounding errors cannot leave a gap or an overlap between them.
QRect toPixels(const QRectF& twips)
{
    const int left = base::twipsToPixels(twips.left());
    const int top = base::twipsToPixels(twips.top());
    const int right = base::twipsToPixels(twips.left() + twips.width());
    const int bottom = base::twipsToPixels(twips.top() + twips.height());
    return QRect(left, top, right - left, bottom - top);
}

void paintSkin(QPainter& painter, QSizeF frame)
{
    const QImage& skin = picture(QStringLiteral("Skin"));
    for (const SkinPiece& piece : skinPieces(frame))
        painter.drawImage(toPixels(piece.destination), skin, toPixels(piece.source));
}

// Glyphs are placed right to left, 10 twips apart, and a glyph that is not offered keeps a null
// rectangle. With surfaceWidth 6000: close left 5710, maximise 5460, minimise 5210. Without
// maximise, minimise moves to 5460.
FrameLayout layoutFrame(double surfaceWidth, bool hasIcon, bool minButton, bool maxButton)
{
    FrameLayout layout;
    layout.title = QRectF(0, 0, surfaceWidth - 15, GlyphTwips + 50);
    layout.close = QRectF(surfaceWidth - GlyphTwips - 50, 50, GlyphTwips, GlyphTwips);
    double next = layout.close.left();
    if (maxButton) {
        layout.maximise = QRectF(next - GlyphTwips - 10, 50, GlyphTwips, GlyphTwips);
        next = layout.maximise.left();
    }
    if (minButton)
        layout.minimise = QRectF(next - GlyphTwips - 10, 50, GlyphTwips, GlyphTwips);
    layout.caption = hasIcon ? QPointF(360, 90) : QPointF(100, 90);
    return layout;
}

QSize regionSize(QSizeF windowTwips)
{
    // The extra 10 twips carry the region one pixel past the right and bottom edges.
    return QSize(int(std::nearbyint((windowTwips.width() + 10) / base::TwipsPerPixel)),
                 int(std::nearbyint((windowTwips.height() + 10) / base::TwipsPerPixel)));
}

// corner is a diameter. For each one-pixel row, the inset comes from the circle chord at the row's
// centre. With corner 10 and y 0: fromEdge 0.5, halfChord is about 2.18, ceil(2.32) gives an inset
// of 3. At y 4 the inset is 0. With corner 0 no row is inset.
QRegion roundRegion(QSize size, int corner)
{
    const double r = corner / 2.0;
    QRegion region;
    for (int y = 0; y < size.height(); ++y) {
        const double fromEdge = std::min(y + 0.5, size.height() - (y + 0.5));
        int inset = 0;
        if (fromEdge < r) {
            const double dy = r - fromEdge;
            const double halfChord = std::sqrt(r * r - dy * dy);
            // The first pixel whose centre lies at or past r - halfChord.
            inset = int(std::ceil(r - halfChord - 0.5));
        }
        region += QRect(inset, y, size.width() - 2 * inset, 1);
    }
    return region;
}

const QImage& picture(const QString& name)
{
    // Never emptied. A name whose resource fails to load is cached as a null image and returned as
    // such every time.
    static QHash<QString, QImage> pictures;
    auto found = pictures.find(name);
    if (found == pictures.end())
        found = pictures.insert(name, QImage(QStringLiteral(":/skins/oskaform/%1.png").arg(name)));
    return *found;
}

} // namespace controls::oskaform
