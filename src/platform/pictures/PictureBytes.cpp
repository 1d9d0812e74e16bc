/*
 * Keeps a picture's encoded bytes beside its pixels in a QTextDocument, under a second resource
 * name made from the picture's name, together with the QImage cache key of the pixels they were
 * kept for. keep stores that pair, and of hands the bytes back only while the image asked about
 * still has that cache key, so any change to the pixels leads a save to encode them again. pixels
 * reads a picture resource whether it is held as an image or as raw bytes. copy moves both
 * resources to another document so the stored form follows its pixels.
 */
#include "platform/pictures/PictureBytes.h"

#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PngWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace pictures {

namespace {

// The bytes with the pixels they were kept for: QImage's cache key changes whenever its pixels do.
struct Kept
{
    // The cache key of the image the bytes were kept for; of compares it with the cache key of the
    // image it is asked about.
    qint64 cacheKey = 0;
    EncodedPicture encoded;
};

// Resources are found by name alone, whatever their type: the stored form goes under a name of its own.
QUrl keptName(const QString& name)
{
    // For example, "pic.png" becomes "pic.png#stored", so the stored form never takes the place of
    // the image resource named "pic.png".
    return QUrl(name + QStringLiteral("#stored"));
}

} // namespace

QImage PictureBytes::pixels(const QTextDocument& document, const QString& name)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.metaType().id() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.metaType().id() == QMetaType::QByteArray)
        return PictureDecoder::decode(resource.toByteArray(), nullptr).valueOr(QImage());
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    return {};
}

void PictureBytes::keep(QTextDocument& document, const QString& name, const QImage& image, EncodedPicture encoded)
{
    // It is kept as a UserResource, so the ImageResource under `name` is left untouched.
    document.addResource(QTextDocument::UserResource, keptName(name),
                         QVariant::fromValue(Kept{image.cacheKey(), std::move(encoded)}));
}

std::optional<EncodedPicture> PictureBytes::of(const QTextDocument& document, const QString& name, const QImage& image)
{
    const QVariant kept = document.resource(QTextDocument::UserResource, keptName(name));
    if (kept.metaType() != QMetaType::fromType<Kept>())
        return std::nullopt;
    const Kept found = kept.value<Kept>();
    // Empty bytes count as nothing kept, so a failed encode that was kept is never written out as
    // the picture.
    if (found.cacheKey != image.cacheKey() || found.encoded.bytes.isEmpty())
        return std::nullopt;
    return found.encoded;
}

EncodedPicture PictureBytes::encode(const QImage& image, EncodedPicture::Kind kind)
{
    EncodedPicture encoded{kind, {}};
    if (kind == EncodedPicture::Png) {
        encoded.bytes = writePng(image);
        return encoded;
    }
    QBuffer buffer(&encoded.bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    // A failed write leaves no partial JPEG behind: the caller sees empty bytes.
    if (!writer.write(image))
        encoded.bytes.clear();
    return encoded;
}

EncodedPicture PictureBytes::upright(EncodedPicture encoded, const QImage& pixels)
{
    // Tag 1, or no tag at all, means the stored pixels already stand upright, so the kept bytes
    // are reused; any other tag means `pixels` are encoded anew in the same kind.
    if (PhotoOrientation::of(encoded.bytes) == 1)
        return encoded;
    return encode(pixels, encoded.kind);
}

void PictureBytes::copy(const QTextDocument& source, const QString& name, QTextDocument& target,
                        const QString& targetName)
{
    // The variant is copied whatever its type, so a missing picture arrives in the target as an
    // empty resource.
    const QVariant pixels = source.resource(QTextDocument::ImageResource, QUrl(name));
    target.addResource(QTextDocument::ImageResource, QUrl(targetName), pixels);
    const QVariant kept = source.resource(QTextDocument::UserResource, keptName(name));
    // The copied Kept keeps the source's cache key, and a copy of a QImage shares that key, so of
    // on the target matches until those pixels change.
    if (kept.metaType() == QMetaType::fromType<Kept>())
        target.addResource(QTextDocument::UserResource, keptName(targetName), kept);
}

} // namespace pictures
