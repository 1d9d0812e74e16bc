// Drawing primitives, text and direction helpers of clsBitmap.
#include "controls/BitmapText.h"
#include "controls/BitmapUnits.h"
#include "controls/RasterOp.h"
#include "controls/SystemColours.h"
#include "controls/clsBitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace controls {

namespace {

// The pi of the direction and ellipse arithmetic, in single precision.
constexpr float Pi = 3.1415927f;

// Pattern numbers 0 to 5 name the six Qt hatches; any other number gives no style.
std::optional<Qt::BrushStyle> hatchStyle(int pattern)
{
    switch (pattern) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return std::nullopt;
    }
}

// The brush of a brush record: solid, hollow (no fill) or hatched. No brush for other styles and for
// hatch numbers that name no hatch.
std::optional<QBrush> brushOf(const QColor& colour, int style, int pattern)
{
    switch (style) {
    case Brush_Solid: return QBrush(colour);
    case Brush_Hollow: return QBrush(Qt::NoBrush);
    case Brush_Hatched:
        if (const auto hatch = hatchStyle(pattern))
            return QBrush(colour, *hatch);
        return std::nullopt;
    default: return std::nullopt;
    }
}

bool isHatched(int style)
{
    return style == Brush_Hatched;
}

} // namespace

// Nothing is painted when there is no brush, when the brush is hollow or when the rect is empty.
void clsBitmap::fillRect(QImage& target, const QRect& rect, const QColor& colour, int style, int pattern,
                         std::optional<QColor> hatchBackground)
{
    const auto brush = brushOf(colour, style, pattern);
    if (!brush || brush->style() == Qt::NoBrush || rect.isEmpty())
        return;
    QPainter painter(&target);
    // Source mode writes the hatch background over whatever was there, alpha included, so the gaps
    // between hatch lines show that colour and not the old pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (isHatched(style) && hatchBackground)
        painter.fillRect(rect, *hatchBackground);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Hatch lines are then drawn over that background; solid brushes cover the whole rect in this
    // one pass.
    painter.fillRect(rect, *brush);
}

void clsBitmap::DrawRect(ColourValue colour, int top, int left, int height, int width, Measurement measurement,
                         int style, int pattern, QImage* target)
{
    // A null target, or the surface itself, means drawing on the surface with its own hatch
    // background.
    const bool onSurface = !target || target == &m_surface;
    // The arguments come as top, left, height, width; negative sizes take the bitmap's size before
    // the unit conversion.
    if (height < 0)
        height = Height();
    if (width < 0)
        width = Width();
    left = toPixels(left, measurement);
    top = toPixels(top, measurement);
    width = toPixels(width, measurement);
    height = toPixels(height, measurement);
    // Another image has the default drawing state: gaps of hatches in white.
    fillRect(onSurface ? m_surface : *target, QRect(left, top, width, height), resolvedColour(colour), style, pattern,
             onSurface ? m_hatchBackground : std::optional<QColor>(Qt::white));
}

void clsBitmap::DrawRoundRect(ColourValue colour, int left, int top, int right, int bottom, int edgeRadius,
                              Measurement measurement, int style, int pattern, QImage* target)
{
    const bool onSurface = !target || target == &m_surface;
    left = toPixels(left, measurement);
    right = toPixels(right, measurement);
    edgeRadius = toPixels(edgeRadius, measurement);
    top = toPixels(top, measurement);
    bottom = toPixels(bottom, measurement);
    // The colour is taken as it is: the background marker stands for no colour of the surface here.
    const QColor ink = toQColor(colour);
    const auto brush = brushOf(ink, style, pattern);
    // An empty or inverted figure draws nothing, hatch background included.
    if (right <= left || bottom <= top)
        return;
    // The figure covers left to right - 1 and top to bottom - 1; the corner ellipse is edgeRadius across.
    const QRectF outline(left, top, right - left - 1, bottom - top - 1);
    // edgeRadius is the full corner width, and Qt takes a radius, so it is halved.
    const qreal radius = edgeRadius / 2.0;
    QPainter painter(onSurface ? &m_surface : target);
    const auto hatchBackground = onSurface ? m_hatchBackground : std::optional<QColor>(Qt::white);
    // For hatches, the rounded area is filled with the hatch background first, so the hatch lines
    // drawn next have a colour behind them.
    if (brush && isHatched(style) && hatchBackground) {
        QPainterPath path;
        path.addRoundedRect(outline, radius, radius);
        painter.fillPath(path, *hatchBackground);
    }
    painter.setPen(QPen(ink, 1));
    // A missing brush, from an unknown style or hatch, leaves only the one-pixel outline.
    painter.setBrush(brush.value_or(QBrush(Qt::NoBrush)));
    painter.drawRoundedRect(outline, radius, radius);
}

void clsBitmap::Invert(int x, int y, int width, int height)
{
    // The -32768 defaults and negative sizes are handled as elsewhere, but these coordinates are
    // already pixels and are not converted.
    if (x == -32768)
        x = m_left;
    if (y == -32768)
        y = m_top;
    if (width < 0)
        width = Width();
    if (height < 0)
        height = Height();
    invertImageRect(m_surface, QRect(x, y, width, height));
}

void clsBitmap::DrawLine(int x1, int y1, int x2, int y2, ColourValue colour, int width, Measurement measurement)
{
    x1 = toPixels(x1, measurement);
    x2 = toPixels(x2, measurement);
    y1 = toPixels(y1, measurement);
    y2 = toPixels(y2, measurement);
    QPainter painter(&m_surface);
    // A width of 0 is Qt's one-pixel pen, as it is the platform's.
    painter.setPen(QPen(toQColor(colour), std::max(width, 0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(x1, y1, x2, y2);
}

void clsBitmap::DrawPoly(const QList<int>& xs, const QList<int>& ys, ColourValue fillColour, ColourValue borderColour,
                         int borderWidth, Measurement measurement)
{
    // The two lists must pair up and give at least two points, or nothing is drawn.
    if (xs.size() != ys.size() || xs.size() < 2)
        return;
    QPolygon polygon;
    polygon.reserve(xs.size());
    for (qsizetype k = 0; k < xs.size(); ++k)
        polygon << QPoint(toPixelsTruncated(xs[k], measurement), toPixelsTruncated(ys[k], measurement));
    QPainter painter(&m_surface);
    painter.setBrush(toQColor(fillColour));
    painter.setPen(QPen(toQColor(borderColour), std::max(borderWidth, 0)));
    // Odd-even filling leaves the regions where the outline crosses itself unfilled in
    // alternation.
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

BitmapResult clsBitmap::DrawEllipse(int centerX, int centerY, int height, int width, int tiltAngle, ColourValue colour,
                                    int thickness, bool isHollow, Measurement measurement)
{
    if (measurement == Measurement_Twips) {
        centerX = toPixels(centerX, measurement);
        centerY = toPixels(centerY, measurement);
        // In twips, both sizes lose twice the thickness in pixels, so the border stays inside the
        // requested size.
        height = int(std::nearbyint(height / double(base::TwipsPerPixel) - 2.0 * thickness));
        width = int(std::nearbyint(width / double(base::TwipsPerPixel) - 2.0 * thickness));
    }
    const int a = int(std::nearbyint(height / 2.0));
    // b is the part of half the width beyond half the height: height 40 and width 100 give a = 20
    // and b = 30.
    const int b = int(std::nearbyint(width / 2.0 - a));
    // a + b is half the width: without it there is no outline to walk, and the step below would
    // divide by zero.
    if (a + b <= 0)
        return BitmapResult::fail(BitmapError::InvalidArgument, QStringLiteral("An ellipse needs a width."));

    // The remainder keeps the sign, so a negative tilt turns the other way.
    const float theta = float(tiltAngle % 360) * Pi / 180.0f;
    const float s = std::sin(theta) * float(b);
    const float c = std::cos(theta) * float(b);
    // The outline gets about one point for every three pixels of its circumference: a + b = 50
    // gives n of about 52.36, so last is 52 and each step is about 6.875 degrees.
    const float n = float(a + b) * Pi / 3.0f;
    const int last = int(std::nearbyint(n));
    const float step = 360.0f / n;
    std::vector<QPoint> points(size_t(last) + 1);
    for (float t = 0.0f; t <= 360.0f; t += step) {
        // Points are indexed by rounding the angle over the step, so float drift in t cannot write
        // past points; the check below stops the loop once the index passes last.
        const int index = int(std::nearbyint(t / step));
        if (index > last)
            break;
        const float tr = t * Pi / 180.0f;
        const float x = float(centerX) + s * std::cos(tr) + float(a) * std::sin(theta + tr);
        const float y = float(centerY) + c * std::cos(tr) + float(a) * std::cos(theta + tr);
        points[size_t(index)] = QPoint(int(std::nearbyint(x)), int(std::nearbyint(y)));
    }
    const QColor ink = toQColor(colour);
    QPainter painter(&m_surface);
    painter.setBrush(isHollow ? QBrush(Qt::NoBrush) : QBrush(ink));
    painter.setPen(QPen(ink, std::max(thickness, 0)));
    // Only the first last points are used: the entry at 360 degrees would repeat the one at 0.
    painter.drawPolygon(points.data(), last, Qt::OddEvenFill);
    return {};
}

void clsBitmap::DrawString(const QString& text, int top, int left, int height, int width, const QFont& format,
                           ColourValue colour, TextAlignment alignment, int angle, Measurement measurement)
{
    QRect rect(left, top, width, height);
    if (measurement == Measurement_Twips) {
        // Twips are converted corner by corner; the -1 is needed because a QRect built from two
        // corners includes its bottom-right pixel.
        rect = QRect(QPoint(toPixels(left, measurement), toPixels(top, measurement)),
                     QPoint(toPixels(left + width, measurement) - 1, toPixels(top + height, measurement) - 1));
    }
    // Any other alignment keeps top-left placement; the three named ones also centre the text
    // vertically.
    int flags = Qt::AlignLeft | Qt::AlignTop;
    switch (alignment) {
    case Align_Left: flags = Qt::AlignLeft | Qt::AlignVCenter; break;
    case Align_Centre: flags = Qt::AlignHCenter | Qt::AlignVCenter; break;
    case Align_Right: flags = Qt::AlignRight | Qt::AlignVCenter; break;
    default: break;
    }
    // Text leaves the surface's background transparent: later hatches no longer paint their gaps.
    m_hatchBackground.reset();

    QPainter painter(&m_surface);
    painter.setFont(stdFont(format));
    painter.setPen(toQColor(colour));
    // The clip is set before the translation below, so it stays on rect in surface coordinates.
    painter.setClipRect(rect);
    const int turn = angle % 360;
    if (turn == 0) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Turned text is laid out as if level, then turned anticlockwise about its top-left corner.
    const QRect level = painter.boundingRect(rect, flags, text);
    painter.translate(level.topLeft());
    // Qt turns clockwise for a positive angle on a y-down surface, so the angle is negated.
    painter.rotate(-turn);
    // Once the text is turned, vertical alignment would move it along the turned axis, so only the
    // horizontal flags are kept.
    painter.drawText(QRect(QPoint(0, 0), level.size()), (flags & Qt::AlignHorizontal_Mask) | Qt::AlignTop, text);
}

int clsBitmap::GetTextHeight(const QFont& format)
{
    return QFontMetrics(stdFont(format)).height();
}

int clsBitmap::GetFontPointSize(QFont* details, const QString& text, int height, int width, Measurement measurement)
{
    if (!details)
        return 0;
    height = toPixelsTruncated(height, measurement);
    width = toPixelsTruncated(width, measurement);
    // When neither size is given, the font's current size is returned, rounded.
    if (height < 1 && width < 1)
        return int(std::nearbyint(details->pointSizeF()));
    // Measured at 8 points; the font object keeps that size afterwards.
    details->setPointSizeF(8);
    const QFontMetrics metrics(stdFont(*details));
    // An empty text is measured as a single W, so the width ratio below is never taken from zero
    // pixels.
    const QString measured = text.isEmpty() ? QStringLiteral("W") : text;
    const float cx = float(metrics.horizontalAdvance(measured));
    const float cy = float(metrics.height());
    const float size = float(details->pointSizeF());
    int heightSize = 0;
    int widthSize = 0;
    if (height > 0 && cy / size != 0.0f)
        heightSize = int(std::nearbyint(float(height) / (cy / size)));
    if (width > 0 && cx / size != 0.0f)
        widthSize = int(std::nearbyint(float(width) / (cx / size)));
    if (height > 0 && width > 0)
        return std::min(heightSize, widthSize);
    // With one size given, the other result stays 0, so the larger is the one that was asked for.
    return std::max(heightSize, widthSize);
}

float clsBitmap::Slope(int x1, int y1, int x2, int y2)
{
    // Vertical and horizontal lines both give 0, which keeps the division below away from zero;
    // GetAngle sets those cases itself.
    if (x1 == x2 || y1 == y2)
        return 0.0f;
    return float(y2 - y1) / float(x2 - x1);
}

int clsBitmap::GetAngle(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return 0;
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    auto wrapped = [](float value) { return int(std::nearbyint(value)) % 360; };
    // Angles are taken on a y-down surface: from (0, 0) to (10, 10) the slope is 1 and the angle
    // is 45, pointing down and to the right.
    float b = std::atan(Slope(x1, y1, x2, y2)) * 180.0f / Pi;
    if (dy < 0)
        b += 180.0f;
    if (b < 0.0f)
        b += 360.0f;
    // The arctangent only tells the line, not which way along it: the signs pick the half turn.
    if (b != 0.0f) {
        // From (0, 0) to (-10, 10) the arctangent gives -45, which becomes 315; then dy >= 0 and
        // dx < 0 add 180, and the wrap gives 135.
        if (dy < 0)
            b = float(dx < 0 ? wrapped(b) : wrapped(b + 180.0f));
        else
            b = float(dx < 0 ? wrapped(b + 180.0f) : wrapped(b));
    }
    // Axis-aligned lines are set here, because Slope returned 0 for them; 90 points straight down.
    if (dx == 0 && dy > 0)
        b = 90.0f;
    else if (dx == 0 && dy < 0)
        b = 270.0f;
    else if (dy == 0 && dx < 0)
        b = 180.0f;
    else if (dy == 0 && dx > 0)
        b = 0.0f;
    return wrapped(b);
}

} // namespace controls
