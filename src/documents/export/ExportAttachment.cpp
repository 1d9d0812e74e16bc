/*
 * Makes the two kinds of attachment: each open call returns a new, unopened device, a QFile on the
 * captured path or a QBuffer over the captured bytes, so nothing is read before the export opens
 * it.
 */
#include "documents/export/ExportAttachment.h"

#include <QBuffer>
#include <QFile>

namespace docexport {

ExportAttachment ExportAttachment::fromFile(QString name, QString sizeText, QString addedText, QString path)
{
    return {std::move(name), std::move(sizeText), std::move(addedText),
            [path] { return std::unique_ptr<QIODevice>(new QFile(path)); }};
}

ExportAttachment ExportAttachment::fromBytes(QString name, QString sizeText, QString addedText, QByteArray contents)
{
    return {std::move(name), std::move(sizeText), std::move(addedText), [contents] {
                auto buffer = std::make_unique<QBuffer>();
                buffer->setData(contents);
                return std::unique_ptr<QIODevice>(std::move(buffer));
            }};
}

} // namespace docexport
