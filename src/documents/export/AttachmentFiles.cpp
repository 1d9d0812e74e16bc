#include "documents/export/AttachmentFiles.h"

#include "platform/base/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace docexport {

namespace {

using WriteResult = ExportResult<void>;

constexpr qint64 BlockSize = 1 << 16;
constexpr int HighestNumber = 32767;

bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return !error;
}

// A new empty file under a hidden name of its own in `folder`: files are written there in full before
// they take their names, so a name the file system refuses costs nothing.
std::optional<QString> newHiddenFile(const QString& folder, QFile& file)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(QDir(folder).filePath(
            QStringLiteral(".export-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (taken(file.fileName()))
            continue;
        return std::nullopt;
    }
    return std::nullopt;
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
    }
}

AttachmentFiles::~AttachmentFiles()
{
    undo();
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
        rows.append({shown.isEmpty() ? base::fileNameOfPath(attachment.name) : shown,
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
            undo();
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

    QFile staged;
    const std::optional<QString> stagedPath = newHiddenFile(folder, staged);
    if (!stagedPath)
        return WriteResult::fail(ExportError::WriteFailed,
                                 QStringLiteral("Cannot write in %1: %2").arg(folder, staged.errorString()));
    const auto failed = [&](ExportError kind, const QString& text) {
        staged.close();
        QFile::remove(*stagedPath);
        return WriteResult::fail(kind, text);
    };
    QByteArray block(BlockSize, Qt::Uninitialized);
    for (;;) {
        if (keepGoing && !keepGoing())
            return failed(ExportError::Cancelled, QStringLiteral("The export was cancelled."));
        const qint64 got = source->read(block.data(), BlockSize);
        if (got < 0)
            return failed(ExportError::ReadFailed,
                          QStringLiteral("The attachment %1 cannot be read: %2").arg(fileName, source->errorString()));
        if (got == 0)
            break;
        if (staged.write(block.constData(), got) != got)
            return failed(ExportError::WriteFailed,
                          QStringLiteral("Cannot write in %1: %2").arg(folder, staged.errorString()));
    }
    if (!staged.flush())
        return failed(ExportError::WriteFailed,
                      QStringLiteral("Cannot write in %1: %2").arg(folder, staged.errorString()));
    staged.close();

    // Only now does the name meet the file system. A file it replaces is put aside, so that a failure
    // later in the export can put it back.
    const QString path = QDir(folder).filePath(fileName);
    QString aside;
    if (taken(path) && !QFileInfo(path).isDir()) {
        QFile holder;
        const std::optional<QString> reserved = newHiddenFile(folder, holder);
        holder.close();
        if (!reserved || !renameOver(path, *reserved)) {
            if (reserved)
                QFile::remove(*reserved);
            return failed(ExportError::WriteFailed, QStringLiteral("Cannot replace %1.").arg(path));
        }
        aside = *reserved;
    }
    if (!renameOver(*stagedPath, path)) {
        if (!aside.isEmpty())
            renameOver(aside, path);
        QFile::remove(*stagedPath);
        m_fileNames[index].clear();
        return WriteResult::success();
    }
    m_placed.append({path, aside});
    return WriteResult::success();
}

void AttachmentFiles::keep()
{
    for (const Placed& placed : std::as_const(m_placed)) {
        if (!placed.replaced.isEmpty())
            QFile::remove(placed.replaced);
    }
    m_placed.clear();
}

void AttachmentFiles::undo()
{
    for (auto placed = m_placed.crbegin(); placed != m_placed.crend(); ++placed) {
        QFile::remove(placed->path);
        if (!placed->replaced.isEmpty())
            renameOver(placed->replaced, placed->path);
    }
    m_placed.clear();
}

} // namespace docexport
