/*
 * Draws the editor's toolbar pictures in code and packs them into QIcons. A table built once maps
 * each key to a drawing function. Each function paints on a 16-unit grid using the shared colours
 * and the helper shapes (page, lines, letter, magnifier, arrow). render() scales a painter so that
 * grid fills a pixmap of the asked size. editorIcon() looks up the key and renders the picture at
 * 16, 24 and 32 pixels.
 */
#include "documents/editor/ToolbarIcons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace documents {

namespace {

// Every picture is drawn on a 16 x 16 grid; the painter is scaled for the larger sizes.
using Draw = std::function<void(QPainter&)>;

// Ink is used for outlines and text, Paper for page fills, and Accent for arrows.
const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 255);
const QColor Accent(30, 100, 200);

// Coordinates ending in .5 put a one-unit pen on pixel centres at 16 px, so the outlines stay
// sharp at that size.
void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(r);
}

// Draws one horizontal stroke per width, all starting at left, each step below the last. For
// example, lines(p, 4, 9, {8, 8}) draws (4,9)-(12,9) and (4,12)-(12,12).
void lines(QPainter& p, qreal left, qreal top, const QList<qreal>& widths, qreal step = 3)
{
    p.setPen(QPen(Ink, 1.2));
    for (int i = 0; i < widths.size(); ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(left + widths.at(i), top + i * step));
}

// Draws one glyph in a 13-pixel font, centred on the whole grid. The box starts at -1, which lifts
// the glyph by one unit.
void letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline, const QColor& colour = Ink)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, -1, 16, 16), Qt::AlignCenter, text);
}

// The handle starts at (x+2.8, y+2.8), about 3.96 from the centre, just outside the 3.6 radius. It
// then runs down-right at 45 degrees.
void magnifier(QPainter& p, qreal x, qreal y)
{
    p.setPen(QPen(Ink, 1.6));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(QPointF(x, y), 3.6, 3.6);
    p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + 2.8, y + 2.8), QPointF(x + 5.8, y + 5.8));
}

void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(Accent, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // d is the unit direction of the shaft. The max(1, ...) guards against dividing by zero when
    // from and to coincide.
    const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
    const QPointF n(-d.y(), d.x());
    // The tip lies 1.5 past the shaft's end, and the two base corners lie 2.5 back and 2.5 to each
    // side. For example, from (1.5,7) to (5.5,7): d=(1,0) and n=(0,1), so the tip is at (7,7) and
    // the corners at (3,9.5) and (3,4.5).
    QPolygonF head{to + d * 1.5, to - d * 2.5 + n * 2.5, to - d * 2.5 - n * 2.5};
    p.setBrush(Accent);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
}

const QHash<QString, Draw>& drawings()
{
    // As a function-local static, the table is built on the first call and shared by every call
    // after it.
    static const QHash<QString, Draw> all{
        {QStringLiteral("New"), [](QPainter& p) { page(p, QRectF(3.5, 1.5, 9, 13)); }},
        {QStringLiteral("Open"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(240, 200, 90));
             // This is a folder outline whose tab is the step between x 6 and 7.5 along the top.
             p.drawPolygon(QPolygonF{{1.5, 4.5}, {6, 4.5}, {7.5, 6}, {14.5, 6}, {14.5, 13.5}, {1.5, 13.5}});
             lines(p, 4, 9, {8, 8});
         }},
        {QStringLiteral("Copy"),
         [](QPainter& p) {
             page(p, QRectF(1.5, 1.5, 8, 10));
             // The second page overlaps the first and is drawn after it, so it covers the first
             // one's corner.
             page(p, QRectF(6.5, 4.5, 8, 10));
             lines(p, 8.5, 7.5, {4, 4, 4});
         }},
        {QStringLiteral("Paste"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(190, 140, 80));
             p.drawRect(QRectF(2.5, 2.5, 10, 12));
             p.setBrush(QColor(220, 220, 220));
             // The grey clip is drawn after the board so that it sits on top of the board's upper
             // edge.
             p.drawRect(QRectF(5.5, 1.5, 4, 2.5));
             page(p, QRectF(7.5, 6.5, 7, 8));
         }},
        {QStringLiteral("Cut"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1.3));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
             p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
             p.drawLine(QPointF(5.8, 10.2), QPointF(11, 1.5));
             p.drawLine(QPointF(10.2, 10.2), QPointF(5, 1.5));
         }},
        {QStringLiteral("Undo"),
         [](QPainter& p) {
             QPainterPath path;
             // The curve goes up and around, then down to (11,13.5). The triangle drawn after it
             // puts the head at the curve's start, pointing left.
             path.moveTo(4, 6);
             path.cubicTo(8, 2, 15, 4, 13, 11);
             path.lineTo(11, 13.5);
             p.setPen(QPen(Accent, 1.8, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             p.drawPath(path);
             p.setPen(Qt::NoPen);
             p.setBrush(Accent);
             p.drawPolygon(QPolygonF{{1.5, 7}, {7, 2.5}, {7, 9}});
         }},
        {QStringLiteral("Find"), [](QPainter& p) { magnifier(p, 6.5, 6.5); }},
        {QStringLiteral("Replace"),
         [](QPainter& p) {
             magnifier(p, 5.5, 5.5);
             arrow(p, QPointF(9, 14), QPointF(14.5, 8.5));
         }},
        {QStringLiteral("Font"), [](QPainter& p) { letter(p, QStringLiteral("A"), true, false, false); }},
        {QStringLiteral("Color"),
         [](QPainter& p) {
             QFont font(QStringLiteral("DejaVu Serif"));
             font.setPixelSize(11);
             font.setBold(true);
             p.setFont(font);
             p.setPen(Ink);
             p.drawText(QRectF(0, -2, 16, 13), Qt::AlignCenter, QStringLiteral("A"));
             // The letter's box ends at 13 with a smaller font, so the 3-unit colour bar from 12
             // to 15 sits under the glyph.
             p.fillRect(QRectF(2, 12, 12, 3), QColor(255, 0, 0));
         }},
        {QStringLiteral("Bold"), [](QPainter& p) { letter(p, QStringLiteral("B"), true, false, false); }},
        {QStringLiteral("Itial"), [](QPainter& p) { letter(p, QStringLiteral("I"), false, true, false); }},
        {QStringLiteral("uline"), [](QPainter& p) { letter(p, QStringLiteral("U"), false, false, true); }},
        {QStringLiteral("StrikeThru"),
         [](QPainter& p) {
             letter(p, QStringLiteral("S"), false, false, false);
             p.setPen(QPen(QColor(200, 0, 0), 1.4));
             // The strike line is drawn after the letter, at about mid-height, so it crosses it.
             p.drawLine(QPointF(2, 8.5), QPointF(14, 8.5));
         }},
        {QStringLiteral("Abc"),
         [](QPainter& p) {
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(10);
             p.setFont(font);
             p.setPen(Ink);
             p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("Aa"));
         }},
        {QStringLiteral("Left"),
         [](QPainter& p) {
             lines(p, 2, 3.5, {12, 8, 12, 8}, 3);
         }},
        {QStringLiteral("Center"),
         [](QPainter& p) {
             lines(p, 2, 3.5, {12}, 3);
             // Each call starts at its own left edge. Centred lines start at 4 and right-aligned
             // lines start at 6, so an 8-wide line ends at 12 or 14.
             lines(p, 4, 6.5, {8}, 3);
             lines(p, 2, 9.5, {12}, 3);
             lines(p, 4, 12.5, {8}, 3);
         }},
        {QStringLiteral("Right"),
         [](QPainter& p) {
             lines(p, 2, 3.5, {12}, 3);
             lines(p, 6, 6.5, {8}, 3);
             lines(p, 2, 9.5, {12}, 3);
             lines(p, 6, 12.5, {8}, 3);
         }},
        {QStringLiteral("Bullet"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(Ink);
             for (qreal y : {4.0, 8.0, 12.0})
                 p.drawEllipse(QPointF(3, y), 1.5, 1.5);
             lines(p, 6, 4, {8, 8, 8}, 4);
         }},
        {QStringLiteral("NumberBullet"),
         [](QPainter& p) {
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(6);
             p.setFont(font);
             p.setPen(Ink);
             for (int i = 0; i < 3; ++i)
                 p.drawText(QRectF(0, 1 + i * 4.5, 6, 5), Qt::AlignCenter, QString::number(i + 1));
             lines(p, 7, 4, {7, 7, 7}, 4.5);
         }},
        {QStringLiteral("Outdent"),
         [](QPainter& p) {
             lines(p, 2, 2.5, {12}, 3);
             lines(p, 8, 5.5, {6, 6}, 3);
             lines(p, 2, 11.5, {12}, 3);
             // The arrow for outdent points left over the indented lines; the one for indent,
             // below, points right.
             arrow(p, QPointF(6.5, 7), QPointF(2.5, 7));
         }},
        {QStringLiteral("Indent"),
         [](QPainter& p) {
             lines(p, 2, 2.5, {12}, 3);
             lines(p, 8, 5.5, {6, 6}, 3);
             lines(p, 2, 11.5, {12}, 3);
             arrow(p, QPointF(1.5, 7), QPointF(5.5, 7));
         }},
        {QStringLiteral("Lock"),
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1.6));
             p.setBrush(Qt::NoBrush);
             // drawArc takes angles in sixteenths of a degree, so 0 to 180*16 is the upper half of
             // the ellipse, which forms the shackle.
             p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
             p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
             p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(230, 180, 40));
             // The body is drawn after the shackle, so it covers the shackle's lower ends.
             p.drawRect(QRectF(2.5, 7.5, 11, 7));
             p.setBrush(Ink);
             p.drawEllipse(QPointF(8, 11), 1, 1);
         }},
    };
    return all;
}

QPixmap render(const Draw& draw, int size)
{
    QPixmap pixmap(size, size);
    // The transparent fill leaves everything outside the shapes see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scale maps the 16-unit grid onto the pixmap. At 24 px the factor is 1.5, so the point
    // (3.5,1.5) lands at (5.25,2.25).
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

} // namespace

QIcon editorIcon(const QString& key)
{
    const auto it = drawings().constFind(key);
    if (it == drawings().constEnd())
        return QIcon();
    QIcon icon;
    // The pictures are rendered afresh on every call; only the table of drawing functions is kept.
    // QIcon then picks the closest of the three sizes for each use.
    for (int size : {16, 24, 32})
        icon.addPixmap(render(*it, size));
    return icon;
}

} // namespace documents
