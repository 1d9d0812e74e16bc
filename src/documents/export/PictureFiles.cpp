/*
 * Turns a picture resource of a document into a file's bytes and media type. of falls back to a
 * new PNG of the pixels when the body keeps no bytes; stored gives nothing then. Both pass their
 * bytes through fileOf, which re-encodes a turned JPEG for readers that ignore its tag and labels
 * the result JPEG or PNG.
 */
#include "documents/export/PictureFiles.h"

#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PictureBytes.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace docexport {

namespace {

using pictures::EncodedPicture;

std::optional<PictureFile> fileOf(EncodedPicture encoded, const QImage& pixels, PictureFiles::PhotoTags tags)
{
    // With Ignored, a JPEG whose orientation is not 1 is replaced by a JPEG encoded from `pixels`.
    if (tags == PictureFiles::PhotoTags::Ignored && encoded.kind == EncodedPicture::Jpeg &&
        pictures::PhotoOrientation::of(encoded.bytes) != 1)
        encoded = pictures::PictureBytes::encode(pixels, EncodedPicture::Jpeg);
    // An encoding that came out empty counts as no file.
    if (encoded.bytes.isEmpty())
        return std::nullopt;
    if (encoded.kind == EncodedPicture::Jpeg)
        return PictureFile{encoded.bytes, "image/jpeg", QStringLiteral("jpg")};
    return PictureFile{encoded.bytes, "image/png", QStringLiteral("png")};
}

} // namespace

std::optional<PictureFile> PictureFiles::of(const QTextDocument& document, const QString& name, PhotoTags tags)
{
    const QImage pixels = pictures::PictureBytes::pixels(document, name);
    if (pixels.isNull())
        return std::nullopt;
    if (std::optional<EncodedPicture> kept = pictures::PictureBytes::of(document, name, pixels))
        return fileOf(std::move(*kept), pixels, tags);
    return fileOf(pictures::PictureBytes::encode(pixels, EncodedPicture::Png), pixels, tags);
}

std::optional<PictureFile> PictureFiles::stored(const QTextDocument& document, const QString& name, PhotoTags tags)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    // Only a resource held as a QImage counts; no resource or any other type gives nothing.
    if (resource.metaType().id() != QMetaType::QImage)
        return std::nullopt;
    const QImage pixels = resource.value<QImage>();
    std::optional<EncodedPicture> kept = pictures::PictureBytes::of(document, name, pixels);
    return kept ? fileOf(std::move(*kept), pixels, tags) : std::nullopt;
}

} // namespace docexport
