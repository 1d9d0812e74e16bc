#pragma once

#include "store/Ids.h"
#include "store/StoreError.h"

#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace store {

class Library;

struct AttachmentIdTag;
using AttachmentId = RowId<AttachmentIdTag>; // tab_file.file_id

// A `tab_file` row without its contents; `file_type` is empty where the column is NULL.
struct AttachmentRecord
{
    AttachmentId file_id;
    QString code_id;
    QString file_name;
    QString file_size;
    QString file_date;
    QString file_path;
    std::optional<int> file_type;
};

// A row of the attachment search: the attachment and its document's title.
struct AttachmentHit
{
    AttachmentRecord file;
    QString Code_Title;
};

// The columns of a new row; file_id comes from the database. A document not saved yet has the new (empty)
// id, which its first save adopts.
struct NewAttachmentRecord
{
    DocumentId code_id;
    QString file_name;
    QString file_size;
    QString file_date;
    QString file_path;
    int file_type = 0;
};

// Contents are read out of `file_cont` through SQLite's incremental blob I/O, a chunk at a time, so a large
// attachment is never held whole. Storing one needs the whole row once inside SQLite (file_cont is not the
// table's last column, so SQLite cannot keep a zero-filled tail to write into later); it is handed the
// source file through a read-only mapping, so no second copy is made on our side. 0 bytes are stored as NULL.
inline constexpr qint64 AttachmentChunk = 64 * 1024;

// `S_list_File`: the rows of a document (the new id lists the rows waiting for a first save), by file_id.
StoreResult<QList<AttachmentRecord>> S_list_File(Library& library, const DocumentId& codeId);
// One row; NotFound when there is none.
StoreResult<AttachmentRecord> readAttachmentRecord(Library& library, AttachmentId fileId);
// The attachment search: rows of saved documents whose file_name is LIKE `pattern` (bound; its % and _ are
// wildcards, letter case of A-Z ignored), by file name.
StoreResult<QList<AttachmentHit>> searchAttachments(Library& library, const QString& pattern);

// `S_SaveFile`: adds a row whose contents are those of the file at `contentsPath` (none for "": a link). A
// file that cannot be read adds nothing.
StoreResult<AttachmentId> S_SaveFile(Library& library, const NewAttachmentRecord& row, const QString& contentsPath);
// Adds the new row and deletes `oldId` as one change; NotFound (and nothing added) when `oldId` is gone.
StoreResult<AttachmentId> replaceAttachment(Library& library, AttachmentId oldId, const NewAttachmentRecord& row,
                                            const QString& contentsPath);
// `S_Del_File`: removes the row, whatever its kind.
StoreStatus S_Del_File(Library& library, AttachmentId fileId);
// `s_ReadFile` / `F_OutFile`: writes the row's contents to `out` (nothing for NULL); NotFound when no row.
StoreStatus s_ReadFile(Library& library, AttachmentId fileId, QIODevice& out);

} // namespace store
