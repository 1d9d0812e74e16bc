#pragma once

#include <QByteArray>
#include <optional>

class QImage;
class QString;
class QTextDocument;

namespace pictures {

// A picture in the form a body stores it.
struct EncodedPicture
{
    enum Kind { Png, Jpeg };
    Kind kind = Png;
    QByteArray bytes;
};

// The stored form of a document's pictures, kept beside their pixels: a save writes those bytes again instead of
// encoding the pixels anew, so a photo stays JPEG and a large picture costs no encoding at each save.
class PictureBytes
{
public:
    // The pixels of the picture resource `name`, however the document holds them; null when it has none.
    static QImage pixels(const QTextDocument& document, const QString& name);
    // Keeps `encoded` as the stored form of the picture resource `name`, whose pixels are `image`.
    static void keep(QTextDocument& document, const QString& name, const QImage& image, EncodedPicture encoded);
    // The stored form of the picture resource `name`; nothing when none was kept, or when the resource's pixels
    // are no longer the ones it was kept for.
    static std::optional<EncodedPicture> of(const QTextDocument& document, const QString& name, const QImage& image);
    // `image` in the given form: PNG keeps every pixel, JPEG is for photos. No bytes when it cannot be encoded.
    static EncodedPicture encode(const QImage& image, EncodedPicture::Kind kind);
    // The picture for a program that shows a photo's pixels as they lie, whatever its tag says
    // (PhotoOrientation): `encoded` itself where no tag turns it, else its pixels, upright, encoded anew in its kind.
    static EncodedPicture upright(EncodedPicture encoded, const QImage& pixels);
    // Adds the picture `name` of `source`, its pixels and its stored form, to `target` as `targetName`.
    static void copy(const QTextDocument& source, const QString& name, QTextDocument& target,
                     const QString& targetName);
};

} // namespace pictures
