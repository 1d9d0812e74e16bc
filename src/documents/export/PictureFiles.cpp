#include "documents/export/PictureFiles.h"

#include "platform/pictures/PictureBytes.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace docexport {

namespace {

using pictures::EncodedPicture;

std::optional<PictureFile> fileOf(const EncodedPicture& encoded)
{
    if (encoded.bytes.isEmpty())
        return std::nullopt;
    if (encoded.kind == EncodedPicture::Jpeg)
        return PictureFile{encoded.bytes, "image/jpeg", QStringLiteral("jpg")};
    return PictureFile{encoded.bytes, "image/png", QStringLiteral("png")};
}

} // namespace

std::optional<PictureFile> PictureFiles::of(const QTextDocument& document, const QString& name)
{
    const QImage pixels = pictures::PictureBytes::pixels(document, name);
    if (pixels.isNull())
        return std::nullopt;
    if (const std::optional<EncodedPicture> kept = pictures::PictureBytes::of(document, name, pixels))
        return fileOf(*kept);
    return fileOf(pictures::PictureBytes::encode(pixels, EncodedPicture::Png));
}

std::optional<PictureFile> PictureFiles::stored(const QTextDocument& document, const QString& name)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.metaType().id() != QMetaType::QImage)
        return std::nullopt;
    const std::optional<EncodedPicture> kept = pictures::PictureBytes::of(document, name, resource.value<QImage>());
    return kept ? fileOf(*kept) : std::nullopt;
}

} // namespace docexport
