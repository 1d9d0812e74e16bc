#include "documents/export/AttachmentFiles.h"

#include "platform/base/FileNames.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace docexport {

namespace {

using WriteResult = ExportResult<void>;

constexpr qint64 BlockSize = 1 << 16;

} // namespace

AttachmentFiles::AttachmentFiles(QList<ExportAttachment> attachments, const QStringList& reserved)
    : m_attachments(std::move(attachments))
{
    for (const ExportAttachment& attachment : m_attachments) {
        const QString name = base::bareFileName(attachment.name);
        m_fileNames.append(reserved.contains(name) ? QString() : name);
    }
}

QString AttachmentFiles::href(const QString& fileName)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

QList<AttachmentRow> AttachmentFiles::rows(const QString& hrefPrefix) const
{
    QList<AttachmentRow> rows;
    for (int i = 0; i < m_attachments.size(); ++i) {
        const ExportAttachment& attachment = m_attachments.at(i);
        const QString& fileName = m_fileNames.at(i);
        rows.append({fileName.isEmpty() ? base::fileNameOfPath(attachment.name) : fileName,
                     fileName.isEmpty() ? QString() : hrefPrefix + href(fileName), attachment.sizeText,
                     attachment.addedText});
    }
    return rows;
}

QStringList AttachmentFiles::skipped() const
{
    QStringList names;
    for (int i = 0; i < m_attachments.size(); ++i) {
        if (m_fileNames.at(i).isEmpty())
            names.append(m_attachments.at(i).name);
    }
    return names;
}

WriteResult AttachmentFiles::write(const QString& folder, const std::function<bool()>& keepGoing) const
{
    for (int i = 0; i < m_attachments.size(); ++i) {
        const QString& fileName = m_fileNames.at(i);
        if (fileName.isEmpty())
            continue;
        const ExportAttachment& attachment = m_attachments.at(i);
        std::unique_ptr<QIODevice> source = attachment.open ? attachment.open() : nullptr;
        if (!source || (!source->isOpen() && !source->open(QIODevice::ReadOnly)))
            return WriteResult::fail(
                ExportError::ReadFailed,
                QStringLiteral("The attachment %1 cannot be read%2")
                    .arg(fileName, source ? QStringLiteral(": ") + source->errorString() : QStringLiteral(".")));

        QSaveFile target(QDir(folder).filePath(fileName));
        if (!target.open(QIODevice::WriteOnly))
            return WriteResult::fail(
                ExportError::WriteFailed,
                QStringLiteral("Cannot write %1: %2").arg(target.fileName(), target.errorString()));
        QByteArray block(BlockSize, Qt::Uninitialized);
        for (;;) {
            if (keepGoing && !keepGoing())
                return WriteResult::fail(ExportError::Cancelled, QStringLiteral("The export was cancelled."));
            const qint64 got = source->read(block.data(), BlockSize);
            if (got < 0)
                return WriteResult::fail(
                    ExportError::ReadFailed,
                    QStringLiteral("The attachment %1 cannot be read: %2").arg(fileName, source->errorString()));
            if (got == 0)
                break;
            if (target.write(block.constData(), got) != got)
                return WriteResult::fail(
                    ExportError::WriteFailed,
                    QStringLiteral("Cannot write %1: %2").arg(target.fileName(), target.errorString()));
        }
        if (!target.commit())
            return WriteResult::fail(
                ExportError::WriteFailed,
                QStringLiteral("Cannot write %1: %2").arg(target.fileName(), target.errorString()));
    }
    return WriteResult::success();
}

} // namespace docexport
