// Draws the ribbon's three theme sets and the main window's ribbon pictures, and writes them as PNG files.
// Run by hand when the artwork changes; its output is committed under resources/ribbon/.
//
//   ravelo_ribbon_pictures <resources/ribbon>

#include "ribbon/ThemePictureTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <functional>

using ribbon::ThemePictureEntries;
using ribbon::ThemePictureEntry;

namespace {

// Rows of the ribbon the pictures lie on, in pixels: title bar, tab strip, category band.
constexpr int StripTop = 26;
// The tab strip runs from StripTop (26) to row 49, and the category band starts here at row 50.
constexpr int BandTop = 50;
// Height of the whole ribbon background; its last row, 141, is drawn in the band's edge colour
// rather than the band gradient.
constexpr int RibbonHeight = 142;
// Category frames start at BandTop, so a frame covers ribbon rows 50 to 138.
constexpr int FrameHeight = 89;
// Caption strip rows are counted inside the frame: 69 here is ribbon row 119. launcher recomputes
// its row colours from these two values, so they must match what categoryFrame paints.
constexpr int CaptionStripTop = 69; // inside a category frame
constexpr int CaptionStripBottom = 86;

// One theme set's palette, thirty colours in all. The three set functions fill it by position, so
// their initialiser lists must keep the order of the fields declared here.
struct Look
{
    QColor titleTop, titleBottom;
    QColor stripTop, stripBottom;
    QColor bandTop, bandBottom, bandEdge;
    QColor frameBorder, frameTop, frameBottom, captionTop, captionBottom;
    QColor hoverBorder, hoverTop, hoverBottom, hoverCaptionTop, hoverCaptionBottom;
    QColor tabBorder, tabTop;
    QColor tabHoverBorder, tabHoverTop, tabHoverBottom;
    QColor barBorder, barTop, barBottom;
    QColor glyph, glyphHover;
    QColor orbBorder, orbCentre, orbEdge;
};

Look blackLook()
{
    return {
        QColor("#5b5b5b"), QColor("#3b3b3b"), QColor("#2e2e2e"), QColor("#232323"), QColor("#dedede"),
        QColor("#c3c3c3"), QColor("#7a7a7a"), QColor("#8c8c8c"), QColor("#ececec"), QColor("#d2d2d2"),
        QColor("#5e5e5e"), QColor("#454545"), QColor("#9e9e9e"), QColor("#f8f8f8"), QColor("#e0e0e0"),
        QColor("#6a6a6a"), QColor("#505050"), QColor("#a0a0a0"), QColor("#f4f4f4"), QColor("#8a8a8a"),
        QColor("#666666"), QColor("#474747"), QColor("#6e6e6e"), QColor("#353535"), QColor("#242424"),
        QColor("#f0f0f0"), QColor("#ffffff"), QColor("#1c1c1c"), QColor("#f2f2f2"), QColor("#6b6b6b"),
    };
}

Look blueLook()
{
    return {
        QColor("#e4eefa"), QColor("#cbdcf2"), QColor("#c0d6f1"), QColor("#b3ccec"), QColor("#dfeaf8"),
        QColor("#c6daf3"), QColor("#8fb1de"), QColor("#99bbe8"), QColor("#edf4fd"), QColor("#d5e4f7"),
        QColor("#c4d8f2"), QColor("#b1cbed"), QColor("#7aa5dc"), QColor("#f6faff"), QColor("#e3eefb"),
        QColor("#d3e4f8"), QColor("#c2d8f3"), QColor("#8db2e3"), QColor("#fbfdff"), QColor("#a9c6ec"),
        QColor("#eaf2fd"), QColor("#d3e4f8"), QColor("#9ebde6"), QColor("#d8e6f8"), QColor("#bdd3ef"),
        QColor("#3c5a88"), QColor("#15428b"), QColor("#3f6fb0"), QColor("#f2f8ff"), QColor("#5f91d2"),
    };
}

Look silverLook()
{
    return {
        QColor("#f5f6f8"), QColor("#e0e3e7"), QColor("#e5e8ec"), QColor("#d9dde2"), QColor("#f3f4f6"),
        QColor("#dbdee3"), QColor("#a8afb7"), QColor("#b2b8bf"), QColor("#f8f9fa"), QColor("#e4e7eb"),
        QColor("#dfe2e6"), QColor("#cfd3d9"), QColor("#97a0aa"), QColor("#fdfdfe"), QColor("#edeff2"),
        QColor("#e6e9ed"), QColor("#d8dce1"), QColor("#aab1b9"), QColor("#ffffff"), QColor("#c2c7cd"),
        QColor("#f7f8f9"), QColor("#e9ebee"), QColor("#b5bbc3"), QColor("#eceef1"), QColor("#d4d8de"),
        QColor("#4b5159"), QColor("#2d3238"), QColor("#6b737d"), QColor("#ffffff"), QColor("#9aa3ad"),
    };
}

// Blends each channel linearly: t = 0 gives a, t = 1 gives b, and t = 0.5 the midpoint. Alpha is
// not carried over, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The ribbon's background colour at a row.
QColor backgroundAt(const Look& look, int row)
{
    // Title rows 0 to 25 run from titleTop to titleBottom; row 25 gives t = 25/25 = 1, so the last
    // title row is exactly titleBottom.
    if (row < StripTop)
        return mix(look.titleTop, look.titleBottom, row / double(StripTop - 1));
    // Strip rows 26 to 49 use t = (row − 26)/23, so row 49 reaches stripBottom.
    if (row < BandTop)
        return mix(look.stripTop, look.stripBottom, (row - StripTop) / double(BandTop - StripTop - 1));
    // The bottom row is a solid edge line. The band gradient below therefore divides by 90 and
    // reaches bandBottom at row 140, one row earlier. Every caller here stays within rows 0 to
    // 141.
    if (row == RibbonHeight - 1)
        return look.bandEdge;
    return mix(look.bandTop, look.bandBottom, (row - BandTop) / double(RibbonHeight - BandTop - 2));
}

// A fully transparent ARGB32 canvas. Pictures that must keep see-through pixels start from this
// instead of backdrop.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A picture filled with the background rows it lies on, from `firstRow`.
QImage backdrop(const Look& look, int width, int height, int firstRow)
{
    QImage image = blank(width, height);
    for (int y = 0; y < height; ++y) {
        // rgb() yields an opaque pixel, so a backdrop picture has no see-through pixels, and later
        // painting only adds colour over the background.
        const QRgb colour = backgroundAt(look, firstRow + y).rgb();
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colour);
    }
    return image;
}

// Cuts out a full-height column range. Theme pictures are drawn whole at a convenient width, then
// cut into left, centre and right pieces so the centre piece can be stretched between fixed ends.
QImage slice(const QImage& source, int x, int width)
{
    return source.copy(x, 0, width, source.height());
}

// The gradient runs along y only, in the coordinates of the picture being painted; outside top and
// bottom it pads with the end colours.
QLinearGradient vertical(double top, double bottom, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QPainter& smooth(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    return painter;
}

// A category frame drawn `width` pixels wide; the last column stays background, a gap to the next category.
QImage categoryFrame(const Look& look, bool hover, int width)
{
    // Starts from band rows 50 to 138, so the area outside the rounded corners matches the ribbon
    // behind it.
    QImage image = backdrop(look, width, FrameHeight, BandTop);
    QPainter p(&image);
    smooth(p);
    // The half-pixel offsets centre the 1-pixel outline on whole pixels. The right edge lands at
    // width − 1.5, so with width 40 the outline covers column 38 and column 39 stays background as
    // the gap.
    const QRectF box(0.5, 0.5, width - 2, FrameHeight - 1.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 3, 3);
    p.fillPath(outline, vertical(0, FrameHeight, hover ? look.hoverTop : look.frameTop,
                                 hover ? look.hoverBottom : look.frameBottom));
    // The caption strip is clipped to the rounded outline so it follows the bottom corners.
    // save/restore drops the clip before the border is stroked, which keeps the outer half of the
    // pen from being cut off.
    p.save();
    p.setClipPath(outline);
    // The rectangle runs three rows past CaptionStripBottom to the frame's bottom (69 + 17 + 3 =
    // 89); below row 86 the gradient pads with its bottom colour.
    p.fillRect(QRectF(0, CaptionStripTop, width, CaptionStripBottom - CaptionStripTop + 3),
               vertical(CaptionStripTop, CaptionStripBottom, hover ? look.hoverCaptionTop : look.captionTop,
                        hover ? look.hoverCaptionBottom : look.captionBottom));
    p.restore();
    p.setPen(QPen(hover ? look.hoverBorder : look.frameBorder, 1));
    p.drawPath(outline);
    // A translucent white line just inside the top edge, stronger on hover, stopping short of the
    // rounded corners.
    p.setPen(QPen(QColor(255, 255, 255, hover ? 150 : 90), 1));
    p.drawLine(QPointF(3, 1.5), QPointF(width - 5, 1.5));
    return image;
}

// A tab drawn `width` pixels wide on the tab strip: rounded on top, open at the bottom into the band.
QImage tab(const Look& look, bool hover, int width)
{
    // 24 rows starting at ribbon row 26, the whole tab strip.
    QImage image = backdrop(look, width, 24, StripTop);
    QPainter p(&image);
    smooth(p);
    QPainterPath shape;
    // The sides start at y = 25, below the 24-row picture, so no bottom edge is drawn and the tab
    // stays open into the band.
    shape.moveTo(1.5, 25);
    shape.lineTo(1.5, 4.5);
    // Quadratic corners with a 3-pixel reach on each side.
    shape.quadTo(1.5, 1.5, 4.5, 1.5);
    shape.lineTo(width - 4.5, 1.5);
    shape.quadTo(width - 1.5, 1.5, width - 1.5, 4.5);
    shape.lineTo(width - 1.5, 25);
    if (hover) {
        p.fillPath(shape, vertical(0, 24, look.tabHoverTop, look.tabHoverBottom));
        p.setPen(QPen(look.tabHoverBorder, 1));
    } else {
        // A resting tab fades to bandTop, the colour of the band's first row, so its bottom joins
        // the band below without a seam.
        p.fillPath(shape, vertical(0, 24, look.tabTop, look.bandTop));
        p.setPen(QPen(look.tabBorder, 1));
    }
    p.drawPath(shape);
    return image;
}

// The hover (warm) and pressed (deeper) frame of a ribbon button, the same in every set.
QImage buttonFrame(bool pressed)
{
    // Drawn 55 wide and cut into 3 + 49 + 3 columns (ids 135 to 140). The 3-pixel ends hold the
    // rounded corners, so the 49-pixel centre can be stretched.
    const int width = 55;
    QImage image = blank(width, 66);
    QPainter p(&image);
    smooth(p);
    const QRectF box(0.5, 0.5, width - 1, 65);
    // The stops at 0.45 and 0.5 put a sharp step halfway down, splitting the frame into a lighter
    // upper half and a deeper lower half.
    QLinearGradient fill(0, 0, 0, 66);
    if (pressed) {
        fill.setColorAt(0, QColor("#f9d9a6"));
        fill.setColorAt(0.45, QColor("#f7bd6b"));
        fill.setColorAt(0.5, QColor("#f5a940"));
        fill.setColorAt(1, QColor("#fbd27e"));
    } else {
        fill.setColorAt(0, QColor("#fffaea"));
        fill.setColorAt(0.45, QColor("#ffe7a6"));
        fill.setColorAt(0.5, QColor("#ffd86b"));
        fill.setColorAt(1, QColor("#fff0b8"));
    }
    p.setBrush(fill);
    p.setPen(QPen(pressed ? QColor("#b48c4a") : QColor("#d8bd74"), 1));
    p.drawRoundedRect(box, 2.5, 2.5);
    p.setPen(QPen(QColor(255, 255, 255, pressed ? 70 : 160), 1));
    p.setBrush(Qt::NoBrush);
    // An inner ring inset by one pixel, fainter when pressed.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    return image;
}

// The recessed band of the quick-access bar over the title background.
void quickAccessBand(QPainter& p, const Look& look, double left, double right, bool roundRight)
{
    QPainterPath band;
    // The rounded form starts 12 pixels left of `left`, outside the picture, so only its right end
    // shows: a half-circle of radius 9.5 on a 19-row band. The square form reaches one pixel past
    // both sides, which puts the side borders outside the picture. Only the top and bottom lines
    // then remain, so the piece tiles sideways.
    if (roundRight)
        band.addRoundedRect(QRectF(left - 12, 3.5, right - left + 12, 19), 9.5, 9.5);
    else
        band.addRect(QRectF(left - 1, 3.5, right - left + 2, 19));
    p.fillPath(band, vertical(3, 23, look.barTop, look.barBottom));
    p.setPen(QPen(look.barBorder, 1));
    p.drawPath(band);
}

QImage quickAccessPiece(const Look& look, int width, bool roundRight)
{
    // Title rows 0 to 25.
    QImage image = backdrop(look, width, 26, 0);
    QPainter p(&image);
    smooth(p);
    p.setClipRect(0, 0, width, 26);
    // For the 13-pixel right piece the band ends at 13 − 2.5 = 10.5, leaving room inside the
    // picture for the rounded end and its border.
    quickAccessBand(p, look, 0, roundRight ? width - 2.5 : width, roundRight);
    return image;
}

// A warm rounded box shared by the hover states of the collapse glyph and the quick-access button,
// and by the third launcher state.
void highlightBox(QPainter& p, const QRectF& box)
{
    p.setBrush(vertical(box.top(), box.bottom(), QColor("#fff6d2"), QColor("#ffd870")));
    p.setPen(QPen(QColor("#d8bd74"), 1));
    p.drawRoundedRect(box, 2.5, 2.5);
}

QImage collapseGlyph(const Look& look, bool hover)
{
    QImage image = backdrop(look, 15, 26, 0);
    QPainter p(&image);
    smooth(p);
    if (hover)
        highlightBox(p, QRectF(0.5, 3.5, 14, 19));
    // On hover the glyph is dark so it reads on the warm box, whatever the set's glyph colour.
    const QColor ink = hover ? QColor("#3b3b3b") : look.glyph;
    p.setPen(QPen(ink, 1));
    // A bar above a downward triangle, both on half-pixel rows so the bar stays one pixel sharp.
    p.drawLine(QPointF(4, 9.5), QPointF(11, 9.5));
    QPainterPath arrow;
    arrow.moveTo(4, 12);
    arrow.lineTo(11, 12);
    arrow.lineTo(7.5, 16);
    arrow.closeSubpath();
    p.fillPath(arrow, ink);
    return image;
}

QImage quickAccessHover(const Look& look)
{
    QImage image = quickAccessPiece(look, 22, false);
    QPainter p(&image);
    smooth(p);
    highlightBox(p, QRectF(1.5, 3.5, 19, 19));
    return image;
}

enum class WindowGlyph { Minimise, Maximise, Close };

QImage windowButton(const Look& look, WindowGlyph glyph, bool hover)
{
    // Sits on title rows 0 to 22.
    QImage image = backdrop(look, 40, 23, 0);
    QPainter p(&image);
    smooth(p);
    QColor ink = look.glyph;
    // Dark title bars (lightness under 128 out of 255) get light glyphs instead of the set's glyph
    // colour.
    if (look.titleTop.lightness() < 128)
        ink = QColor("#f0f0f0");
    if (hover) {
        // Close hovers in red; minimise and maximise get a translucent white box over the title
        // background.
        const QColor top = glyph == WindowGlyph::Close ? QColor("#e8826f") : QColor(255, 255, 255, 110);
        const QColor bottom = glyph == WindowGlyph::Close ? QColor("#c2402c") : QColor(255, 255, 255, 40);
        p.setBrush(vertical(0, 23, top, bottom));
        p.setPen(QPen(glyph == WindowGlyph::Close ? QColor("#9e3322") : QColor(255, 255, 255, 150), 1));
        p.drawRoundedRect(QRectF(1.5, 0.5, 37, 21), 3, 3);
        // A white glyph on the red close box.
        if (glyph == WindowGlyph::Close)
            ink = Qt::white;
    }
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case WindowGlyph::Minimise: p.drawLine(QPointF(15, 15), QPointF(25, 15)); break;
    case WindowGlyph::Maximise: p.drawRect(QRectF(15.5, 6.5, 9, 8)); break;
    case WindowGlyph::Close:
        p.drawLine(QPointF(16, 6), QPointF(24, 14));
        p.drawLine(QPointF(24, 6), QPointF(16, 14));
        break;
    }
    return image;
}

enum class OrbState { Plain, Hover, Pressed };

QImage applicationButton(const Look& look, OrbState state, bool transparentAround)
{
    // With transparentAround the orb's corners stay see-through; otherwise they show title rows 0
    // to 44. themePicture asks for transparency only in the black set and never for the pressed
    // state, which matches the table's transparent flags for ids 110 to 112.
    QImage image = transparentAround ? blank(49, 45) : backdrop(look, 49, 45, 0);
    QPainter p(&image);
    smooth(p);
    const QPointF centre(24.5, 22.5);
    // The gradient centre sits above the orb's centre (y 16 against 22.5), so the lightest part of
    // the fill is high on the orb.
    QRadialGradient fill(QPointF(24.5, 16), 22);
    switch (state) {
    case OrbState::Plain:
        fill.setColorAt(0, look.orbCentre);
        fill.setColorAt(1, look.orbEdge);
        break;
    case OrbState::Hover:
        fill.setColorAt(0, QColor("#fff8dc"));
        fill.setColorAt(1, QColor("#e7a93c"));
        break;
    case OrbState::Pressed:
        fill.setColorAt(0, QColor("#fbd08a"));
        fill.setColorAt(1, QColor("#c0701a"));
        break;
    }
    p.setBrush(fill);
    p.setPen(QPen(look.orbBorder, 1.2));
    p.drawEllipse(centre, 20, 20);
    p.setPen(Qt::NoPen);
    // A glossy highlight over the upper part of the orb, fading from translucent to nearly clear.
    p.setBrush(vertical(3, 22, QColor(255, 255, 255, 150), QColor(255, 255, 255, 10)));
    p.drawEllipse(QRectF(9, 4, 31, 18));
    return image;
}

// State 0 is the resting launcher, state 1 uses the hover caption colours, and state 2 adds the
// highlight box; these are ids 118 to 120 in that order.
QImage launcher(const Look& look, int state)
{
    // Lies in the caption strip at frame rows 71 to 84.
    QImage image = blank(15, 14);
    for (int y = 0; y < 14; ++y) {
        // Recomputes the caption strip's colour for frame row 71 + y so the launcher blends into
        // the frame: y = 0 gives t = 2/17, and the last row, y = 13, gives t = 15/17.
        const double t = (71 + y - CaptionStripTop) / double(CaptionStripBottom - CaptionStripTop);
        const QColor row = state == 0 ? mix(look.captionTop, look.captionBottom, t)
                                      : mix(look.hoverCaptionTop, look.hoverCaptionBottom, t);
        for (int x = 0; x < 15; ++x)
            image.setPixel(x, y, row.rgb());
    }
    QPainter p(&image);
    smooth(p);
    if (state == 2)
        highlightBox(p, QRectF(1.5, 0.5, 12, 12));
    // The highlighted state uses dark ink; otherwise dark captions get white ink and light ones
    // the set's glyph colour.
    const QColor ink = state == 2 ? QColor("#3b3b3b") : (look.captionTop.lightness() < 128 ? Qt::white : look.glyph);
    p.setPen(QPen(ink, 1));
    // Lines on half-pixel coordinates stay one pixel sharp: a corner bracket with a diagonal
    // stroke into it.
    p.drawLine(QPointF(4.5, 3.5), QPointF(4.5, 9.5));
    p.drawLine(QPointF(4.5, 9.5), QPointF(10.5, 9.5));
    p.drawLine(QPointF(6.5, 5.5), QPointF(10, 9));
    p.drawLine(QPointF(10.5, 6.5), QPointF(10.5, 9.5));
    p.drawLine(QPointF(7.5, 9.5), QPointF(10.5, 9.5));
    return image;
}

QImage dropDownGlyph(const QColor& ink)
{
    // A triangle set pixel by pixel: 5, 3 and 1 pixels on rows 0 to 2. Row 3 stays transparent,
    // which is why the table marks ids 133 and 134 as transparent.
    QImage image = blank(5, 4);
    for (int x = 0; x < 5; ++x)
        image.setPixel(x, 0, ink.rgb());
    for (int x = 1; x < 4; ++x)
        image.setPixel(x, 1, ink.rgb());
    image.setPixel(2, 2, ink.rgb());
    return image;
}

QImage backgroundEdge(const Look& look, bool left)
{
    // A 7-pixel column over the full ribbon height, on the same background rows as the stretched
    // 101 picture.
    QImage image = backdrop(look, 7, RibbonHeight, 0);
    QPainter p(&image);
    smooth(p);
    p.setPen(QPen(look.bandEdge, 1));
    // The dark edge line lies on the outer column, 0 for the left edge and 6 for the right, from
    // the band's top row down to row 139. A faint white line runs one column inside it.
    const double x = left ? 0.5 : 6.5;
    p.drawLine(QPointF(x, BandTop), QPointF(x, RibbonHeight - 3));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    const double inner = left ? 1.5 : 5.5;
    p.drawLine(QPointF(inner, BandTop + 1), QPointF(inner, RibbonHeight - 3));
    return image;
}

QImage themePicture(int id, const Look& look, bool blackSet, bool blueSet)
{
    // Read only by the drop-down glyph cases, for every set other than blue.
    const Look silver = silverLook();
    switch (id) {
    // Each case must produce exactly the size in ThemePictureEntries, or main stops with an error;
    // for example, 101 is 11 × 142, the full ribbon height.
    case 101: return backdrop(look, 11, RibbonHeight, 0);
    case 102: return backgroundEdge(look, true);
    case 103: return backgroundEdge(look, false);
    case 104: return windowButton(look, WindowGlyph::Minimise, false);
    case 105: return windowButton(look, WindowGlyph::Minimise, true);
    case 106: return windowButton(look, WindowGlyph::Maximise, false);
    case 107: return windowButton(look, WindowGlyph::Maximise, true);
    case 108: return windowButton(look, WindowGlyph::Close, false);
    case 109: return windowButton(look, WindowGlyph::Close, true);
    // blackSet makes the orb's surround transparent, in the black set only.
    case 110: return applicationButton(look, OrbState::Plain, blackSet);
    case 111: return applicationButton(look, OrbState::Hover, blackSet);
    case 112: return applicationButton(look, OrbState::Pressed, false);
    case 113: return quickAccessPiece(look, 18, false);
    case 114: return quickAccessPiece(look, 13, true);
    case 115: return collapseGlyph(look, false);
    case 116: return collapseGlyph(look, true);
    case 117: return quickAccessHover(look);
    case 118: return launcher(look, 0);
    case 119: return launcher(look, 1);
    case 120: return launcher(look, 2);
    // A 40-wide frame is cut into its left 4 columns, a centre strip from column 17, and the right
    // 5 columns (35 to 39, the last being the gap column).
    case 121: return slice(categoryFrame(look, false, 40), 0, 4);
    case 122: return slice(categoryFrame(look, false, 40), 17, 5);
    case 123: return slice(categoryFrame(look, false, 40), 35, 5);
    case 124: return slice(categoryFrame(look, true, 40), 0, 4);
    case 125: return slice(categoryFrame(look, true, 40), 17, 4);
    case 126: return slice(categoryFrame(look, true, 40), 35, 5);
    // The 60-wide tab is cut into fixed 10-column ends and a middle strip taken clear of the
    // rounded corners.
    case 127: return slice(tab(look, false, 60), 0, 10);
    case 128: return slice(tab(look, false, 60), 20, 18);
    case 129: return slice(tab(look, false, 60), 50, 10);
    case 130: return slice(tab(look, true, 60), 0, 10);
    case 131: return slice(tab(look, true, 60), 11, 37);
    case 132: return slice(tab(look, true, 60), 50, 10);
    // The drop-down glyphs are shared by the black and silver sets, the button frames by all three.
    case 133: return dropDownGlyph(blueSet ? look.glyph : silver.glyph);
    case 134: return dropDownGlyph(blueSet ? look.glyphHover : silver.glyphHover);
    case 135: return slice(buttonFrame(true), 0, 3);
    case 136: return slice(buttonFrame(true), 3, 49);
    case 137: return slice(buttonFrame(true), 52, 3);
    case 138: return slice(buttonFrame(false), 0, 3);
    case 139: return slice(buttonFrame(false), 3, 49);
    case 140: return slice(buttonFrame(false), 52, 3);
    // Any other id yields a null image, whose 0 × 0 size fails main's size check.
    default: return {};
    }
}

// ---- The main window's pictures, 16 x 16 ----

using Drawing = std::function<void(QPainter&)>;

// A 16 × 16 transparent canvas with antialiasing, handed to the drawing function.
QImage icon(const Drawing& draw)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    smooth(p);
    draw(p);
    return image;
}

void page(QPainter& p)
{
    QPainterPath sheet;
    // Outlines a sheet with its top-right corner cut on the diagonal from (9.5, 1.5) to (12.5,
    // 4.5); the polyline below draws the fold's crease.
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.fillPath(sheet, vertical(1, 15, Qt::white, QColor("#e6ecf4")));
    p.setPen(QPen(QColor("#6f7f95"), 1));
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
}

void diskette(QPainter& p)
{
    p.setPen(QPen(QColor("#1f3d73"), 1));
    p.setBrush(vertical(1, 15, QColor("#5d8ad6"), QColor("#2b559e")));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#f4f6fa"));
    p.drawRect(QRectF(4, 2, 8, 5));
    p.setBrush(QColor("#cfd7e3"));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setBrush(QColor("#2b559e"));
    p.drawRect(QRectF(6, 10.5, 2, 3));
}

void questionMark(QPainter& p, const QRectF& box, const QColor& ink)
{
    // The pixel size equals the box height, truncated, so a 9-pixel box gets a 9-pixel glyph. Text
    // needs a QGuiApplication, which main creates first.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setPixelSize(int(box.height()));
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

// number selects one of the main window's pictures. main asks for 1 to 37, and only the numbers
// with a case of their own get a specific drawing.
QImage hostPicture(int number)
{
    switch (number) {
    case 1: // logo: a stack of filed pages
        return icon([](QPainter& p) {
            p.setPen(QPen(QColor("#1d5a4c"), 1));
            p.setBrush(vertical(0, 16, QColor("#58c2a4"), QColor("#2a8a70")));
            p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.5, 3.5);
            p.setPen(QPen(QColor("#2a6f5d"), 0.8));
            p.setBrush(QColor("#f5fbf9"));
            p.drawRect(QRectF(5, 3, 7, 9));
            p.drawRect(QRectF(4, 4, 7, 9));
            p.setPen(QPen(QColor("#58a38d"), 1));
            for (double y : {6.5, 8.5, 10.5})
                p.drawLine(QPointF(5.5, y), QPointF(9.5, y));
        });
    case 2: return icon(page);
    case 3: return icon(diskette);
    case 4:
        return icon([](QPainter& p) {
            diskette(p);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#ffd24a"));
            p.drawEllipse(QRectF(7, 7, 9, 9));
            // A yellow badge over the diskette's lower-right area, carrying a question mark.
            questionMark(p, QRectF(7, 7, 9, 9), QColor("#5a3b00"));
        });
    case 5: // printer
        return icon([](QPainter& p) {
            p.setPen(QPen(QColor("#5b6470"), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(vertical(5, 12, QColor("#c9ced6"), QColor("#8a929e")));
            p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 9.5, 7, 5));
            p.setPen(QPen(QColor("#48b04a"), 1.5));
            p.drawPoint(QPointF(12.5, 7.5));
        });
    case 6: // cross
        return icon([](QPainter& p) {
            p.setPen(QPen(QColor("#b3261e"), 3.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            p.setPen(QPen(QColor("#ef6a5a"), 1.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.8, 3.3), QPointF(12, 11.5));
            p.drawLine(QPointF(12.2, 3.3), QPointF(4, 11.5));
        });
    case 7: // binoculars
        return icon([](QPainter& p) {
            p.setPen(QPen(QColor("#222831"), 1));
            p.setBrush(vertical(2, 15, QColor("#59606b"), QColor("#22272e")));
            p.drawRoundedRect(QRectF(1.5, 5.5, 5.5, 9), 2, 2);
            p.drawRoundedRect(QRectF(9, 5.5, 5.5, 9), 2, 2);
            p.drawRect(QRectF(6.5, 6.5, 3, 4));
            p.drawRect(QRectF(2.5, 2.5, 3.5, 3));
            p.drawRect(QRectF(10, 2.5, 3.5, 3));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#8fd0ff"));
            p.drawEllipse(QRectF(2.5, 11, 3.5, 3));
            p.drawEllipse(QRectF(10, 11, 3.5, 3));
        });
    case 8: // row of books
        return icon([](QPainter& p) {
            const QColor spines[] = {QColor("#c0392b"), QColor("#2e86c1"), QColor("#27ae60"), QColor("#d4ac0d")};
            for (int i = 0; i < 4; ++i) {
                p.setPen(QPen(spines[i].darker(150), 1));
                p.setBrush(spines[i]);
                // Books are 3 pixels wide at a 3.5-pixel pitch. Odd-numbered books start a row
                // lower and are a row shorter, so every bottom ends at 14.5 (2.5 + 12 and 3.5 +
                // 11).
                p.drawRect(QRectF(1.5 + i * 3.5, 2.5 + (i % 2), 3, 12 - (i % 2)));
            }
            p.setPen(QPen(QColor("#6d4c2f"), 1));
            p.drawLine(QPointF(0.5, 15), QPointF(15.5, 15));
        });
    case 9: // question mark in a circle
        return icon([](QPainter& p) {
            p.setPen(QPen(QColor("#1f5fa8"), 1));
            p.setBrush(vertical(0, 16, QColor("#6fb1f0"), QColor("#2a6fc2")));
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            questionMark(p, QRectF(0, 0.5, 16, 15), Qt::white);
        });
    case 15: // table grid
        return icon([](QPainter& p) {
            p.setPen(QPen(QColor("#3d6fa5"), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 2.5, 13, 11));
            p.fillRect(QRectF(2, 3, 12, 3), QColor("#9cc3ea"));
            p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
            p.drawLine(QPointF(1.5, 10.5), QPointF(14.5, 10.5));
            p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
            p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
        });
    case 34: // gear wheel
        return icon([](QPainter& p) {
            QPainterPath gear;
            const QPointF c(8, 8);
            for (int i = 0; i < 16; ++i) {
                // Sixteen points alternate between radius 7.3 (even i) and 5.4 (odd i) every π/8,
                // offset by −π/16. This gives eight tips, each a single point at the outer radius.
                const double angle = i * M_PI / 8 - M_PI / 16;
                const double radius = (i % 2 == 0) ? 7.3 : 5.4;
                const QPointF point = c + QPointF(std::cos(angle), std::sin(angle)) * radius;
                i == 0 ? gear.moveTo(point) : gear.lineTo(point);
            }
            gear.closeSubpath();
            QPainterPath hole;
            hole.addEllipse(c, 2.3, 2.3);
            p.setPen(QPen(QColor("#3e4650"), 1));
            p.setBrush(vertical(0, 16, QColor("#b9c1cb"), QColor("#6d7785")));
            // Subtracting the hole from the path leaves the centre see-through.
            p.drawPath(gear.subtracted(hole));
        });
    case 37: // globe with a downward arrow
        return icon([](QPainter& p) {
            p.setPen(QPen(QColor("#1d6b8f"), 1));
            p.setBrush(vertical(0, 14, QColor("#7fd1f5"), QColor("#2b8fc4")));
            p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
            p.drawEllipse(QRectF(4, 0.5, 5, 12));
            p.drawLine(QPointF(1, 6.5), QPointF(12, 6.5));
            QPainterPath arrow;
            // A block arrow pointing down, drawn over the globe's lower right.
            arrow.moveTo(10, 8);
            arrow.lineTo(14, 8);
            arrow.lineTo(14, 11);
            arrow.lineTo(15.8, 11);
            arrow.lineTo(12, 15.5);
            arrow.lineTo(8.2, 11);
            arrow.lineTo(10, 11);
            arrow.closeSubpath();
            p.setPen(QPen(QColor("#1e7a2e"), 0.8));
            p.setBrush(QColor("#3fbf52"));
            p.drawPath(arrow);
        });
    default: // pictures the ribbon does not use: plain coloured tiles, one hue each
        return icon([number](QPainter& p) {
            // Hues step 47 degrees and wrap at 360, so number 10 gives 470 % 360 = 110. Saturation
            // and value are fixed, so tiles differ only in hue.
            const QColor hue = QColor::fromHsv((number * 47) % 360, 120, 215);
            p.setPen(QPen(hue.darker(160), 1));
            p.setBrush(vertical(1, 15, hue.lighter(125), hue));
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
            p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
            p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
        });
    }
}

bool save(const QImage& image, const QString& path, QTextStream& err)
{
    // Returns false after naming the path on stderr; each caller stops at the first failure.
    if (image.save(path, "PNG"))
        return true;
    err << "cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // fonts for the question marks
    QTextStream err(stderr);
    // Exits with 2 on wrong usage, 1 on any drawing or writing failure, and 0 once every picture
    // is written.
    if (argc != 2) {
        err << "usage: ravelo_ribbon_pictures <output folder>\n";
        return 2;
    }
    // The argument is decoded from the local 8-bit encoding.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const struct
    {
        const char* name;
        Look look;
    } sets[] = {{"BLACK", blackLook()}, {"BLUE", blueLook()}, {"SILVER", silverLook()}};
    for (const auto& set : sets) {
        const QString folder = root.filePath(QLatin1String(set.name));
        QDir().mkpath(folder);
        // Flags picked by set name: black makes the orb surround transparent, and blue selects the
        // set's own drop-down glyph colours.
        const bool black = QLatin1String(set.name) == QLatin1String("BLACK");
        const bool blue = QLatin1String(set.name) == QLatin1String("BLUE");
        for (const ThemePictureEntry& entry : ThemePictureEntries) {
            const QImage image = themePicture(entry.id, set.look, black, blue);
            // Any size mismatch with the table stops the whole run; files already written stay on
            // disk.
            if (image.size() != QSize(entry.width, entry.height)) {
                err << set.name << ' ' << entry.id << " has the wrong size\n";
                return 1;
            }
            if (!save(image, QDir(folder).filePath(QStringLiteral("%1.png").arg(entry.id)), err))
                return 1;
        }
    }
    const QString hostFolder = root.filePath(QStringLiteral("host"));
    QDir().mkpath(hostFolder);
    // Main window pictures 1 to 37, named with two digits: 7 becomes 07.png and 15 stays 15.png.
    for (int number = 1; number <= 37; ++number) {
        if (!save(hostPicture(number),
                  QDir(hostFolder).filePath(QStringLiteral("%1.png").arg(number, 2, 10, QLatin1Char('0'))), err))
            return 1;
    }
    return 0;
}
