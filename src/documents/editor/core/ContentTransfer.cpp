#include "documents/editor/core/ContentTransfer.h"

#include "platform/pictures/PictureBytes.h"
#include "platform/pictures/PictureCheck.h"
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

// The bytes of a data address ("data:image/png;base64,...").
QByteArray dataOf(const QUrl& address)
{
    const QByteArray text = address.toEncoded();
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    return text.left(comma).endsWith(";base64") ? QByteArray::fromBase64(bytes) : bytes;
}

// Whether a picture a page names, in the page itself or in a local file, fails the check.
bool refused(const QUrl& address)
{
    if (address.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return !pictures::PictureCheck::check(dataOf(address)).ok();
    if (address.isLocalFile() || address.scheme().isEmpty())
        return !pictures::PictureCheck::checkFile(address.isLocalFile() ? address.toLocalFile() : address.path()).ok();
    return false;
}

// A page from elsewhere names its pictures by address; Qt reads those in the page and in local files, and
// decodes them as it reads them. Each is checked first: one that fails shows as no picture.
class CheckedPage : public rtf::LongListDocument // a long pasted list is built in linear time
{
protected:
    QVariant loadResource(int type, const QUrl& address) override
    {
        if (type == ImageResource && refused(address))
            return QImage();
        return LongListDocument::loadResource(type, address);
    }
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
