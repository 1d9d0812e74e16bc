/*
 * Brings outside content into a body. Pictures are added under names made fresh for each call, and
 * the bytes they are saved with are kept beside them. A source document has its pictures renamed
 * and their bytes copied to the target before its text goes in at a cursor, so the copied formats
 * only name pictures the target holds. Clipboard or drop content is read either as RTF or, failing
 * that test, as HTML through PastedPage, and the pictures left out are counted.
 */
#include "documents/editor/core/ContentTransfer.h"

#include "documents/editor/core/LargeBody.h"
#include "documents/editor/core/PastedPage.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/TextCopy.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>

namespace documents {

namespace {

// A random UUID without braces after a fixed prefix, so each call gives a name no earlier picture
// has.
QString freshPictureName()
{
    return QStringLiteral("picture:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Gives the pictures of `source` fresh names, under which they are added to `target`.
void renamePictures(QTextDocument& source, QTextDocument& target)
{
    struct Picture
    {
        int position;
        QTextImageFormat format;
    };
    QList<Picture> pictures;
    // Positions are all collected first and rewritten afterwards, so the walk over fragments never
    // runs over formats that the renaming changes.
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                for (int i = 0; i < fragment.length(); ++i)
                    pictures.append({fragment.position() + i, fragment.charFormat().toImageFormat()});
        }
    }
    QHash<QString, QString> fresh; // by the source's name: a picture in many places stays one
    for (Picture& picture : pictures) {
        // The hash's operator[] adds an empty entry on a name's first sight, so an empty name
        // means not yet renamed, and the bytes are copied once per source name.
        QString& name = fresh[picture.format.name()];
        if (name.isEmpty()) {
            name = freshPictureName();
            pictures::PictureBytes::copy(source, picture.format.name(), target, name);
        }
        picture.format.setName(name);
        // A one-character selection over the picture's character, whose format is replaced by the
        // renamed one.
        QTextCursor one(&source);
        one.setPosition(picture.position);
        one.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        one.setCharFormat(picture.format);
    }
}

} // namespace

QTextImageFormat addPicture(QTextDocument& document, const QImage& image)
{
    const QString name = freshPictureName();
    // The picture is registered as an image resource whose URL is its name; the format's size is
    // the image's own, so a 640 by 480 image gives a 640 by 480 format.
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
    renamePictures(source, *at.document());
    // characterCount counts the closing paragraph separator too, so ending one short leaves it
    // out: a source holding "ab" has a count of 3 and copies from 0 to 2.
    rtf::copyText(source, 0, source.characterCount() - 1, at);
}

bool insertDocument(QTextCursor& at, QTextDocument& source, const std::function<void()>& opening,
                    base::Progress& progress)
{
    renamePictures(source, *at.document());
    return copyInParts(at, source, opening, progress);
}

PicturesLeftOut readStorable(const QString& html, const QByteArray& rtf, QTextDocument& out, qint64 pictureRoom)
{
    // Only the first 8 bytes, read as Latin-1, decide; anything that does not look like RTF is
    // read from `html`.
    if (!rtf::RtfReader::looksLikeRtf(QString::fromLatin1(rtf.left(8))))
        return PastedPage(html, pictureRoom).readInto(out);
    // A failed read becomes a default report.
    const rtf::ReadReport read = rtf::RtfReader::read(rtf, out, pictureRoom).valueOr({});
    PicturesLeftOut leftOut;
    (read.picturesOverBudget ? leftOut.noRoom : leftOut.unreadable) = read.picturesSkipped;
    return leftOut;
}

} // namespace documents
