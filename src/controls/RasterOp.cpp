/*
 * Performs bitwise raster operations on QImage through QPainter's composition modes.
 * compositionForRasterOp turns bits 16 to 23 of a code into a mode, or into none. blitImage clips
 * the source rectangle and paints with that mode. stretchImage scales first when the sizes differ,
 * then blits. Each function that paints resets the alpha byte of RGB32 images in the painted area
 * afterwards.
 */
#include "controls/RasterOp.h"

namespace controls {

namespace {

// Raster operations work on all 32 bits; an RGB32 image must keep its alpha byte opaque.
void makeOpaque(QImage& image, const QRect& rect)
{
    // Only RGB32 images are touched, and the rectangle is clipped to the image first.
    if (image.format() != QImage::Format_RGB32)
        return;
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] |= 0xFF000000u;
    }
}

QImage opaqueSource(const QImage& source)
{
    return source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
}

} // namespace

std::optional<QPainter::CompositionMode> compositionForRasterOp(quint32 code)
{
    // Only codes whose two nibbles match are accepted, so the result depends on source and
    // destination alone. 0x66: nibble 0110 sets the bits for (0,1) and (1,0), which gives XOR.
    // 0x5A has differing nibbles and returns std::nullopt.
    const int rop = int((code >> 16) & 0xFF);
    if ((rop >> 4) != (rop & 0x0F))
        return std::nullopt;
    // Bit (source << 1 | destination) of the nibble is the result for that pair of bits.
    switch (rop & 0x0F) {
    case 0x0: return QPainter::RasterOp_ClearDestination;
    case 0x1: return QPainter::RasterOp_NotSourceAndNotDestination;
    case 0x2: return QPainter::RasterOp_NotSourceAndDestination;
    case 0x3: return QPainter::RasterOp_NotSource;
    case 0x4: return QPainter::RasterOp_SourceAndNotDestination;
    case 0x5: return QPainter::RasterOp_NotDestination;
    case 0x6: return QPainter::RasterOp_SourceXorDestination;
    case 0x7: return QPainter::RasterOp_NotSourceOrNotDestination;
    case 0x8: return QPainter::RasterOp_SourceAndDestination;
    case 0x9: return QPainter::RasterOp_NotSourceXorDestination;
    case 0xA: return QPainter::CompositionMode_Destination;
    case 0xB: return QPainter::RasterOp_NotSourceOrDestination;
    case 0xC: return QPainter::CompositionMode_Source;
    case 0xD: return QPainter::RasterOp_SourceOrNotDestination;
    case 0xE: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::RasterOp_SetDestination;
    }
}

bool blitImage(QImage& dest, QPoint to, QSize size, const QImage& source, QPoint from, quint32 code)
{
    const auto mode = compositionForRasterOp(code);
    if (!mode || size.isEmpty() || dest.isNull())
        return false;
    QRect wanted(from, size);
    // The target shifts by however much of the source was clipped away. From (-2,0) with size 10x5
    // on an 8x8 source, the available area is (0,0,8,5) and the target is to+(2,0) at 8x5.
    const QRect available = wanted & source.rect();
    // A source that is the destination itself is read before the painter writes into it.
    const QImage copy = opaqueSource(source);
    const QRect target(to + (available.topLeft() - from), available.size());
    // Mode Destination leaves dest unchanged, yet still counts as success.
    if (available.isEmpty() || *mode == QPainter::CompositionMode_Destination)
        return true;
    {
        QPainter painter(&dest);
        painter.setCompositionMode(*mode);
        painter.drawImage(target, copy, available);
    }
    makeOpaque(dest, target);
    return true;
}

bool stretchImage(QImage& dest, const QRect& to, const QImage& source, const QRect& from, quint32 code, bool smooth)
{
    if (to.isEmpty() || from.isEmpty())
        return false;
    // Equal sizes skip the scale and the extra copy.
    if (to.size() == from.size())
        return blitImage(dest, to.topLeft(), to.size(), source, from.topLeft(), code);
    const QImage part = opaqueSource(source).copy(from);
    const QImage scaled =
        part.scaled(to.size(), Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    return blitImage(dest, to.topLeft(), to.size(), scaled, QPoint(0, 0), code);
}

void invertImageRect(QImage& image, const QRect& rect)
{
    if (rect.isEmpty())
        return;
    {
        QPainter painter(&image);
        // NotDestination over black inverts every bit, alpha included, so makeOpaque must run
        // afterwards.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(rect, Qt::black);
    }
    makeOpaque(image, rect);
}

} // namespace controls
