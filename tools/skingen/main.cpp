// Draws the pictures of the skinned window frame. Every pixel is ours: gradients, outlines and glyphs
// are painted here and written as PNG files that the controls library embeds.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int SkinWidth = 256;
constexpr int SkinHeight = 159;
constexpr int TitleRows = 21;

QRgb mix(QRgb from, QRgb to, double t)
{
    auto channel = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)));
}

// The frame reads its pieces at fixed places: 3 border pixels left and right, 5 at the bottom,
// a 21-row title bar on top, and the client area in between.
QImage drawSkin()
{
    const QRgb outline = qRgb(0x1E, 0x3E, 0x93);
    const QRgb border = qRgb(0xA9, 0xD4, 0xF5);
    const QRgb titleTop = qRgb(0x1D, 0x7F, 0xDA);
    const QRgb titleBottom = qRgb(0x68, 0xB6, 0xF7);
    const QRgb clientTop = qRgb(0xFF, 0xFF, 0xFF);
    const QRgb clientBottom = qRgb(0xCC, 0xEB, 0xFF);

    QImage body(SkinWidth, SkinHeight, QImage::Format_ARGB32);
    body.fill(border);
    for (int y = 0; y < TitleRows; ++y) {
        const QRgb colour = mix(titleTop, titleBottom, double(y) / (TitleRows - 1));
        for (int x = 0; x < SkinWidth; ++x)
            body.setPixel(x, y, colour);
    }
    // A faint highlight under the top outline makes the bar look raised.
    for (int x = 0; x < SkinWidth; ++x)
        body.setPixel(x, 1, mix(body.pixel(x, 1), qRgb(255, 255, 255), 0.35));
    const int clientFirst = TitleRows;
    const int clientLast = SkinHeight - 6;
    for (int y = clientFirst; y <= clientLast; ++y) {
        const QRgb colour = mix(clientTop, clientBottom, double(y - clientFirst) / (clientLast - clientFirst));
        for (int x = 3; x < SkinWidth - 3; ++x)
            body.setPixel(x, y, colour);
    }

    // A one-pixel outline, with the corners cut as the frame's window region cuts them: a pixel
    // stays when its centre lies inside the 5 x 5 corner ellipse.
    QPainter painter(&body);
    painter.setPen(QPen(QColor(outline), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, SkinWidth - 1, SkinHeight - 1);
    painter.end();
    const double r = 2.5;
    for (int y = 0; y < 3; ++y) {
        const double dy = r - (y + 0.5);
        const double halfChord = std::sqrt(std::max(0.0, r * r - dy * dy));
        for (int x = 0; x < 3; ++x) {
            if (x + 0.5 >= r - halfChord)
                continue;
            body.setPixel(x, y, qRgba(0, 0, 0, 0));
            body.setPixel(SkinWidth - 1 - x, y, qRgba(0, 0, 0, 0));
            body.setPixel(x, SkinHeight - 1 - y, qRgba(0, 0, 0, 0));
            body.setPixel(SkinWidth - 1 - x, SkinHeight - 1 - y, qRgba(0, 0, 0, 0));
        }
    }
    for (const QPoint corner :
         {QPoint(1, 1), QPoint(SkinWidth - 2, 1), QPoint(1, SkinHeight - 2), QPoint(SkinWidth - 2, SkinHeight - 2)})
        body.setPixel(corner, outline);
    return body;
}

enum class Look { Normal, Hover, Pressed };

QColor shade(QColor base, Look look)
{
    switch (look) {
    case Look::Hover: return base.lighter(125);
    case Look::Pressed: return base.darker(135);
    default: return base;
    }
}

// A 16 x 16 rounded square with a darker rim; the symbol is drawn over it in white.
QImage glyphSquare(QColor base, Look look)
{
    // Transparent around the rounded corners, so the title bar shows through.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor face = shade(base, look);
    QLinearGradient fill(0, 0, 0, 16);
    fill.setColorAt(0, face.lighter(130));
    fill.setColorAt(1, face);
    painter.setBrush(fill);
    painter.setPen(QPen(face.darker(150), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    return image;
}

QImage closeGlyph(Look look)
{
    QImage image = glyphSquare(QColor(0xE0, 0x4E, 0x22), look);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(11, 11));
    painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    return image;
}

QColor blueBase()
{
    return QColor(0x2B, 0x6C, 0xC4);
}

QImage minGlyph(Look look)
{
    QImage image = glyphSquare(blueBase(), look);
    QPainter painter(&image);
    painter.fillRect(QRect(4, 10, 8, 2), Qt::white);
    return image;
}

// One window outline: a heavier top edge for its title bar.
void windowOutline(QPainter& painter, QRect rect)
{
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), Qt::white);
}

QImage maxGlyph(Look look)
{
    QImage image = glyphSquare(blueBase(), look);
    QPainter painter(&image);
    windowOutline(painter, QRect(4, 4, 8, 8));
    return image;
}

QImage restoreGlyph(Look look)
{
    QImage image = glyphSquare(blueBase(), look);
    QPainter painter(&image);
    windowOutline(painter, QRect(6, 3, 7, 7));
    const QColor face = shade(blueBase(), look);
    painter.fillRect(QRect(3, 6, 7, 7), face);
    windowOutline(painter, QRect(3, 6, 7, 7));
    return image;
}

// The two-colour hand: white inside, black rim, fingertip at (5, 0), the pointer's hot spot.
QImage handPointer()
{
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(3, 0, 5, 16), 2.5, 2.5);  // index finger
    hand.addRoundedRect(QRectF(7, 6, 5, 11), 2.5, 2.5);  // middle finger
    hand.addRoundedRect(QRectF(11, 7, 5, 10), 2.5, 2.5); // ring finger
    hand.addRoundedRect(QRectF(15, 8, 4, 10), 2, 2);     // little finger
    hand.addRoundedRect(QRectF(3, 12, 16, 13), 3, 3);    // palm
    hand.addRoundedRect(QRectF(0, 11, 6, 6), 2.5, 2.5);  // thumb
    QImage shape(32, 32, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(hand, Qt::white);
    }
    auto inside = [&shape](int x, int y) {
        return x >= 0 && y >= 0 && x < 32 && y < 32 && qAlpha(shape.pixel(x, y)) != 0;
    };
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (!inside(x, y))
                continue;
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            image.setPixel(x, y, rim ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    // The gaps between the fingers.
    for (const auto& [x, top] : {std::pair{7, 7}, std::pair{11, 8}, std::pair{15, 9}}) {
        for (int y = top; y <= 14; ++y)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <output folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok =
        save(drawSkin(), folder, QStringLiteral("Skin.png")) && save(handPointer(), folder, QStringLiteral("Hand.png"));
    const Look looks[] = {Look::Normal, Look::Hover, Look::Pressed};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        ok = ok && save(closeGlyph(looks[i]), folder, QStringLiteral("ImgClose") + n + QStringLiteral(".png"));
        ok = ok && save(minGlyph(looks[i]), folder, QStringLiteral("ImgMin") + n + QStringLiteral(".png"));
        ok = ok && save(maxGlyph(looks[i]), folder, QStringLiteral("ImgMax") + n + QStringLiteral(".png"));
        ok = ok && save(restoreGlyph(looks[i]), folder,
                        QStringLiteral("ImgMax") + QString::number(i + 4) + QStringLiteral(".png"));
    }
    return ok ? 0 : 1;
}
