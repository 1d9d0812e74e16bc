#include "documents/editor/core/PictureIntake.h"

#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

namespace documents {

namespace {

namespace limits = pictures::limits;
using pictures::EncodedPicture;

// The most a picture of eight bits a channel takes a pixel when read back, and so what every pixel is counted at.
constexpr qint64 BytesPerPixel = 4;

qint64 readBackBytes(const QImage& image)
{
    return std::max<qint64>(image.sizeInBytes(), BytesPerPixel * image.width() * image.height());
}

bool fits(qint64 width, qint64 height, qint64 room)
{
    return width <= limits::MaxPictureSide && height <= limits::MaxPictureSide &&
           width * height <= limits::MaxPicturePixels && BytesPerPixel * width * height <= room;
}

// The largest size of the same shape within the limits of one picture and `room` bytes of pixels; empty when not
// a pixel fits.
QSize fitted(const QSize& size, qint64 room)
{
    qint64 width = size.width();
    qint64 height = size.height();
    if (fits(width, height, room))
        return size;
    if (room < BytesPerPixel)
        return {};
    const double w = double(width);
    const double h = double(height);
    const double scale = std::min({limits::MaxPictureSide / w, limits::MaxPictureSide / h,
                                   std::sqrt(double(limits::MaxPicturePixels) / (w * h)),
                                   std::sqrt(double(room) / double(BytesPerPixel) / (w * h))});
    width = std::max<qint64>(1, qint64(w * scale));
    height = std::max<qint64>(1, qint64(h * scale));
    // Rounding may leave a pixel too many.
    while (!fits(width, height, room) && (width > 1 || height > 1)) {
        if (width >= height)
            --width;
        else
            --height;
    }
    return fits(width, height, room) ? QSize(int(width), int(height)) : QSize();
}

std::optional<EncodedPicture::Kind> kindOf(const QByteArray& format)
{
    if (format == "png")
        return EncodedPicture::Png;
    if (format == "jpeg")
        return EncodedPicture::Jpeg;
    return std::nullopt;
}

// The pixels the reader makes of `encoded` when the body is read again.
pictures::Decoded readBack(const EncodedPicture& encoded, qint64 room)
{
    return pictures::PictureDecoder::decode(encoded.bytes, encoded.kind == EncodedPicture::Jpeg ? "jpeg" : "png", room);
}

// Whether the room left, rather than the limits of one picture, made `original` smaller: alone in a document
// it would have kept more.
bool cutForRoom(const QSize& original, qint64 room)
{
    return fitted(original, room) != fitted(original, limits::MaxDocumentPictureBytes);
}

IntakeResult unreadable(const QString& why)
{
    return IntakeResult::fail(IntakeError::Unreadable, why);
}

IntakeResult noRoom()
{
    return IntakeResult::fail(IntakeError::NoRoom,
                              QStringLiteral("The document's pictures already take all the room a body has."));
}

} // namespace

PictureIntake::PictureIntake(const QTextDocument& document)
    : m_room(limits::MaxDocumentPictureBytes - pictureMemory(document))
{
}

qint64 PictureIntake::pictureMemory(const QTextDocument& document)
{
    qint64 total = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant resource =
                document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            total += readBackBytes(resource.value<QImage>()) * fragment.length();
        }
    }
    return total;
}

IntakeResult PictureIntake::fromImage(const QImage& image) const
{
    if (image.isNull())
        return unreadable(QStringLiteral("The picture is empty."));
    return take(image, image.size());
}

IntakeResult PictureIntake::take(QImage image, QSize original) const
{
    // Sixteen bits a channel would read back at twice the memory; a body's pictures keep eight.
    if (image.depth() > 32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QSize size = fitted(image.size(), m_room);
    if (size.isEmpty())
        return noRoom();
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EncodedPicture png = pictures::PictureBytes::encode(image, EncodedPicture::Png);
    if (png.bytes.isEmpty())
        return unreadable(QStringLiteral("The picture could not be stored as PNG."));
    return TakenPicture{image, std::move(png), original, cutForRoom(original, m_room)};
}

IntakeResult PictureIntake::fromBytes(const QByteArray& bytes) const
{
    if (const pictures::PictureCheck::Checked checked = pictures::PictureCheck::check(bytes); !checked)
        return unreadable(checked.errorText());
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const std::optional<EncodedPicture::Kind> kind = kindOf(reader.format());
    const QSize target = size.isValid() ? fitted(size, m_room) : size;
    if (size.isValid() && target.isEmpty())
        return noRoom();
    if (kind && target == size) {
        // The pixels shown are the ones the body will show when it is read again.
        EncodedPicture own{*kind, bytes};
        const pictures::Decoded decoded = readBack(own, m_room);
        if (decoded && decoded->depth() > 32)
            return take(decoded.value(), size);
        if (decoded)
            return TakenPicture{decoded.value(), std::move(own), size};
        // Sixteen bits a channel may not fit as they are; read on, and keep eight.
        if (decoded.kind() != pictures::PictureError::OverBudget)
            return unreadable(decoded.errorText());
    }
    if (size.isValid() && target != size)
        reader.setScaledSize(target);
    // A picture past our limits is read whole before it is made smaller, as far as Qt's allocation limit goes.
    pictures::PictureDecoder::allowLargePictures();
    QImage image;
    if (!reader.read(&image))
        return unreadable(reader.errorString());
    if (kind != EncodedPicture::Jpeg)
        return take(image, size.isValid() ? size : image.size());
    // A photo made smaller stays a photo, and shows what its JPEG reads back as.
    EncodedPicture jpeg = pictures::PictureBytes::encode(image, EncodedPicture::Jpeg);
    const pictures::Decoded decoded = readBack(jpeg, m_room);
    if (!decoded)
        return unreadable(decoded.errorText());
    return TakenPicture{decoded.value(), std::move(jpeg), size, cutForRoom(size, m_room)};
}

IntakeResult PictureIntake::fromMimeData(const QMimeData& source) const
{
    // Pixels are what the platform decodes from the bytes another program offers: bytes that fail the check go
    // to no decoder.
    if (const pictures::PictureCheck::Checked checked = pictures::PictureCheck::checkOffered(source); !checked)
        return unreadable(checked.errorText());
    for (const QString& format : {QStringLiteral("image/png"), QStringLiteral("image/jpeg")}) {
        if (!source.hasFormat(format))
            continue;
        IntakeResult taken = fromBytes(source.data(format));
        if (taken || taken.kind() == IntakeError::NoRoom)
            return taken;
    }
    return fromImage(qvariant_cast<QImage>(source.imageData()));
}

} // namespace documents
