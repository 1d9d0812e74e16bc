/*
 * Carries out the attachment commands over an AttachmentRepository, so stored contents are
 * streamed rather than held whole here. They come in from a file path through add or replace, and
 * go out through readContents into a QFile, a QSaveFile or a ChecksumDevice. Link rows store no
 * contents; their file_path carries a marker: "<F>" and "<W>" are written here and MarkLinkPath
 * writes the rest, and linkTarget resolves them against appPath. Copies written for opening go to
 * the temporary folder and are registered with the ExtractedCopies singleton. editedCopyInPlaceOf
 * compares such a copy with what is stored, and storeCopyBack swaps the row through replace and
 * then updates that registry.
 */
#include "documents/attachments/core/AttachmentService.h"

#include "documents/attachments/core/AttachmentRepository.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "documents/attachments/core/ExtractedCopies.h"
#include "documents/attachments/core/PathMarkers.h"
#include "documents/attachments/core/clsCRC.h"
#include "platform/base/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace documents {

namespace {

// copyLinkTarget moves a linked file through one buffer of this size per pass, so a large file is
// never read whole.
constexpr qint64 CopyChunk = 64 * 1024;

template <typename T> AttachmentResult<T> missingFile(const QString& path)
{
    return AttachmentResult<T>::fail(AttachmentError::MissingFile, QStringLiteral("No file at %1").arg(path));
}

// The message pairs the device's file name with its own error text.
template <typename T> AttachmentResult<T> fileError(const QFileDevice& file)
{
    return AttachmentResult<T>::fail(AttachmentError::File,
                                     file.fileName() + QStringLiteral(": ") + file.errorString());
}

// Only '/' is checked: "tmp" becomes "tmp/", and "tmp/" stays as it is, so joining a name adds
// exactly one separator.
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Extracted copies are created readable and writable by their owner alone.
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Takes the checksum of whatever is written to it, so that stored contents are compared without a file.
class ChecksumDevice final : public QIODevice
{
public:
    // Opens itself write-only at construction, so readContents can write into it at once; reading
    // always fails.
    ChecksumDevice() { open(QIODevice::WriteOnly); }
    // Contents with no bytes give 0 without asking the CRC, the same zero that an empty file
    // counts as when copies are compared.
    qint32 value() const { return m_any ? m_crc.Value() : 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Every byte is reported as written, so readContents never sees a short write; zero-length
    // writes leave m_any unset.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > 0) {
            m_crc.AddBytes(QByteArrayView(data, size));
            m_any = true;
        }
        return size;
    }

private:
    clsCRC m_crc;
    bool m_any = false;
};

} // namespace

// The repository is held by reference and must outlive the service.
AttachmentService::AttachmentService(AttachmentRepository& repository, AttachmentPlaces places)
    : m_repository(repository)
    , m_places(std::move(places))
{
}

AttachmentResult<QList<AttachmentRow>> AttachmentService::rowsOf(const QString& codeId)
{
    return m_repository.rowsOf(codeId);
}

// A folder or a missing path fails as MissingFile before the database is touched. file_size is
// taken from the file as it is now (1536 bytes give "1.50K"), then the repository streams the
// contents from the same path.
AttachmentResult<qint64> AttachmentService::addFromFile(const NewAttachment& row, const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!info.isFile())
        return missingFile<qint64>(filePath);
    NewAttachment complete = row;
    complete.file_size = fileSizeText(info.size());
    return m_repository.add(complete, filePath);
}

// The row keeps the full source path in file_path and its last part as the name.
AttachmentResult<qint64> AttachmentService::S_SaveFile(const QString& codeId, const QString& filePath)
{
    NewAttachment row;
    row.code_id = codeId;
    row.file_name = base::fileNameOfPath(filePath);
    row.file_date = fileDateNow();
    row.file_path = filePath;
    row.file_type = FileTypeInternal;
    return addFromFile(row, filePath);
}

AttachmentResult<void> AttachmentService::S_Del_File(qint64 fileId)
{
    return m_repository.remove(fileId);
}

// With NewOnly the open fails if anything is already at target. If reading or flushing fails after
// the file was created, the partial file is closed and removed so no half-written copy stays. A
// repository failure is reported in preference to the flush failure.
AttachmentResult<QString> AttachmentService::writeNewFile(qint64 fileId, const QString& target)
{
    QFile file(target);
    // NewOnly refuses whatever is there, a link planted in the folder included.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        return fileError<QString>(file);
    const AttachmentResult<void> written = m_repository.readContents(fileId, file);
    if (!written || !file.flush()) {
        file.close();
        file.remove();
        if (!written)
            return written.error();
        return fileError<QString>(file);
    }
    file.close();
    return target;
}

// NewFile hands the caller's full path straight to writeNewFile. IntoFolder builds the path from
// the folder and the row's bare name, so "/tmp/x" and "../../a.txt" give "/tmp/x/a.txt".
AttachmentResult<QString> AttachmentService::s_ReadFile(qint64 fileId, const QString& File_Path, ReadTarget target)
{
    if (target == ReadTarget::NewFile)
        return writeNewFile(fileId, File_Path);

    const AttachmentResult<AttachmentRow> row = m_repository.row(fileId);
    if (!row)
        return row.error();
    // An imported row may name anything ("../../x"): only its bare last part is ever used as a name.
    const QString name = base::bareFileName(row->file_name);
    if (name.isEmpty())
        return AttachmentResult<QString>::fail(AttachmentError::BadName,
                                               QStringLiteral("Not a usable file name: %1").arg(row->file_name));
    const QString path = withSlash(File_Path) + name;
    const QFileInfo existing(path);
    // exists() follows links, so a link that points nowhere reports false; isSymLink catches it.
    // Without its removal, the NewOnly open below would fail.
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(path))
        return AttachmentResult<QString>::fail(AttachmentError::File, QStringLiteral("Cannot replace %1").arg(path));
    return writeNewFile(fileId, path);
}

// QSaveFile writes beside the target and renames it into place on commit. A failed read cancels
// the write, so a file already at File_Path stays as it was.
AttachmentResult<void> AttachmentService::F_OutFile(qint64 fileId, const QString& File_Path)
{
    QSaveFile out(File_Path);
    if (!out.open(QIODevice::WriteOnly))
        return fileError<void>(out);
    const AttachmentResult<void> written = m_repository.readContents(fileId, out);
    if (!written) {
        out.cancelWriting();
        return written;
    }
    if (!out.commit())
        return fileError<void>(out);
    return {};
}

// Files before a failure stay stored. With three paths where the second is missing, added is 1,
// failedPath is the second, and the third is never tried.
BatchOutcome AttachmentService::storeFiles(const QString& codeId, const QStringList& paths)
{
    BatchOutcome outcome;
    for (const QString& path : paths) {
        const AttachmentResult<qint64> added = S_SaveFile(codeId, path);
        if (!added) {
            outcome.failedPath = path;
            outcome.failure = added.error();
            break;
        }
        ++outcome.added;
    }
    return outcome;
}

// Same stopping rule as storeFiles, but each path is linked through linkFile.
BatchOutcome AttachmentService::linkFiles(const QString& codeId, const QStringList& paths)
{
    BatchOutcome outcome;
    for (const QString& path : paths) {
        const AttachmentResult<qint64> added = linkFile(codeId, path);
        if (!added) {
            outcome.failedPath = path;
            outcome.failure = added.error();
            break;
        }
        ++outcome.added;
    }
    return outcome;
}

// exists() rather than isFile(), so a folder path is accepted too. The size recorded is the
// target's at link time, and an empty contents path stores no contents.
AttachmentResult<qint64> AttachmentService::linkFile(const QString& codeId, const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return missingFile<qint64>(path);
    NewAttachment row;
    row.code_id = codeId;
    row.file_name = base::fileNameOfPath(path);
    row.file_size = fileSizeText(info.size());
    row.file_date = fileDateNow();
    row.file_path = MarkLinkPath(path, m_places.appPath);
    row.file_type = FileTypeExternal;
    return m_repository.add(row, QString());
}

// No existence check is made; the size is always fileSizeText(0), "0.00K" under a '.' decimal
// separator.
AttachmentResult<qint64> AttachmentService::linkFolder(const QString& codeId, const QString& folder)
{
    NewAttachment row;
    row.code_id = codeId;
    row.file_name = folder;
    row.file_size = fileSizeText(0);
    row.file_date = fileDateNow();
    row.file_path = QStringLiteral("<F>") + folder;
    row.file_type = FileTypeExternal;
    return m_repository.add(row, QString());
}

// The address is not checked here; linkUrl checks it when the link is opened.
AttachmentResult<qint64> AttachmentService::linkWeb(const QString& codeId, const QString& address)
{
    NewAttachment row;
    row.code_id = codeId;
    row.file_name = address;
    row.file_size = fileSizeText(0);
    row.file_date = fileDateNow();
    row.file_path = QStringLiteral("<W>") + address;
    row.file_type = FileTypeExternal;
    return m_repository.add(row, QString());
}

QString AttachmentService::linkTarget(const AttachmentRow& row) const
{
    return ResolveLinkTarget(row.file_path, row.file_name, m_places.appPath);
}

AttachmentResult<QUrl> AttachmentService::linkUrl(const AttachmentRow& row) const
{
    const QString target = linkTarget(row);
    if (linkKindOf(row.file_path) == LinkKind::Web) {
        // Only web addresses go to the browser: any other scheme could start a program.
        const QUrl url(target.trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        const bool web =
            scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
        if (!url.isValid() || !web || url.host().isEmpty())
            return AttachmentResult<QUrl>::fail(AttachmentError::NotOpenable,
                                                QStringLiteral("Not a web address: %1").arg(target));
        return url;
    }
    const QFileInfo info(target);
    // A blank target is refused before the file system is asked about it.
    if (target.trimmed().isEmpty() || !info.exists())
        return missingFile<QUrl>(target);
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

// Only file links qualify, and the target must be a regular file. Any read error or short write
// cancels the QSaveFile, leaving File_Path as it was.
AttachmentResult<void> AttachmentService::copyLinkTarget(const AttachmentRow& row, const QString& File_Path)
{
    if (linkKindOf(row.file_path) != LinkKind::File)
        return AttachmentResult<void>::fail(AttachmentError::NotOpenable,
                                            QStringLiteral("A folder or web link is not a file to copy"));
    const QString source = linkTarget(row);
    if (!QFileInfo(source).isFile())
        return missingFile<void>(source);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fileError<void>(in);
    QSaveFile out(File_Path);
    if (!out.open(QIODevice::WriteOnly))
        return fileError<void>(out);
    QByteArray chunk(CopyChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0) {
            out.cancelWriting();
            return fileError<void>(in);
        }
        // A read of 0 bytes is the end of the source file.
        if (got == 0)
            break;
        if (out.write(chunk.constData(), got) != got) {
            out.cancelWriting();
            return fileError<void>(out);
        }
    }
    if (!out.commit())
        return fileError<void>(out);
    return {};
}

// The copy goes in by the row's bare name, replacing an earlier copy of that name. It is
// registered only once it was written whole.
AttachmentResult<QString> AttachmentService::extractForOpening(const AttachmentRow& row)
{
    if (!ExtractedCopies::preparePrivateFolder(m_places.tempFolder))
        return AttachmentResult<QString>::fail(AttachmentError::File,
                                               QStringLiteral("Cannot prepare %1").arg(m_places.tempFolder));
    AttachmentResult<QString> copy = s_ReadFile(row.file_id, m_places.tempFolder, ReadTarget::IntoFolder);
    if (copy)
        ExtractedCopies::instance().remember(*copy, row);
    return copy;
}

// Gives the same path that extractForOpening writes to, without writing anything.
AttachmentResult<QString> AttachmentService::copyPathFor(const AttachmentRow& row) const
{
    const QString name = base::bareFileName(row.file_name);
    if (name.isEmpty())
        return AttachmentResult<QString>::fail(AttachmentError::BadName,
                                               QStringLiteral("Not a usable file name: %1").arg(row.file_name));
    return QString(withSlash(m_places.tempFolder) + name);
}

// The stored contents are streamed through the checksum device without touching disk; a row
// without contents gives 0.
AttachmentResult<qint32> AttachmentService::storedChecksum(qint64 fileId)
{
    ChecksumDevice sum;
    if (const AttachmentResult<void> read = m_repository.readContents(fileId, sum); !read)
        return read.error();
    return sum.value();
}

// A path that is not a regular file, or is a symlink, means there is no copy to keep. If the
// registry has no entry, a copy left by an earlier run is taken to be of this row, with the stored
// checksum as its baseline. isEdited then decides whether the copy differs from that baseline.
AttachmentResult<std::optional<ExtractedCopy>> AttachmentService::editedCopyInPlaceOf(const AttachmentRow& row)
{
    using Outcome = AttachmentResult<std::optional<ExtractedCopy>>;
    const AttachmentResult<QString> path = copyPathFor(row);
    if (!path)
        return path.error();
    const QFileInfo info(*path);
    if (!info.isFile() || info.isSymLink())
        return std::optional<ExtractedCopy>();
    ExtractedCopies& copies = ExtractedCopies::instance();
    std::optional<ExtractedCopy> copy = copies.find(*path);
    if (!copy) {
        const AttachmentResult<qint32> stored = storedChecksum(row.file_id);
        if (!stored)
            return stored.error();
        copy = ExtractedCopy{*path, row, *stored, std::nullopt};
    }
    // A copy that exists but whose checksum cannot be taken is reported as a read failure rather
    // than as unedited.
    if (!ExtractedCopies::checksumOf(*path))
        return Outcome::fail(AttachmentError::File, QStringLiteral("Cannot read %1").arg(*path));
    if (!copies.isEdited(*copy))
        return std::optional<ExtractedCopy>();
    return copy;
}

// The new row is read back so the registry follows the new file_id. A copy not yet remembered,
// such as one from an earlier run, is registered first so that stored() has an entry to update.
AttachmentResult<AttachmentRow> AttachmentService::storeCopyBack(const ExtractedCopy& copy)
{
    const AttachmentResult<qint64> added = replaceFromCopy(copy.row, copy.row.code_id, copy.path);
    if (!added)
        return added.error();
    const AttachmentResult<AttachmentRow> row = m_repository.row(*added);
    if (!row)
        return row;
    ExtractedCopies& copies = ExtractedCopies::instance();
    if (!copies.find(copy.path))
        copies.remember(copy.path, *row);
    copies.stored(copy.path, *row);
    return row;
}

// The new row takes its name from the copy's file name rather than from old, and its size from the
// copy as it is now. The old row goes in the same transaction.
AttachmentResult<qint64> AttachmentService::replaceFromCopy(const AttachmentRow& old, const QString& codeId,
                                                            const QString& copyPath)
{
    const QFileInfo info(copyPath);
    if (!info.isFile())
        return missingFile<qint64>(copyPath);
    NewAttachment row;
    row.code_id = codeId;
    row.file_name = base::fileNameOfPath(copyPath);
    row.file_size = fileSizeText(info.size());
    row.file_date = fileDateNow();
    row.file_path = copyPath;
    row.file_type = FileTypeInternal;
    return m_repository.replace(old.file_id, row, copyPath);
}

} // namespace documents
