/*
 * Puts the bytes a picture's body stores into an ODF package in place of the PNGs Qt's writer
 * encodes. The constructor runs on the export's document before Qt writes it. It records each
 * sized picture's stored file by name and swaps its resource for a one-pixel white image. write
 * then reads the package Qt produced and maps each picture file in content.xml to the frame around
 * it. It copies every entry into a new zip, with stored bytes in place of those files and their
 * media types in the manifest. Both calls must use the same instance.
 */
#include "documents/export/OdtPictures.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>

#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

namespace docexport {

namespace {

const QString DrawNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString LinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");

// Which picture each file of the package is: the writer names a picture's frame after its resource.
QHash<QString, QString> pictureOfFile(const QByteArray& content)
{
    // Keyed by the image's xlink:href, the package path; the value is the name of the last frame
    // started before it.
    QHash<QString, QString> pictures;
    QXmlStreamReader reader(content);
    QString frame;
    // Stops at the end or at the first XML error, returning what was read up to then.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (!reader.isStartElement() || reader.namespaceUri() != DrawNamespace)
            continue;
        if (reader.name() == QLatin1String("frame"))
            frame = reader.attributes().value(DrawNamespace, QStringLiteral("name")).toString();
        else if (reader.name() == QLatin1String("image"))
            pictures.insert(reader.attributes().value(LinkNamespace, QStringLiteral("href")).toString(), frame);
    }
    return pictures;
}

// The manifest, as Qt's writer words it, with the media types of the files given.
QByteArray manifestWith(const QByteArray& manifest, const QHash<QString, QByteArray>& typeOfFile)
{
    static const QRegularExpression entry(QStringLiteral("<manifest:file-entry\\b[^>]*>"));
    static const QRegularExpression path(QStringLiteral("\\bmanifest:full-path=\"([^\"]*)\""));
    static const QRegularExpression type(QStringLiteral("\\bmanifest:media-type=\"[^\"]*\""));
    const QString text = QString::fromUtf8(manifest);
    QString out;
    qsizetype copied = 0;
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        // An entry for a file without a stored type is not touched; it is copied later along with
        // the text around it.
        const QString file = path.match(found.capturedView()).captured(1);
        if (!typeOfFile.contains(file))
            continue;
        QString element = found.captured();
        // Only the media-type attribute of a matching entry changes; an entry that has none stays
        // as it was.
        element.replace(type,
                        QStringLiteral("manifest:media-type=\"%1\"").arg(QString::fromLatin1(typeOfFile.value(file))));
        // Text between the last changed entry and this one goes in unchanged.
        out += QStringView(text).sliced(copied, found.capturedStart() - copied);
        out += element;
        copied = found.capturedEnd();
    }
    out += QStringView(text).sliced(copied);
    return out.toUtf8();
}

} // namespace

OdtPictures::OdtPictures(QTextDocument& document)
{
    QSet<QString> unsized;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat picture = format.toImageFormat();
            if (!picture.hasProperty(QTextFormat::ImageWidth) || !picture.hasProperty(QTextFormat::ImageHeight))
                unsized.insert(picture.name());
            else if (!m_stored.contains(picture.name()))
                if (const std::optional<PictureFile> stored =
                        PictureFiles::stored(document, picture.name(), PictureFiles::PhotoTags::Ignored))
                    m_stored.insert(picture.name(), *stored);
        }
    }
    for (const QString& name : unsized)
        m_stored.remove(name);
    QImage standIn(1, 1, QImage::Format_RGB32);
    standIn.fill(Qt::white);
    for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it)
        document.addResource(QTextDocument::ImageResource, QUrl(it.key()), standIn);
}

bool OdtPictures::write(const QByteArray& package, QIODevice& out) const
{
    QBuffer in;
    in.setData(package);
    in.open(QIODevice::ReadOnly);
    QZipReader reader(&in);
    if (!reader.isReadable() || reader.status() != QZipReader::NoError)
        return false;
    // A content.xml that is missing or unreadable gives no pictures; the package is then copied
    // with no file replaced.
    const QHash<QString, QString> pictures = pictureOfFile(reader.fileData(QStringLiteral("content.xml")));
    QHash<QString, QByteArray> typeOfFile;
    // A picture file whose frame names no stored picture keeps the bytes Qt wrote.
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        if (const auto stored = m_stored.constFind(it.value()); stored != m_stored.cend())
            typeOfFile.insert(it.key(), stored->type);
    }

    QZipWriter writer(&out);
    for (const QZipReader::FileInfo& entry : reader.fileInfoList()) {
        if (!entry.isFile)
            continue;
        QByteArray data = reader.fileData(entry.filePath);
        // A file found in typeOfFile takes the bytes stored under its frame's name.
        if (typeOfFile.contains(entry.filePath))
            data = m_stored.value(pictures.value(entry.filePath)).bytes;
        else if (entry.filePath == QLatin1String("META-INF/manifest.xml"))
            data = manifestWith(data, typeOfFile);
        // The package's type comes first and uncompressed, where readers look for it.
        writer.setCompressionPolicy(entry.filePath == QLatin1String("mimetype") ? QZipWriter::NeverCompress
                                                                                : QZipWriter::AutoCompress);
        writer.addFile(entry.filePath, data);
    }
    writer.close();
    // The result rests on the writer's status after close.
    return writer.status() == QZipWriter::NoError;
}

} // namespace docexport
