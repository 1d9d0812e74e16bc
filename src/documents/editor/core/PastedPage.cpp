#include "documents/editor/core/PastedPage.h"

#include "platform/pictures/PictureBytes.h"
#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PictureFile.h"
#include "platform/rtf/HtmlForQt.h"
#include "platform/rtf/ListHtml.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

#include <cerrno>

#include <sys/stat.h>

namespace documents {

namespace {

using pictures::EncodedPicture;

// Why a picture of a page is not there.
enum class Missing {
    NotFetched, // at an address that is no file of this computer
    Unreadable,
    NoRoom,
};

// The kind a body stores `bytes` in as they are, told by their content.
std::optional<EncodedPicture::Kind> ownKind(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return EncodedPicture::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return EncodedPicture::Jpeg;
    return std::nullopt;
}

// Places of one picture side by side in the text, as a fragment holds them.
struct Places
{
    QString name;
    int position;
    int count;
};

// The pictures of `document` in the order of the text.
QList<Places> picturesOf(const QTextDocument& document)
{
    QList<Places> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.charFormat().toImageFormat().name(), fragment.position(), fragment.length()});
        }
    }
    return pictures;
}

int& countOf(PicturesLeftOut& leftOut, Missing why)
{
    switch (why) {
    case Missing::NotFetched: return leftOut.notFetched;
    case Missing::NoRoom: return leftOut.noRoom;
    case Missing::Unreadable: break;
    }
    return leftOut.unreadable;
}

void addSkipped(PicturesLeftOut& leftOut, const rtf::ReadReport& read)
{
    countOf(leftOut, read.picturesOverBudget ? Missing::NoRoom : Missing::Unreadable) += read.picturesSkipped;
}

} // namespace

// A page's pictures as Qt asks for them, each by its address once: read from the page itself or a regular file,
// then checked and decoded within the limits of one picture and the room the pictures before it leave. Exactly
// the bytes checked are decoded; one that fails shows as no picture, and why is kept. A picture is taken in once
// for all the addresses that name it: a file however its address is spelled, and the same bytes wherever they
// come from. Files are read within the room as well, no more than it in all. Qt's own loader would read any file
// a page names, style sheets as well, whole and before any check, and each spelling of it anew.
class CheckedPage final : public rtf::LongListDocument // a long pasted list is built in linear time
{
public:
    CheckedPage(qint64 room, const QUrl& address)
        : m_room(room)
        , m_readLeft(room)
        , m_address(address.isLocalFile() ? address : QUrl())
    {
    }

    qint64 room() const { return m_room; }
    // Takes `bytes` of the room for one more place of a picture; nothing, where they do not fit.
    bool take(qint64 bytes)
    {
        if (bytes > m_room)
            return false;
        m_room -= bytes;
        return true;
    }
    // Why the picture at `address` is not there, where it was asked for and is not.
    Missing missing(const QUrl& address) const { return outcomeAt(address).missing; }
    // The form the body stores the picture at `address` in: its own bytes, where a body keeps them as they are.
    const EncodedPicture& stored(const QUrl& address) const { return outcomeAt(address).stored; }

protected:
    QVariant loadResource(int type, const QUrl& address) override
    {
        if (type != ImageResource)
            return {};
        const QImage picture = load(address);
        // Kept under its address, found there before it is asked for again; also where it is missing.
        addResource(ImageResource, address, picture);
        return picture;
    }

private:
    // What became of a picture the page names.
    struct Outcome
    {
        QImage image;
        EncodedPicture stored;
        Missing missing = Missing::Unreadable;
    };

    const Outcome& outcomeAt(const QUrl& address) const
    {
        static const Outcome none;
        const auto found = m_outcomeOf.constFind(address);
        return found == m_outcomeOf.cend() ? none : m_outcomes.at(*found);
    }

    int add(Outcome outcome)
    {
        m_outcomes.append(std::move(outcome));
        return int(m_outcomes.size() - 1);
    }

    int missingFor(Missing why) { return add({QImage(), {}, why}); }

    QImage load(const QUrl& address)
    {
        const int outcome = outcomeOf(address);
        m_outcomeOf.insert(address, outcome);
        return m_outcomes.at(outcome).image;
    }

    int outcomeOf(const QUrl& written)
    {
        // Qt's loader decodes an address of the page itself as Qt does, whatever its spelling, and reads no file
        // for it.
        if (written.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return fromBytes(LongListDocument::loadResource(UserResource, written).toByteArray());
        // A relative address is relative to the page, where the page is a file of this computer.
        const QUrl address = written.isRelative() && !m_address.isEmpty() ? m_address.resolved(written) : written;
        const bool local = address.isLocalFile() || address.scheme().isEmpty();
        const bool here = address.host().isEmpty() || address.host() == QLatin1String("localhost");
        const QString path = address.path(QUrl::FullyDecoded);
        if (!local || !here || !QDir::isAbsolutePath(path))
            return missingFor(Missing::NotFetched);
        return fromFile(path);
    }

    int fromFile(const QString& path)
    {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return missingFor(errno == ENOENT || errno == ENOTDIR ? Missing::NotFetched : Missing::Unreadable);
        if (!S_ISREG(status.st_mode))
            return missingFor(Missing::Unreadable);
        const std::pair<quint64, quint64> file(status.st_dev, status.st_ino);
        if (const auto known = m_outcomeOfFile.constFind(file); known != m_outcomeOfFile.cend())
            return *known;
        int outcome = 0;
        if (status.st_size > m_readLeft) {
            outcome = missingFor(Missing::NoRoom);
        } else {
            m_readLeft -= status.st_size;
            // No more than was checked, should it have been replaced since.
            const std::optional<QByteArray> bytes = pictures::PictureFile::read(path, status.st_size);
            outcome = bytes ? fromBytes(*bytes) : missingFor(Missing::Unreadable);
        }
        m_outcomeOfFile.insert(file, outcome);
        return outcome;
    }

    int fromBytes(const QByteArray& bytes)
    {
        if (const auto known = m_outcomeOfBytes.constFind(bytes); known != m_outcomeOfBytes.cend())
            return *known;
        const int outcome = decoded(bytes);
        // Pictures had are found again by their bytes, which they keep anyway; what is missing is not held.
        if (!m_outcomes.at(outcome).image.isNull())
            m_outcomeOfBytes.insert(bytes, outcome);
        return outcome;
    }

    int decoded(const QByteArray& bytes)
    {
        if (bytes.isEmpty() || !pictures::PictureCheck::check(bytes))
            return missingFor(Missing::Unreadable);
        const pictures::Decoded decoded = pictures::PictureDecoder::decode(bytes, nullptr, m_room);
        if (!decoded)
            return missingFor(decoded.kind() == pictures::PictureError::OverBudget ? Missing::NoRoom
                                                                                   : Missing::Unreadable);
        m_room -= decoded->sizeInBytes();
        // Stored in its own bytes where a body keeps them, else as the PNG the body would write at each place.
        const std::optional<EncodedPicture::Kind> kind = ownKind(bytes);
        EncodedPicture stored =
            kind ? EncodedPicture{*kind, bytes} : pictures::PictureBytes::encode(decoded.value(), EncodedPicture::Png);
        if (stored.bytes.isEmpty())
            return missingFor(Missing::Unreadable);
        return add({decoded.value(), std::move(stored), Missing::Unreadable});
    }

    qint64 m_room;
    qint64 m_readLeft; // of the files' bytes a page may read
    QUrl m_address;    // of the page, where it is a file
    QList<Outcome> m_outcomes;
    QHash<QUrl, int> m_outcomeOf;
    QHash<std::pair<quint64, quint64>, int> m_outcomeOfFile; // by device and file number
    QHash<QByteArray, int> m_outcomeOfBytes;                 // of the pictures had, by their bytes
};

PastedPage::PastedPage(const QString& html, qint64 pictureRoom, const QUrl& address, qreal textWidth)
    : m_page(std::make_unique<CheckedPage>(pictureRoom, address))
    , m_pictureRoom(pictureRoom)
{
    // Its pictures are read when first asked for: a picture held within a most size, for its own size, as the page
    // is written for Qt's reader.
    rtf::PictureContext context;
    context.textWidth = textWidth;
    context.ownSize = [this](const QString& source) {
        return m_page->resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>().size();
    };
    rtf::setHtmlWithListStarts(*m_page, rtf::pageForQt(html, context));
}

PastedPage::~PastedPage() = default;

bool PastedPage::isOnePicture() const
{
    int pictures = 0;
    for (QTextBlock block = m_page->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures += fragment.length();
            else if (!fragment.text().trimmed().isEmpty())
                return false;
        }
    }
    return pictures == 1;
}

PicturesLeftOut PastedPage::readInto(QTextDocument& out, const StandIn& standIn)
{
    CheckedPage& page = *m_page;
    PicturesLeftOut leftOut;
    QHash<QString, int> unhad; // places of the pictures that cannot be had, by name; not those past the room
    QSet<qint64> placed;       // the pictures placed before, by their pixels' key
    QList<Places> pastRoom;
    for (const Places& places : picturesOf(page)) {
        const QUrl address(places.name);
        const QImage picture = page.resource(QTextDocument::ImageResource, address).value<QImage>();
        if (!picture.isNull()) {
            const EncodedPicture& stored = page.stored(address);
            pictures::PictureBytes::keep(page, places.name, picture, stored);
            // Its pixels took their room when it was read; each further place stores its bytes in the body again.
            int fitting = placed.contains(picture.cacheKey()) ? 0 : 1;
            placed.insert(picture.cacheKey());
            while (fitting < places.count && page.take(stored.bytes.size()))
                ++fitting;
            if (fitting < places.count)
                pastRoom.append({places.name, places.position + fitting, places.count - fitting});
            continue;
        }
        const Missing why = page.missing(address);
        countOf(leftOut, why) += places.count;
        if (why != Missing::NoRoom)
            unhad[places.name] += places.count;
    }
    // From the end, that the places before keep where they are.
    for (auto it = pastRoom.crbegin(); it != pastRoom.crend(); ++it) {
        QTextCursor cut(&page);
        cut.setPosition(it->position);
        cut.setPosition(it->position + it->count, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        leftOut.noRoom += it->count;
    }
    if (standIn && unhad.size() == 1) {
        const QString& name = unhad.begin().key();
        m_standIn = standIn(PictureIntake::withRoom(page.room()));
        if (*m_standIn) {
            const TakenPicture& taken = m_standIn->value();
            const QUrl address(name);
            page.addResource(QTextDocument::ImageResource, address, taken.image);
            pictures::PictureBytes::keep(page, name, taken.image, taken.encoded);
            countOf(leftOut, page.missing(address)) -= unhad.begin().value();
        }
    }
    // As the text the reader reads: a page of one picture in many places holds its bytes once a place.
    const QString rtf = rtf::RtfWriter::write(page);
    // The reader makes pixels of its own: a photo's are not held twice.
    page.clear();
    addSkipped(leftOut, rtf::RtfReader::read(rtf, out, m_pictureRoom).valueOr({}));
    return leftOut;
}

} // namespace documents
