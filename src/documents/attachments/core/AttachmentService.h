#pragma once

#include "documents/attachments/core/AttachmentError.h"
#include "documents/attachments/core/AttachmentRow.h"
#include "documents/attachments/core/ExtractedCopies.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace documents {

class AttachmentRepository;

// The program folder (with its closing '/') that "<P>" links are relative to, and the folder that extracted
// copies go to.
struct AttachmentPlaces
{
    QString appPath;
    QString tempFolder;
};

// How s_ReadFile names its target: a folder that gets the row's own (bare) name, any earlier copy of that
// name removed first; or a full path that must not exist yet.
enum class ReadTarget { IntoFolder, NewFile };

// Where a run of several files stopped, if it did: the files before it stay added.
struct BatchOutcome
{
    int added = 0;
    QString failedPath;
    std::optional<base::Failure<AttachmentError>> failure;
};

// The attachment commands without a window: storing, linking, deleting, writing out and preparing to open.
class AttachmentService
{
public:
    AttachmentService(AttachmentRepository& repository, AttachmentPlaces places);

    const AttachmentPlaces& places() const { return m_places; }
    AttachmentRepository& repository() { return m_repository; }

    AttachmentResult<QList<AttachmentRow>> rowsOf(const QString& codeId);

    // A stored-file row for document `codeId` from the file at `filePath`, its contents streamed in.
    AttachmentResult<qint64> S_SaveFile(const QString& codeId, const QString& filePath);
    AttachmentResult<void> S_Del_File(qint64 fileId);
    // Writes the stored contents of `fileId` to a new owner-only file; returns the path written.
    AttachmentResult<QString> s_ReadFile(qint64 fileId, const QString& File_Path, ReadTarget target);
    // Writes the stored contents to `File_Path`, replacing a file there only once the whole copy is written.
    AttachmentResult<void> F_OutFile(qint64 fileId, const QString& File_Path);

    // Stores the files one by one, stopping at the first that is missing or cannot be stored.
    BatchOutcome storeFiles(const QString& codeId, const QStringList& paths);
    // Links the files one by one, stopping the same way.
    BatchOutcome linkFiles(const QString& codeId, const QStringList& paths);
    AttachmentResult<qint64> linkFile(const QString& codeId, const QString& path);
    // `folder` keeps its closing separator.
    AttachmentResult<qint64> linkFolder(const QString& codeId, const QString& folder);
    // The address is stored exactly as typed.
    AttachmentResult<qint64> linkWeb(const QString& codeId, const QString& address);

    // Where a link row points, its marker resolved.
    QString linkTarget(const AttachmentRow& row) const;
    // What the desktop may be given for a link: an existing local file or folder, or a web address of http,
    // https or ftp.
    AttachmentResult<QUrl> linkUrl(const AttachmentRow& row) const;
    // Copies the file a link points to onto `File_Path`; a folder, a web address or a missing file fails.
    AttachmentResult<void> copyLinkTarget(const AttachmentRow& row, const QString& File_Path);

    // Writes a stored attachment into the private temporary folder for opening and remembers the copy for
    // removal at exit. Returns the copy's path.
    AttachmentResult<QString> extractForOpening(const AttachmentRow& row);
    // The edited copy replaces the row `old` as a new stored-file row of `codeId`, in one transaction.
    AttachmentResult<qint64> replaceFromCopy(const AttachmentRow& old, const QString& codeId, const QString& copyPath);

    // What `row` would overwrite when written out for opening, when that holds edits: the copy as remembered,
    // or one left by an earlier run, taken for a copy of `row`. Nothing when no copy is there or it holds what
    // is stored. Fails when a copy is there but cannot be read.
    AttachmentResult<std::optional<ExtractedCopy>> editedCopyInPlaceOf(const AttachmentRow& row);
    // Stores an edited copy in place of the row it was written from (for that row's document); the copy then
    // holds what is stored. Returns the new row.
    AttachmentResult<AttachmentRow> storeCopyBack(const ExtractedCopy& copy);
    // The checksum of what `fileId` stores, as the copies compare them.
    AttachmentResult<qint32> storedChecksum(qint64 fileId);

private:
    AttachmentResult<QString> copyPathFor(const AttachmentRow& row) const;
    AttachmentResult<qint64> addFromFile(const NewAttachment& row, const QString& filePath);
    AttachmentResult<QString> writeNewFile(qint64 fileId, const QString& target);

    AttachmentRepository& m_repository;
    AttachmentPlaces m_places;
};

} // namespace documents
