/*
 * Holds the attachments of an export, chooses the file name of each one and writes them into a
 * folder through m_files. At construction each attachment gets its bare file name. A name that
 * comes out empty or that is reserved leaves the attachment skipped, with its reason in
 * m_unwritten. write claims the names first and then writes each one in order, stopping at the
 * first failure. rows and skipped read m_fileNames, so after write they show the names actually
 * used.
 */
#include "documents/export/AttachmentFiles.h"

#include "documents/export/FreeNames.h"
#include "platform/base/ControlCharacters.h"
#include "platform/base/FileNames.h"

#include <QUrl>

namespace docexport {

namespace {

using WriteResult = ExportResult<void>;

} // namespace

AttachmentFiles::AttachmentFiles(QList<ExportAttachment> attachments, const QStringList& reserved)
    : m_attachments(std::move(attachments))
    , m_reserved(reserved)
{
    for (const ExportAttachment& attachment : m_attachments) {
        const QString name = base::bareFileName(attachment.name);
        m_fileNames.append(reserved.contains(name) ? QString() : name);
        // The reason matters only while the file name is empty. An empty bare name is unsafe; a
        // non-empty one was dropped because it is reserved.
        m_unwritten.append(name.isEmpty() ? SkipReason::UnsafeName : SkipReason::Reserved);
    }
}

QString AttachmentFiles::href(const QString& fileName)
{
    // The whole name is percent-encoded, so "a b#.txt" becomes "a%20b%23.txt".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

QList<AttachmentRow> AttachmentFiles::rows(const QString& hrefPrefix) const
{
    QList<AttachmentRow> rows;
    for (int i = 0; i < m_attachments.size(); ++i) {
        const ExportAttachment& attachment = m_attachments.at(i);
        const QString& fileName = m_fileNames.at(i);
        const QString shown = base::bareFileName(attachment.name);
        // The shown name falls back to the path's file name when the bare name is empty. Control
        // characters are made visible, and a skipped attachment gets no link.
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

// The first attachment of a name has the first claim on it, so that no other attachment of this export takes it;
// the folder has its say when the file takes its name.
void AttachmentFiles::claimNames()
{
    m_claimed.clear();
    for (const QString& name : std::as_const(m_reserved))
        m_claimed.insert(name, -1);
    for (int i = 0; i < m_fileNames.size(); ++i) {
        // Of two attachments with the same name only the earlier is recorded as the claimant; the
        // later one falls to a numbered name.
        if (!m_fileNames.at(i).isEmpty() && !m_claimed.contains(m_fileNames.at(i)))
            m_claimed.insert(m_fileNames.at(i), i);
    }
}

WriteResult AttachmentFiles::write(const QString& folder, const std::function<bool()>& keepGoing)
{
    claimNames();
    for (int i = 0; i < m_attachments.size(); ++i) {
        if (m_fileNames.at(i).isEmpty())
            continue;
        if (WriteResult written = writeOne(folder, i, keepGoing); !written) {
            // On the first failure the remaining attachments are not written, m_files is undone
            // and that error is returned.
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
    // Its own name, then the numbered ones, each unless another of this export has it.
    int number = -1;
    // Each call continues from `number`, which the lambda holds by reference. The first call gives
    // the attachment's own name; later calls give the numbered names from 0 up to HighestNumber.
    // An empty string means none is left.
    const StagedFiles::Names names = [&]() -> QString {
        for (; number <= FreeNames::HighestNumber; ++number) {
            const QString name = number < 0 ? fileName : FreeNames::numbered(fileName, number);
            // A name is free when nobody claims it (the default is this index) or when this
            // attachment does. For attachment 2 named like attachment 0, the value 0 differs from
            // 2, so the own name is passed over.
            if (m_claimed.value(name, index) == index) {
                ++number;
                return name;
            }
        }
        return {};
    };
    std::unique_ptr<QIODevice> source = attachment.open ? attachment.open() : nullptr;
    // A device the open function returns already open is used as it is; otherwise it is opened
    // read-only.
    if (!source || (!source->isOpen() && !source->open(QIODevice::ReadOnly)))
        return WriteResult::fail(
            ExportError::ReadFailed,
            QStringLiteral("The attachment %1 cannot be read%2")
                .arg(fileName, source ? QStringLiteral(": ") + source->errorString() : QStringLiteral(".")));
    const auto placed = m_files.put(folder, names, *source, keepGoing);
    if (!placed) {
        // A read failure is told again with the attachment's name; any other error is passed on
        // unchanged.
        if (placed.kind() == ExportError::ReadFailed)
            return WriteResult::fail(
                ExportError::ReadFailed,
                QStringLiteral("The attachment %1 cannot be read: %2").arg(fileName, placed.errorText()));
        return placed.error();
    }
    m_fileNames[index] = *placed;
    // An empty name back from put means the file was not placed. The attachment is recorded as
    // Refused, so skipped() lists it.
    if (placed->isEmpty())
        m_unwritten[index] = SkipReason::Refused;
    else
        m_claimed.insert(*placed, index);
    return WriteResult::success();
}

} // namespace docexport
