#include "documents/export/AttachmentFiles.h"

#include "platform/base/ControlCharacters.h"
#include "platform/base/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace docexport {

namespace {

using WriteResult = ExportResult<void>;

constexpr int HighestNumber = 32767;

bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The file name with `number` before its extension, or after it when it has none.
QString numbered(const QString& name, int number)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QString::number(number);
    return name.left(dot) + QString::number(number) + name.mid(dot);
}

} // namespace

AttachmentFiles::AttachmentFiles(QList<ExportAttachment> attachments, const QStringList& reserved)
    : m_attachments(std::move(attachments))
    , m_reserved(reserved)
{
    for (const ExportAttachment& attachment : m_attachments) {
        const QString name = base::bareFileName(attachment.name);
        m_fileNames.append(reserved.contains(name) ? QString() : name);
        m_unwritten.append(name.isEmpty() ? SkipReason::UnsafeName : SkipReason::Reserved);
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
        const QString shown = base::bareFileName(attachment.name);
        rows.append({base::visibleControls(shown.isEmpty() ? base::fileNameOfPath(attachment.name) : shown),
                     fileName.isEmpty() ? QString() : hrefPrefix + href(fileName), attachment.sizeText,
                     attachment.addedText});
    }
    return rows;
}

QList<SkippedAttachment> AttachmentFiles::skipped() const
{
    QList<SkippedAttachment> skipped;
    for (int i = 0; i < m_attachments.size(); ++i) {
        if (m_fileNames.at(i).isEmpty())
            skipped.append({m_attachments.at(i).name, m_unwritten.at(i)});
    }
    return skipped;
}

// The first attachment of a name keeps it; each later one takes the next name that neither the export
// nor the folder holds, so no file of this export replaces another.
void AttachmentFiles::assignNames(const QString& folder)
{
    QSet<QString> claimed(m_reserved.cbegin(), m_reserved.cend());
    QList<int> repeated;
    for (int i = 0; i < m_fileNames.size(); ++i) {
        const QString& name = m_fileNames.at(i);
        if (name.isEmpty())
            continue;
        if (claimed.contains(name))
            repeated.append(i);
        else
            claimed.insert(name);
    }
    for (const int i : repeated) {
        const QString name = m_fileNames.at(i);
        m_fileNames[i].clear();
        m_unwritten[i] = SkipReason::Refused; // should no number be free
        for (int number = 0; number <= HighestNumber; ++number) {
            const QString candidate = numbered(name, number);
            if (!claimed.contains(candidate) && !taken(QDir(folder).filePath(candidate))) {
                claimed.insert(candidate);
                m_fileNames[i] = candidate;
                break;
            }
        }
    }
}

WriteResult AttachmentFiles::write(const QString& folder, const std::function<bool()>& keepGoing)
{
    assignNames(folder);
    for (int i = 0; i < m_attachments.size(); ++i) {
        if (m_fileNames.at(i).isEmpty())
            continue;
        if (WriteResult written = writeOne(folder, i, keepGoing); !written) {
            m_files.undo();
            return written;
        }
    }
    return WriteResult::success();
}

WriteResult AttachmentFiles::writeOne(const QString& folder, int index, const std::function<bool()>& keepGoing)
{
    const QString fileName = m_fileNames.at(index);
    const ExportAttachment& attachment = m_attachments.at(index);
    std::unique_ptr<QIODevice> source = attachment.open ? attachment.open() : nullptr;
    if (!source || (!source->isOpen() && !source->open(QIODevice::ReadOnly)))
        return WriteResult::fail(
            ExportError::ReadFailed,
            QStringLiteral("The attachment %1 cannot be read%2")
                .arg(fileName, source ? QStringLiteral(": ") + source->errorString() : QStringLiteral(".")));
    const auto placed = m_files.put(QDir(folder).filePath(fileName), *source, keepGoing);
    if (!placed) {
        if (placed.kind() == ExportError::ReadFailed)
            return WriteResult::fail(
                ExportError::ReadFailed,
                QStringLiteral("The attachment %1 cannot be read: %2").arg(fileName, placed.errorText()));
        return placed.error();
    }
    if (*placed == StagedFiles::Placed::NameRefused) {
        m_fileNames[index].clear();
        m_unwritten[index] = SkipReason::Refused;
    }
    return WriteResult::success();
}

} // namespace docexport
