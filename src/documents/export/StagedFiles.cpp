#include "documents/export/StagedFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <filesystem>
#include <optional>
#include <system_error>

namespace docexport {

namespace {

using PutResult = ExportResult<StagedFiles::Placed>;

constexpr qint64 BlockSize = 1 << 16;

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

// A new empty file, open for writing, under a short hidden name of its own in `folder`.
std::optional<QString> newHiddenFile(const QString& folder, QFile& file)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(
            folder +
            QStringLiteral("/.export-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!taken(file.fileName()))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

StagedFiles::~StagedFiles()
{
    undo();
}

PutResult StagedFiles::put(const QString& path, QIODevice& source, const std::function<bool()>& keepGoing)
{
    const QString folder = QFileInfo(path).absolutePath();
    QFile staged;
    const std::optional<QString> stagedPath = newHiddenFile(folder, staged);
    if (!stagedPath)
        return PutResult::fail(ExportError::WriteFailed,
                               QStringLiteral("Cannot write in %1: %2").arg(folder, staged.errorString()));
    const auto failed = [&](ExportError kind, const QString& text) {
        staged.close();
        QFile::remove(*stagedPath);
        return PutResult::fail(kind, text);
    };
    QByteArray block(BlockSize, Qt::Uninitialized);
    for (;;) {
        if (keepGoing && !keepGoing())
            return failed(ExportError::Cancelled, QStringLiteral("The export was cancelled."));
        const qint64 got = source.read(block.data(), BlockSize);
        if (got < 0)
            return failed(ExportError::ReadFailed, source.errorString());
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

    // Only now does the name meet the file system.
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
        return Placed::NameRefused;
    }
    m_files.append({path, aside});
    return Placed::Written;
}

PutResult StagedFiles::putInNewFolder(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (!taken(path))
            return PutResult::fail(ExportError::WriteFailed,
                                   QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        return put(path, source);
    }
    // Listed first, so that a file left half-written is taken back too.
    m_files.append({path, QString()});
    if (file.write(bytes) != bytes.size() || !file.flush())
        return PutResult::fail(ExportError::WriteFailed,
                               QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return Placed::Written;
}

void StagedFiles::keep()
{
    for (const File& file : std::as_const(m_files)) {
        if (!file.replaced.isEmpty())
            QFile::remove(file.replaced);
    }
    m_files.clear();
}

void StagedFiles::undo()
{
    for (auto file = m_files.crbegin(); file != m_files.crend(); ++file) {
        QFile::remove(file->path);
        if (!file->replaced.isEmpty())
            renameOver(file->replaced, file->path);
    }
    m_files.clear();
}

} // namespace docexport
