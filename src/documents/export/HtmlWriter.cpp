#include "documents/export/HtmlWriter.h"

#include "documents/export/AttachmentFiles.h"
#include "platform/rtf/ListHtml.h"
#include "platform/rtf/TextCopy.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace docexport {

namespace {

QImage imageOf(const QTextDocument& document, const QString& name)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.metaType().id() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.metaType().id() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    return {};
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Change
{
    int position;
    int length;
    QTextImageFormat format;
    QString href; // "" removes the picture
};

} // namespace

HtmlPage HtmlWriter::write(const QTextDocument& document, const QString& picturesFolder, PictureLinks links)
{
    HtmlPage page;
    // The pictures are linked to their files in a copy, which leaves the caller's document as it was.
    const std::unique_ptr<QTextDocument> copy = rtf::copyDocument(document);
    QHash<QString, QString> hrefOfName;
    QList<Change> changes;

    // Blocks run through table cells as well, so every picture is met here.
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            auto known = hrefOfName.constFind(name);
            if (known == hrefOfName.constEnd()) {
                const QImage image = imageOf(*copy, name);
                QString href;
                if (!image.isNull()) {
                    const QString file = QStringLiteral("image%1.png").arg(page.pictures.size() + 1);
                    href = links == PictureLinks::ContentId
                               ? QStringLiteral("cid:%1@export").arg(file)
                               : AttachmentFiles::href(picturesFolder) + QLatin1Char('/') + file;
                    page.pictures.append({picturesFolder + QLatin1Char('/') + file, href, pngOf(image)});
                }
                known = hrefOfName.insert(name, href);
            }
            changes.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat(), *known});
        }
    }

    // From the end, so earlier positions stay valid while pictures are removed.
    for (auto change = changes.crbegin(); change != changes.crend(); ++change) {
        QTextCursor cursor(copy.get());
        cursor.setPosition(change->position);
        cursor.setPosition(change->position + change->length, QTextCursor::KeepAnchor);
        if (change->href.isEmpty()) {
            cursor.removeSelectedText();
        } else {
            QTextImageFormat format = change->format;
            format.setName(change->href);
            cursor.setCharFormat(format);
        }
    }

    page.html = rtf::toHtmlForBrowsers(*copy).toUtf8();
    return page;
}

} // namespace docexport
