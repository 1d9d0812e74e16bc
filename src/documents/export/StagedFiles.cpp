/*
 * Writes export files into a person's folder without writing over anything. put copies a source in
 * blocks into a hidden, randomly named file. It then renames that file to the first name from the
 * caller's generator that FreeNames can move to. putInNewFolder writes straight into a folder the
 * export made. Each path written is listed in m_files. keep forgets the list, and undo, which the
 * destructor also runs, removes the listed files.
 */
#include "documents/export/StagedFiles.h"

#include "documents/export/FreeNames.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>

#include <optional>

namespace docexport {

namespace {

using PutResult = ExportResult<QString>;

constexpr qint64 BlockSize = 1 << 16;

// A new empty file, open for writing, under a short hidden name of its own in `folder`.
std::optional<QString> newHiddenFile(const QString& folder, QFile& file)
{
    // A hidden name that is taken is tried again with new random digits, up to 100 times. A
    // failure to open for any other reason ends the search at once. Names are 8 zero-padded hex
    // digits, like ".export-00a1b2c3".
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(
            folder +
            QStringLiteral("/.export-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!FreeNames::taken(file.fileName()))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

StagedFiles::~StagedFiles()
{
    undo();
}

PutResult StagedFiles::put(const QString& folder, const Names& names, QIODevice& source,
                           const std::function<bool()>& keepGoing)
{
    QFile staged;
    const std::optional<QString> stagedPath = newHiddenFile(folder, staged);
    if (!stagedPath)
        return PutResult::fail(ExportError::WriteFailed,
                               QStringLiteral("Cannot write in %1: %2").arg(folder, staged.errorString()));
    // Each failure after the hidden file exists closes and removes it, so nothing half-written
    // stays.
    const auto failed = [&](ExportError kind, const QString& text) {
        staged.close();
        QFile::remove(*stagedPath);
        return PutResult::fail(kind, text);
    };
    QByteArray block(BlockSize, Qt::Uninitialized);
    for (;;) {
        // Asked before each block, so a cancellation takes effect at most one 64 KiB block late.
        if (keepGoing && !keepGoing())
            return failed(ExportError::Cancelled, QStringLiteral("The export was cancelled."));
        const qint64 got = source.read(block.data(), BlockSize);
        if (got < 0)
            return failed(ExportError::ReadFailed, source.errorString());
        // A read of 0 bytes is taken as the end of the source.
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

    // Only now do the names meet the file system.
    for (QString name = names(); !name.isEmpty(); name = names()) {
        const QString path = QDir(folder).filePath(name);
        const FreeNames::Moved moved = FreeNames::moveToFreeName(*stagedPath, path);
        if (moved == FreeNames::Moved::Done) {
            m_files.append(path);
            return name;
        }
        if (moved == FreeNames::Moved::Refused)
            break;
    }
    QFile::remove(*stagedPath);
    return QString();
}

ExportResult<void> StagedFiles::putInNewFolder(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return ExportResult<void>::fail(ExportError::WriteFailed,
                                        QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // Listed first, so that a file left half-written is taken back too.
    m_files.append(path);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return ExportResult<void>::fail(ExportError::WriteFailed,
                                        QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return ExportResult<void>::success();
}

void StagedFiles::keep()
{
    // With the list cleared, neither undo nor the destructor removes anything.
    m_files.clear();
}

void StagedFiles::undo()
{
    // Reverse order removes the files written last first.
    for (auto file = m_files.crbegin(); file != m_files.crend(); ++file)
        QFile::remove(*file);
    m_files.clear();
}

} // namespace docexport
