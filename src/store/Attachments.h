#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace store {

// A `tab_file` row without its contents; `file_type` is empty where the column is NULL.
struct AttachmentRecord
{
    qint64 file_id = 0;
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

// The columns of a new row; file_id comes from the database.
struct NewAttachmentRecord
{
    QString code_id;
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

// `S_list_File`: the rows of document `codeId` ("" lists the rows waiting for a first save), by file_id.
bool S_list_File(const QString& codeId, QList<AttachmentRecord>* rows, StoreError* error);
// One row; NotFound when there is none.
bool readAttachmentRecord(qint64 fileId, AttachmentRecord* row, StoreError* error);
// The attachment search: rows of saved documents whose file_name is LIKE `pattern` (bound; its % and _ are
// wildcards, letter case of A-Z ignored), by file name.
bool searchAttachments(const QString& pattern, QList<AttachmentHit>* hits, StoreError* error);

// `S_SaveFile`: adds a row whose contents are those of the file at `contentsPath` (none for "": a link), in
// one transaction. A file that cannot be read adds nothing.
bool S_SaveFile(const NewAttachmentRecord& row, const QString& contentsPath, qint64* fileId, StoreError* error);
// Adds the new row and deletes `oldId` in one transaction; NotFound (and nothing added) when `oldId` is gone.
bool replaceAttachment(qint64 oldId, const NewAttachmentRecord& row, const QString& contentsPath, qint64* fileId,
                       StoreError* error);
// `S_Del_File`: removes the row, whatever its kind.
bool S_Del_File(qint64 fileId, StoreError* error);
// `s_ReadFile` / `F_OutFile`: writes the row's contents to `out` (nothing for NULL); NotFound when no row.
bool s_ReadFile(qint64 fileId, QIODevice& out, StoreError* error);

} // namespace store
