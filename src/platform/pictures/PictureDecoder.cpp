#include "platform/pictures/PictureDecoder.h"

#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/QtReadingLimit.h"
#include "platform/pictures/RowShrinker.h"
#include "platform/pictures/ShrunkReading.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdlib>

namespace pictures {

bool PictureDecoder::sizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= limits::MaxPictureSide && height <= limits::MaxPictureSide &&
           width * height <= limits::MaxPicturePixels;
}

Decoded PictureDecoder::failed(PictureError kind)
{
    switch (kind) {
    case PictureError::Unsupported:
        return Decoded::fail(kind, QStringLiteral("The picture is of a kind that cannot be shown."));
    case PictureError::Damaged: return Decoded::fail(kind, QStringLiteral("The picture is damaged."));
    case PictureError::TooLarge: return Decoded::fail(kind, QStringLiteral("The picture is larger than allowed."));
    case PictureError::OverBudget:
        return Decoded::fail(kind, QStringLiteral("The pictures are larger than a document may hold."));
    }
    return Decoded::fail(kind, QString());
}

Decoded PictureDecoder::decode(const QByteArray& bytes, const char* format, qint64 budgetBytes)
{
    // Even reading the size makes a decoder believe the parts before the pixels.
    if (const PictureCheck::Checked checked = PictureCheck::check(bytes); !checked)
        return Decoded::fail(checked.kind(), checked.errorText());
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // Telling some kinds takes a whole decode.
    const QtReadingLimit qtLimit;
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format == nullptr);
    // A photo is turned below, by the reading of its tag that every path shares.
    reader.setAutoTransform(false);
    const QByteArray kind = reader.format();
    // An icon's PNG is read whole, whatever size its directory says: it is the PNG that is decoded.
    if (kind == "ico") {
        if (const QByteArray png = iconPng(bytes); !png.isNull())
            return decode(png, "png", budgetBytes);
    }
    // Check the stated size before any pixel memory is taken; Qt's own allocation limit stays as a second guard.
    // A top-down bitmap states its height as negative; a GIF states its first frame's, and is drawn on its screen.
    const QSize size = kind == "gif" ? gifScreen(bytes) : reader.size();
    const qint64 width = size.width();
    const qint64 height = std::abs(qint64(size.height()));
    if (width <= 0 || height <= 0)
        return failed(PictureError::Damaged);
    if (!sizeAllowed(width, height))
        return failed(PictureError::TooLarge);
    const QImage::Format stated = reader.imageFormat();
    const qint64 bits = stated == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(stated).bitsPerPixel();
    if ((width * bits + 7) / 8 * height > budgetBytes)
        return failed(PictureError::OverBudget);
    QImage image;
    if (!reader.read(&image))
        return failed(PictureError::Damaged);
    if (image.sizeInBytes() > budgetBytes)
        return failed(PictureError::OverBudget);
    // The notes a picture carries are never shown; beside its pixels they would take memory no budget counts.
    for (const QString& key : image.textKeys())
        image.setText(key, QString());
    if (image.depth() <= 8)
        image.setColorTable(wholeColourTable(image));
    return PhotoOrientation::turned(std::move(image), PhotoOrientation::of(bytes));
}

} // namespace pictures
