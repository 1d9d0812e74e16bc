#include "documents/editor/core/ContentTransfer.h"

#include "platform/pictures/PictureBytes.h"
#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/rtf/ListHtml.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/TextCopy.h"

#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>

namespace documents {

namespace {

QString freshPictureName()
{
    return QStringLiteral("picture:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A page from elsewhere names its pictures by address; Qt reads those in the page and in local files, and would
// decode them as it reads them. Here the bytes are fetched as Qt's loader fetches them, whatever the spelling of
// the address, then checked and decoded within the limits of one picture and the room the page's pictures
// leave: exactly the bytes checked are decoded, and one that fails shows as no picture.
class CheckedPage : public rtf::LongListDocument // a long pasted list is built in linear time
{
protected:
    QVariant loadResource(int type, const QUrl& address) override
    {
        if (type != ImageResource)
            return LongListDocument::loadResource(type, address);
        // Asked for anything but a picture, Qt's loader hands back the bytes it found as they are.
        const QVariant found = LongListDocument::loadResource(UserResource, address);
        const QImage picture = pictureOf(found.toByteArray());
        // Qt keeps the bytes under the address too; the picture added there is found before them.
        addResource(ImageResource, address, picture);
        return picture;
    }

private:
    QImage pictureOf(const QByteArray& bytes)
    {
        if (bytes.isEmpty() || !pictures::PictureCheck::check(bytes))
            return {};
        const pictures::Decoded decoded = pictures::PictureDecoder::decode(bytes, nullptr, m_room);
        if (!decoded)
            return {};
        m_room -= decoded->sizeInBytes();
        return decoded.value();
    }

    qint64 m_room = pictures::limits::MaxDocumentPictureBytes;
};

} // namespace

QTextImageFormat addPicture(QTextDocument& document, const QImage& image)
{
    const QString name = freshPictureName();
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    return format;
}

QTextImageFormat addPicture(QTextDocument& document, const TakenPicture& picture)
{
    QTextImageFormat format = addPicture(document, picture.image);
    pictures::PictureBytes::keep(document, format.name(), picture.image, picture.encoded);
    return format;
}

void insertDocument(QTextCursor& at, QTextDocument& source)
{
    QTextDocument* target = at.document();
    struct Picture
    {
        int position;
        QTextImageFormat format;
    };
    QList<Picture> pictures;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                for (int i = 0; i < fragment.length(); ++i)
                    pictures.append({fragment.position() + i, fragment.charFormat().toImageFormat()});
        }
    }
    for (Picture& picture : pictures) {
        const QString name = freshPictureName();
        pictures::PictureBytes::copy(source, picture.format.name(), *target, name);
        picture.format.setName(name);
        QTextCursor one(&source);
        one.setPosition(picture.position);
        one.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        one.setCharFormat(picture.format);
    }
    rtf::copyText(source, 0, source.characterCount() - 1, at);
}

rtf::ReadReport readStorable(const QString& html, const QByteArray& rtf, QTextDocument& out, qint64 pictureRoom)
{
    if (rtf::RtfReader::looksLikeRtf(QString::fromLatin1(rtf.left(8))))
        return rtf::RtfReader::read(rtf, out, pictureRoom).valueOr({});
    CheckedPage rich;
    rtf::setHtmlWithListStarts(rich, html);
    return rtf::RtfReader::read(rtf::RtfWriter::toRtf(rich), out, pictureRoom).valueOr({});
}

} // namespace documents
