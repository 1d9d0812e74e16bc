#include "platform/pictures/PictureCheck.h"

#include "platform/pictures/JpegMarkers.h"
#include "platform/pictures/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <queue>
#include <vector>
#include <zlib.h>

namespace pictures {

namespace {

using Checked = PictureCheck::Checked;

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

Checked damaged(const char* why)
{
    return Checked::fail(PictureError::Damaged, QString::fromLatin1(why));
}

Checked tooLarge(const char* why)
{
    return Checked::fail(PictureError::TooLarge, QString::fromLatin1(why));
}

quint32 be32(const uchar* at)
{
    return qFromBigEndian<quint32>(at);
}

quint16 be16(const uchar* at)
{
    return qFromBigEndian<quint16>(at);
}

// What a zlib stream unpacks to, counted without keeping it, up to a little past `most`.
qint64 unpackedSize(const uchar* data, qint64 size, qint64 most)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    std::array<Bytef, 1 << 15> scratch;
    qint64 total = 0;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    // Ends at the stream's end, at damage, or where the input runs out (no progress, Z_BUF_ERROR).
    int status = Z_OK;
    while (status == Z_OK && total <= most) {
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        status = inflate(&stream, Z_NO_FLUSH);
        total += qint64(scratch.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    return total;
}

// The compressed part of a note chunk, or nothing when it has none.
const uchar* compressedPart(const QByteArray& type, const uchar* data, qint64 size, qint64* compressedSize)
{
    const uchar* end = data + size;
    const uchar* keywordEnd = std::find(data, end, uchar(0));
    if (keywordEnd == end)
        return nullptr;
    const uchar* at = keywordEnd + 1;
    if (type == "iTXt") {
        // compression flag, method, language tag, translated keyword, then the text
        if (end - at < 2 || at[0] == 0)
            return nullptr;
        at += 2;
        for (int field = 0; field < 2; ++field) {
            at = std::find(at, end, uchar(0));
            if (at == end)
                return nullptr;
            ++at;
        }
    } else {
        if (at == end)
            return nullptr;
        ++at; // compression method
    }
    *compressedSize = end - at;
    return at;
}

constexpr quint32 chunkType(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 | quint32(uchar(name[2])) << 8 |
           quint32(uchar(name[3]));
}

constexpr quint32 Header = chunkType("IHDR");
constexpr quint32 Palette = chunkType("PLTE");
constexpr quint32 Pixels = chunkType("IDAT");
constexpr quint32 End = chunkType("IEND");

bool isLetter(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The chunks of the PNG pictures of one file, each walked from its signature to its end as the decoder reads them,
// and no further than the first chunk the decoder refuses: one whose type is no four letters, a first chunk that
// is no header of 13 bytes, a second header, a chunk the decoder must know (its first letter a capital) and does
// not. The pictures of an icon may share chunks: they are walked together, in the order of their places in the
// file, and where two reach the same chunk they go on as one. A chunk is walked once, and their notes share one
// bound; nothing is kept for each chunk.
class PngWalk
{
public:
    PngWalk(const uchar* data, qint64 size)
        : m_data(data)
        , m_size(size)
    {
    }

    Checked from(const QList<qint64>& signatures)
    {
        std::priority_queue<Place, std::vector<Place>, std::greater<>> places;
        for (const qint64 signature : signatures)
            places.push({signature + 8, true});
        while (!places.empty()) {
            const Place place = places.top();
            while (!places.empty() && places.top() == place)
                places.pop();
            std::optional<Place> next;
            if (Checked chunk = step(place, &next); !chunk)
                return chunk;
            if (next)
                places.push(*next);
        }
        return {};
    }

private:
    struct Place
    {
        qint64 at = 0;
        bool first = false; // the picture's first chunk, which must be its header
        auto operator<=>(const Place&) const = default;
    };

    // The chunk at `place`, and in `next` where the picture's next one is; nothing there at its end.
    Checked step(const Place& place, std::optional<Place>* next)
    {
        const qint64 at = place.at;
        // A tail too short for a chunk claims nothing: the decoder stops there by itself.
        if (m_size - at < 12)
            return {};
        const quint32 length = be32(m_data + at);
        if (length > 0x7fffffffu || qint64(length) > m_size - at - 12)
            return damaged("A chunk of the picture claims more bytes than the picture holds.");
        const uchar* name = m_data + at + 4;
        if (!std::all_of(name, name + 4, isLetter))
            return damaged("A part of the picture is no chunk of a PNG.");
        const quint32 type = be32(name);
        if (place.first != (type == Header) || (type == Header && length != 13))
            return damaged("The header of the picture is missing or out of place.");
        const bool mustKnow = name[0] < 'a';
        if (mustKnow && type != Header && type != Palette && type != Pixels && type != End)
            return damaged("The picture holds a part that no decoder knows and that it may not pass over.");
        if (type == chunkType("zTXt") || type == chunkType("iTXt") || type == chunkType("iCCP")) {
            const QByteArray kind(reinterpret_cast<const char*>(name), 4);
            qint64 compressed = 0;
            if (const uchar* packed = compressedPart(kind, m_data + at + 8, length, &compressed))
                m_notes += unpackedSize(packed, compressed, PictureCheck::MaxNotesBytes - m_notes);
            if (m_notes > PictureCheck::MaxNotesBytes)
                return tooLarge("The notes of the picture unpack to more than a picture may hold.");
        }
        if (type != End)
            *next = Place{at + 12 + qint64(length), false};
        return {};
    }

    const uchar* m_data;
    qint64 m_size;
    qint64 m_notes = 0;
};

bool isStartOfFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

struct Component
{
    int id = 0;
    int h = 1;
    int v = 1;
};

struct Frame
{
    qint64 width = 0;
    qint64 height = 0;
    int maxH = 1;
    int maxV = 1;
    bool progressive = false;
    QList<Component> components;

    qint64 blocksOf(const Component& c) const
    {
        const qint64 w = (width * c.h + maxH - 1) / maxH;
        const qint64 h = (height * c.v + maxV - 1) / maxV;
        return ((w + 7) / 8) * ((h + 7) / 8);
    }
    qint64 blocks() const
    {
        qint64 total = 0;
        for (const Component& c : components)
            total += blocksOf(c);
        return total;
    }
    // The blocks a scan of `ids` goes over: a scan of several components goes over whole units of each.
    qint64 blocksOfScan(const QList<int>& ids) const
    {
        const qint64 unitsAcross = (width + 8 * maxH - 1) / (8 * maxH);
        const qint64 unitsDown = (height + 8 * maxV - 1) / (8 * maxV);
        qint64 total = 0;
        for (const Component& c : components) {
            if (ids.contains(c.id))
                total += ids.size() == 1 ? blocksOf(c) : unitsAcross * unitsDown * c.h * c.v;
        }
        return total;
    }
};

std::optional<Frame> frameOf(const uchar* body, qint64 length, uchar marker)
{
    if (length < 6)
        return std::nullopt;
    Frame frame;
    frame.height = be16(body + 1);
    frame.width = be16(body + 3);
    const int count = body[5];
    if (frame.width == 0 || frame.height == 0 || count < 1 || count > 4 || length != 6 + 3 * count)
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const uchar* c = body + 6 + 3 * i;
        const Component component{c[0], c[1] >> 4, c[1] & 15};
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4)
            return std::nullopt;
        frame.maxH = std::max(frame.maxH, component.h);
        frame.maxV = std::max(frame.maxV, component.v);
        frame.components.append(component);
    }
    frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    return frame;
}

// Walks the markers as the decoder finds them: bytes between segments are skipped, the data of a scan runs to
// the next marker that is not a restart, and the picture ends at its end marker or where its bytes end.
Checked checkJpeg(const uchar* data, qint64 size)
{
    std::optional<Frame> frame;
    qint64 scans = 0;
    qint64 passedBlocks = 0;
    qint64 at = 2;
    while (at < size) {
        const std::optional<uchar> found = nextJpegMarker(data, size, at);
        if (!found)
            break;
        const uchar marker = *found;
        if (marker == 0xD9)
            break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (size - at < 2)
            break;
        const qint64 length = be16(data + at);
        if (length < 2 || length > size - at)
            return damaged("A segment of the picture claims more bytes than the picture holds.");
        const uchar* body = data + at + 2;
        at += length;
        if (isStartOfFrame(marker)) {
            if (frame)
                return damaged("The picture has more than one frame.");
            frame = frameOf(body, length - 2, marker);
            if (!frame)
                return damaged("The frame of the picture is damaged.");
        } else if (marker == 0xDA) {
            const int count = length > 2 ? body[0] : 0;
            if (!frame || count < 1 || count > 4 || length != 6 + 2 * count)
                return damaged("A scan of the picture is damaged.");
            QList<int> ids;
            for (int i = 0; i < count; ++i) {
                ids.append(body[1 + 2 * i]);
                if (std::none_of(frame->components.begin(), frame->components.end(),
                                 [&](const Component& c) { return c.id == ids.last(); }))
                    return damaged("A scan of the picture names a component its frame does not have.");
            }
            ++scans;
            passedBlocks += frame->blocksOfScan(ids);
            if (passedBlocks > PictureCheck::MaxScanPasses * frame->blocks())
                return tooLarge("The picture is stored in more scans than a picture may take.");
            while (at < size - 1 && !(data[at] == 0xFF && data[at + 1] != 0 && (data[at + 1] & 0xF8) != 0xD0))
                ++at;
        }
    }
    // A picture of several scans is decoded with all of its coefficients in memory, two bytes for each of a
    // block's 64, however small the pixels asked of it.
    if (frame && (frame->progressive || scans > 1) && frame->blocks() * 128 > limits::MaxDocumentPictureBytes)
        return tooLarge("The picture needs more memory to decode than a picture may take.");
    return {};
}

// An icon or cursor may hold PNG pictures; each is read from where its entry points to the end of the file.
Checked checkIcon(const uchar* data, qint64 size)
{
    QList<qint64> pngs;
    const int count = qFromLittleEndian<quint16>(data + 4);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= size; ++i) {
        const quint32 offset = qFromLittleEndian<quint32>(data + 6 + 16 * i + 12);
        if (offset < size && size - offset >= 8 && memcmp(data + offset, PngSignature, 8) == 0)
            pngs.append(offset);
    }
    return PngWalk(data, size).from(pngs);
}

// Whether Qt reads the bytes as a drawing (SVG), by their content as it decides it. Its reader unpacks compressed
// data whole before any limit, and how long a drawing takes to draw follows what it draws, which neither its
// size nor its bytes bound: two thousand turned and outlined squares in 180 KB take 6 s, one path of a million
// points 23 s. Nothing compressed is a picture the program takes in either.
bool readAsDrawing(const uchar* data, qint64 size)
{
    if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B)
        return true;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader(&buffer).format();
    return format == "svg" || format == "svgz";
}

Checked checkBytes(const uchar* data, qint64 size)
{
    if (size >= 8 && memcmp(data, PngSignature, 8) == 0)
        return PngWalk(data, size).from({0});
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return checkJpeg(data, size);
    const bool icon = size >= 6 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0;
    if (icon)
        return checkIcon(data, size);
    if (readAsDrawing(data, size))
        return Checked::fail(PictureError::Unsupported,
                             QStringLiteral("The picture is a drawing (SVG) or compressed, which is not taken in."));
    return {};
}

// The names of the formats whose bytes the platform decodes by their content when asked for the pixels of an
// offer: "image/" and a format Qt reads, the first of them offered.
bool platformDecodes(const QString& format)
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const QByteArray& read : QImageReader::supportedImageFormats())
            out.insert(QLatin1String("image/") + QString::fromLatin1(read).toLower());
        return out;
    }();
    return names.contains(format.toLower());
}

} // namespace

PictureCheck::Checked PictureCheck::check(const QByteArray& bytes)
{
    return checkBytes(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

PictureCheck::Checked PictureCheck::checkOffered(const QMimeData& offered)
{
    // The platform decodes whichever picture format it takes first by its content, whatever it is named. A drawing
    // offered beside a picture (image/svg+xml) is never taken: it bars the offer only where the platform would
    // decode it.
    for (const QString& format : offered.formats()) {
        if (!format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
            continue;
        Checked checked = check(offered.data(format));
        if (!checked && (checked.kind() != PictureError::Unsupported || platformDecodes(format)))
            return checked;
    }
    return {};
}

} // namespace pictures
