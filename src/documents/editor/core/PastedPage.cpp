#include "documents/editor/core/PastedPage.h"

#include "platform/pictures/PictureBytes.h"
#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PictureFile.h"
#include "platform/rtf/ListHtml.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace documents {

namespace {

using pictures::EncodedPicture;

// Why a picture of a page is not there.
enum class Missing {
    NotFetched, // at an address that is no file of this computer
    Unreadable,
    NoRoom,
};

using Fetched = base::Result<QByteArray, Missing>;

Fetched notHad(Missing why)
{
    return Fetched::fail(why, QString());
}

// The kind a body stores `bytes` in as they are, told by their content.
std::optional<EncodedPicture::Kind> ownKind(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return EncodedPicture::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return EncodedPicture::Jpeg;
    return std::nullopt;
}

// Each picture of `document`, by name, with the number of places it stands in; in the order of the text.
QList<std::pair<QString, int>> picturesOf(const QTextDocument& document)
{
    QList<std::pair<QString, int>> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.charFormat().toImageFormat().name(), fragment.length()});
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
// the bytes checked are decoded; one that fails shows as no picture, and why is kept. Qt's own loader would read
// any file a page names, style sheets as well, whole and before any check.
class CheckedPage final : public rtf::LongListDocument // a long pasted list is built in linear time
{
public:
    explicit CheckedPage(qint64 room)
        : m_room(room)
    {
    }

    qint64 room() const { return m_room; }
    // Why the picture at `address` is not there, where it was asked for and is not.
    Missing missing(const QUrl& address) const { return m_missing.value(address, Missing::Unreadable); }
    // The bytes the picture at `address` came in, where a body keeps them as they are.
    std::optional<EncodedPicture> own(const QUrl& address) const
    {
        const auto found = m_own.constFind(address);
        return found == m_own.cend() ? std::nullopt : std::optional(*found);
    }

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
    Fetched fetch(const QUrl& address)
    {
        // Qt's loader decodes an address of the page itself as Qt does, whatever its spelling, and reads no file
        // for it.
        if (address.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return LongListDocument::loadResource(UserResource, address).toByteArray();
        const bool local = address.isLocalFile() || address.scheme().isEmpty();
        const bool here = address.host().isEmpty() || address.host() == QLatin1String("localhost");
        // A relative address is relative to a page whose place is not known.
        const QString path = address.path(QUrl::FullyDecoded);
        if (!local || !here || !QDir::isAbsolutePath(path))
            return notHad(Missing::NotFetched);
        if (std::optional<QByteArray> bytes = pictures::PictureFile::read(path))
            return std::move(*bytes);
        return notHad(Missing::Unreadable);
    }

    QImage load(const QUrl& address)
    {
        const Fetched fetched = fetch(address);
        if (!fetched || fetched->isEmpty() || !pictures::PictureCheck::check(*fetched)) {
            m_missing.insert(address, fetched ? Missing::Unreadable : fetched.kind());
            return {};
        }
        const pictures::Decoded decoded = pictures::PictureDecoder::decode(*fetched, nullptr, m_room);
        if (!decoded) {
            m_missing.insert(address, decoded.kind() == pictures::PictureError::OverBudget ? Missing::NoRoom
                                                                                           : Missing::Unreadable);
            return {};
        }
        m_room -= decoded->sizeInBytes();
        if (const std::optional<EncodedPicture::Kind> kind = ownKind(*fetched))
            m_own.insert(address, EncodedPicture{*kind, *fetched});
        return decoded.value();
    }

    qint64 m_room;
    QHash<QUrl, Missing> m_missing;
    QHash<QUrl, EncodedPicture> m_own;
};
PastedPage::PastedPage(const QString& html, qint64 pictureRoom)
    : m_page(std::make_unique<CheckedPage>(pictureRoom))
    , m_pictureRoom(pictureRoom)
{
    // Its pictures are read when first asked for.
    rtf::setHtmlWithListStarts(*m_page, html);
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
    for (const auto& [name, places] : picturesOf(page)) {
        const QUrl address = page.baseUrl().resolved(QUrl(name));
        const QImage picture = page.resource(QTextDocument::ImageResource, address).value<QImage>();
        if (!picture.isNull()) {
            if (const std::optional<EncodedPicture> own = page.own(address))
                pictures::PictureBytes::keep(page, name, picture, *own);
            continue;
        }
        const Missing why = page.missing(address);
        countOf(leftOut, why) += places;
        if (why != Missing::NoRoom)
            unhad[name] += places;
    }
    if (standIn && unhad.size() == 1) {
        const QString& name = unhad.begin().key();
        m_standIn = standIn(PictureIntake::withRoom(page.room()));
        if (*m_standIn) {
            const TakenPicture& taken = m_standIn->value();
            const QUrl address = page.baseUrl().resolved(QUrl(name));
            page.addResource(QTextDocument::ImageResource, address, taken.image);
            pictures::PictureBytes::keep(page, name, taken.image, taken.encoded);
            countOf(leftOut, page.missing(address)) -= unhad.begin().value();
        }
    }
    const QByteArray rtf = rtf::RtfWriter::toRtf(page);
    // The reader makes pixels of its own: a photo's are not held twice.
    page.clear();
    addSkipped(leftOut, rtf::RtfReader::read(rtf, out, m_pictureRoom).valueOr({}));
    return leftOut;
}

} // namespace documents
