/*
 * Manages the surface side of clsBitmap: a 32-bit image plus an area held as left, top, right and
 * bottom, with Width and Height derived from it. Each new surface comes from createSurface and
 * passes through adoptSurface. That step resets the stretch mode and colour adjustment and sets
 * the colour that hatched brushes use for their gaps. Painting out and in goes through blitImage
 * and stretchImage with a raster operation code.
 */
#include "controls/clsBitmap.h"
#include "controls/RasterOp.h"
#include "controls/SystemColours.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace controls {

clsBitmap::clsBitmap()
{
    // adoptSurface leaves BlackOnWhite, so the colour-on-colour default is set after the surface.
    SetBitmap(0, 0, ButtonFaceColour);
    SetStretchMode(Stretch_ColourOnColour);
}

QImage clsBitmap::createSurface(int width, int height, const QColor& fill)
{
    // An empty size still gives a surface, one pixel large, as a zero-size bitmap does.
    if (width <= 0 || height <= 0) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void clsBitmap::adoptSurface(QImage surface, std::optional<QColor> hatchBackground)
{
    // A new surface starts with the default drawing state, not the one the old surface was given.
    m_surface = std::move(surface);
    m_stretchMode = Stretch_BlackOnWhite;
    m_adjustment = ColourAdjustment{};
    m_hatchBackground = hatchBackground;
}

QColor clsBitmap::resolvedColour(ColourValue colour) const
{
    // BackgroundMarker stands for whatever background colour is current at drawing time.
    return toQColor(colour == BackgroundMarker ? m_backgroundColour : colour);
}

void clsBitmap::SetBitmap(int height, int width, ColourValue colour)
{
    m_backgroundColour = GetSystemColour(colour);
    m_areaRight = width;
    m_areaBottom = height;
    const QColor fill = toQColor(m_backgroundColour);
    // Width() and Height() subtract Left and Top from the new area, so with Left 10 and Top 0,
    // SetBitmap(50, 100) makes a 90 by 50 surface.
    adoptSurface(createSurface(Width(), Height(), fill), fill);
}

BitmapResult clsBitmap::LoadBitmap(const QString& fileName, ImageType type)
{
    // Only the last three characters are compared, ignoring case, so "photo.BMP" chooses the
    // bitmap type.
    const QString ending = fileName.right(3).toLower();
    if (ending == QLatin1String("bmp"))
        type = Image_Bitmap;
    else if (ending == QLatin1String("ico"))
        type = Image_Icon;
    else if (ending == QLatin1String("cur"))
        type = Image_Cursor;
    QByteArray format;
    switch (type) {
    case Image_Bitmap: format = "bmp"; break;
    case Image_Icon: format = "ico"; break;
    case Image_Cursor: format = "cur"; break;
    default: return BitmapResult::fail(BitmapError::InvalidArgument, QStringLiteral("Unknown image type."));
    }
    if (!QFileInfo(fileName).isFile())
        return BitmapResult::fail(BitmapError::LoadFailed, QStringLiteral("%1 does not exist.").arg(fileName));
    QImageReader reader(fileName, format);
    // With detection off, the reader uses only the chosen format, so a file whose content is in
    // another format fails to load.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return BitmapResult::fail(BitmapError::LoadFailed, reader.errorString());

    // Icons and cursors keep their own size; their transparent parts show the background colour.
    QImage surface = createSurface(image.width(), image.height(), toQColor(m_backgroundColour));
    {
        QPainter painter(&surface);
        painter.drawImage(0, 0, image);
    }
    // The area is reset to the image: Left and Top become 0, and Width and Height become its size.
    m_left = 0;
    m_top = 0;
    m_areaRight = image.width();
    m_areaBottom = image.height();
    // Hatched gaps become white here, while SetBitmap and ReSize use the background colour.
    adoptSurface(std::move(surface), QColor(Qt::white));
    return {};
}

void clsBitmap::ReSize(int width, int height, bool stretch)
{
    if (width < 0)
        width = Width();
    if (height < 0)
        height = Height();
    QImage fresh = createSurface(width, height, toQColor(m_backgroundColour));
    // The old picture is read from the area's origin (Left, Top) in the old surface.
    const QRect oldArea(m_left, m_top, Width(), Height());
    if (stretch)
        stretchImage(fresh, QRect(0, 0, width, height), m_surface, oldArea, SRCCOPY, false);
    else
        blitImage(fresh, QPoint(0, 0), QSize(width, height), m_surface, oldArea.topLeft(), SRCCOPY);
    // Left and Top stay, so Width and Height become the new size.
    m_areaRight = m_left + width;
    m_areaBottom = m_top + height;
    adoptSurface(std::move(fresh), toQColor(m_backgroundColour));
}

void clsBitmap::SizeToBitmap(const QImage* bitmap, bool stretch)
{
    if (!bitmap || bitmap->isNull())
        return;
    ReSize(bitmap->width(), bitmap->height(), stretch);
}

void clsBitmap::Cls()
{
    // DrawRect takes top and left before height and width; BackgroundMarker paints the current
    // background colour.
    DrawRect(BackgroundMarker, 0, 0, Height(), Width(), Measurement_Pixels, Brush_Solid);
}

void clsBitmap::Paint(QImage* dest, int destX, int destY, int height, int width, int sourceX, int sourceY,
                      quint32 paintMode) const
{
    if (!dest)
        return;
    // With Top 10 and AreaBottom 60, a negative height paints 60 rows, not the 50 rows of the
    // area.
    if (height < 0)
        height = m_areaBottom;
    if (width < 0)
        width = m_areaRight;
    blitImage(*dest, QPoint(destX, destY), QSize(width, height), m_surface, QPoint(sourceX, sourceY), paintMode);
}

void clsBitmap::PaintFrom(const QImage* source, int srcWidth, int srcHeight, int srcLeft, int srcTop, int destLeft,
                          int destTop, int destWidth, int destHeight, quint32 paintMode)
{
    if (!source || srcWidth == 0 || srcHeight == 0 || destWidth == 0 || destHeight == 0)
        return;
    // One negative dimension replaces both with the area's size.
    if (destWidth < 0 || destHeight < 0) {
        destWidth = Width();
        destHeight = Height();
    }
    if (srcWidth < 0 || srcHeight < 0) {
        srcWidth = Width();
        srcHeight = Height();
    }
    stretchImage(m_surface, QRect(destLeft, destTop, destWidth, destHeight), *source,
                 QRect(srcLeft, srcTop, srcWidth, srcHeight), paintMode, smoothStretch());
}

BitmapResult clsBitmap::Save(const QString& fileName) const
{
    QString name = fileName;
    if (!name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        name += QLatin1String(".bmp");
    if (!m_surface.save(name, "BMP"))
        return BitmapResult::fail(BitmapError::WriteFailed, QStringLiteral("Cannot write %1.").arg(name));
    return {};
}

void clsBitmap::PictureTohDc(const QPixmap& picture)
{
    // deviceIndependentSize divides by the pixmap's pixel ratio, so a high-density picture gets
    // its logical size.
    const QSizeF size = picture.deviceIndependentSize();
    SetBitmap(qRound(size.height()), qRound(size.width()), ButtonFaceColour);
    QPainter painter(&m_surface);
    painter.drawPixmap(QPointF(0, 0), picture);
}

void clsBitmap::setBackgroundColour(ColourValue colour)
{
    // The colour is only stored; the surface keeps its pixels until Cls or a new surface uses it.
    m_backgroundColour = GetSystemColour(colour);
}

void clsBitmap::setLeft(int left)
{
    // The right edge moves with the left, so Width stays the same: with Left 0 and AreaRight 100,
    // setLeft(10) gives AreaRight 110 and Width 100.
    m_areaRight += left - m_left;
    m_left = left;
}

void clsBitmap::setTop(int top)
{
    m_areaBottom += top - m_top;
    m_top = top;
}

QPixmap clsBitmap::Picture() const
{
    return QPixmap::fromImage(m_surface);
}

void clsBitmap::setPicture(const QPixmap& picture)
{
    if (!picture.isNull())
        PictureTohDc(picture);
}

QIcon clsBitmap::Icon() const
{
    return QIcon(Picture());
}

} // namespace controls
