#include "documents/editor/core/PictureIntake.h"

#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/PictureLimits.h"
#include "platform/pictures/RowShrinker.h"
#include "platform/pictures/ShrunkReading.h"

#include <QMimeData>
#include <QMimeDatabase>
#include <QSet>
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

// What one more place of the picture `name` adds: the body stores its bytes again there. Pixels that kept no bytes
// are written as a PNG of them, counted at their own size.
qint64 placeBytes(const QTextDocument& document, const QString& name, const QImage& image)
{
    const std::optional<EncodedPicture> kept = pictures::PictureBytes::of(document, name, image);
    return kept ? kept->bytes.size() : readBackBytes(image);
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

// The fewest pixels a picture made smaller for the room the others leave is kept with: those of a small screen,
// 320 x 240, where a photo still shows what it shows. A body nearly full would make its photos smudges of
// 72 x 48, 10 x 6 or a single pixel, which no one wants in place of being told there is no room.
constexpr qint64 MinPixelsForRoom = 320 * 240;

// Whether the room left would make `original` smaller than a picture is worth keeping at.
bool leftTooSmall(const QSize& original, qint64 room)
{
    const QSize size = fitted(original, room);
    return cutForRoom(original, room) && qint64(size.width()) * size.height() < MinPixelsForRoom;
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

// The formats whose bytes are offered, in the order they are taken: our own stored kinds first.
QStringList offeredPictures(const QMimeData& source)
{
    QStringList formats;
    for (const QString& format : {QStringLiteral("image/png"), QStringLiteral("image/jpeg")})
        if (source.hasFormat(format))
            formats << format;
    for (const QString& format : source.formats())
        if (format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive) && !formats.contains(format))
            formats << format;
    return formats;
}

} // namespace

IntakeResult IntakeResult::tooLarge(QSize stated)
{
    IntakeResult result =
        fail(IntakeError::TooLarge, QStringLiteral("The picture is %1 x %2 pixels, more than can be read.")
                                        .arg(stated.width())
                                        .arg(stated.height()));
    result.m_stated = stated;
    return result;
}

PictureIntake::PictureIntake(const QTextDocument& document)
    : m_room(limits::MaxDocumentPictureBytes - pictureMemory(document))
{
}

PictureIntake::PictureIntake(qint64 room)
    : m_room(room)
{
}

PictureIntake PictureIntake::withRoom(qint64 room)
{
    return PictureIntake(room);
}

qint64 PictureIntake::pictureMemory(const QTextDocument& document)
{
    qint64 total = 0;
    QSet<qint64> counted; // the pictures whose pixels are counted, by their pixels' key
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            qint64 places = fragment.length();
            if (!counted.contains(image.cacheKey())) {
                counted.insert(image.cacheKey());
                total += readBackBytes(image);
                --places;
            }
            total += places * placeBytes(document, name, image);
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
    const QSize size = fitted(image.size(), m_room);
    if (size.isEmpty() || leftTooSmall(original, m_room))
        return noRoom();
    // Made smaller a band at a time, in eight bits a channel; sixteen would read back at twice the memory, and
    // a body's pictures keep eight.
    if (size != image.size())
        image = pictures::shrinkPicture(image, size);
    else if (image.depth() > 32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return unreadable(QStringLiteral("The picture could not be made smaller."));
    EncodedPicture png = pictures::PictureBytes::encode(image, EncodedPicture::Png);
    if (png.bytes.isEmpty())
        return unreadable(QStringLiteral("The picture could not be stored as PNG."));
    return TakenPicture{image, std::move(png), original, cutForRoom(original, m_room)};
}

IntakeResult PictureIntake::fromBytes(const QByteArray& bytes) const
{
    if (const pictures::PictureCheck::Checked checked = pictures::PictureCheck::check(bytes); !checked)
        return unreadable(checked.errorText());
    const std::optional<pictures::ReadingCost> cost = pictures::ShrunkReading::costOf(bytes);
    if (!cost)
        return unreadable(QStringLiteral("The data is not a picture that can be read."));
    const QSize size = cost->size;
    // The decoder's own memory leaves the less for the pixels kept.
    const qint64 room = std::min(m_room, limits::MaxReadingBytes - cost->decoderBytes);
    const QSize target = fitted(size, room);
    if (target.isEmpty())
        return room < m_room ? IntakeResult::tooLarge(size) : noRoom();
    if (leftTooSmall(size, m_room))
        return noRoom();
    const std::optional<EncodedPicture::Kind> kind = kindOf(cost->format);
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
    pictures::Decoded read = pictures::ShrunkReading::read(bytes, *cost, target);
    if (!read)
        return unreadable(read.errorText());
    QImage image = std::move(read).value();
    if (kind != EncodedPicture::Jpeg)
        return take(std::move(image), size);
    // A photo made smaller stays a photo, and shows what its JPEG reads back as.
    EncodedPicture jpeg = pictures::PictureBytes::encode(image, EncodedPicture::Jpeg);
    image = QImage();
    const pictures::Decoded decoded = readBack(jpeg, m_room);
    if (!decoded)
        return unreadable(decoded.errorText());
    return TakenPicture{decoded.value(), std::move(jpeg), size, cutForRoom(size, m_room)};
}

IntakeResult PictureIntake::fromFile(const QString& path) const
{
    // A device or a pipe is no picture, and would never end.
    const std::optional<QByteArray> bytes = pictures::PictureFile::read(path);
    if (!bytes)
        return unreadable(QStringLiteral("%1 is no picture file that can be read.").arg(path));
    return fromBytes(*bytes);
}

QList<DroppedFile> PictureIntake::droppedFilesOf(const QMimeData& source)
{
    // A page that names a file, as a browser drags the picture of a page opened from a file, is read as the page,
    // at the size it shows the picture at.
    if (!source.hasUrls() || source.hasHtml())
        return {};
    const QList<QUrl> addresses = source.urls();
    // A file manager gives each address a line of the text as well, which a file that is no picture brings.
    QStringList lines = source.text().split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    if (lines.size() != addresses.size())
        lines.clear();
    const QMimeDatabase types;
    QList<DroppedFile> files;
    bool anyPicture = false;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QUrl& address = addresses.at(i);
        const QString path = address.isLocalFile() ? address.toLocalFile() : QString();
        // By its name, as a file manager shows it: the drag asks at every move of the mouse.
        if (!path.isEmpty() &&
            types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(QLatin1String("image/"))) {
            files.append({path, QString()});
            anyPicture = true;
        } else {
            files.append({QString(), lines.isEmpty() ? address.toString() : lines.at(i)});
        }
    }
    return anyPicture ? files : QList<DroppedFile>();
}

IntakeResult PictureIntake::fromMimeData(const QMimeData& source) const
{
    // Pixels are what the platform decodes from the bytes another program offers: bytes that fail the check go
    // to no decoder, and bytes that pass are read here, made smaller as they are read.
    if (const pictures::PictureCheck::Checked checked = pictures::PictureCheck::checkOffered(source); !checked)
        return unreadable(checked.errorText());
    for (const QString& format : offeredPictures(source)) {
        IntakeResult taken = fromBytes(source.data(format));
        if (taken || taken.kind() != IntakeError::Unreadable)
            return taken;
    }
    return fromImage(qvariant_cast<QImage>(source.imageData()));
}

} // namespace documents
