/*
 * Puts the attachment repository in front of the store functions for a single library. Each method
 * calls one store function. On failure it converts the store's error with `failure`; on success it
 * turns the store's records into `AttachmentRow`s, hits or ids. No method keeps state between
 * calls apart from the library reference.
 */
#include "documents/attachments/core/StoreAttachmentRepository.h"

#include "store/Attachments.h"
#include "store/Connection.h"

namespace documents {

namespace {

// NotFound and File map to their own kinds and every other store error becomes Database; the text
// and code pass through unchanged.
base::Failure<AttachmentError> failure(const store::StoreError& error)
{
    const AttachmentError kind = error.kind == store::StoreErrorKind::NotFound ? AttachmentError::NotFound
                                 : error.kind == store::StoreErrorKind::File   ? AttachmentError::File
                                                                               : AttachmentError::Database;
    return {kind, error.text, error.code};
}

// Braced by position, so the order here must follow `AttachmentRow`'s fields; the typed file id is
// unwrapped to a plain number.
AttachmentRow toRow(const store::AttachmentRecord& record)
{
    return {record.file_id.value(), record.code_id,   record.file_name, record.file_size,
            record.file_date,       record.file_path, record.file_type};
}

// The record carries no file id; the plain code id is wrapped back into the store's document id
// type.
store::NewAttachmentRecord toRecord(const NewAttachment& row)
{
    return {store::DocumentId(row.code_id), row.file_name, row.file_size, row.file_date, row.file_path, row.file_type};
}

} // namespace

// Uses the main connection's library; the repository holds only a reference to it.
StoreAttachmentRepository::StoreAttachmentRepository()
    : StoreAttachmentRepository(store::MainConnection::library())
{
}

StoreAttachmentRepository::StoreAttachmentRepository(store::Library& library)
    : m_library(library)
{
}

AttachmentResult<QList<AttachmentRow>> StoreAttachmentRepository::rowsOf(const QString& codeId)
{
    // A store failure is returned as it is; an empty result gives an empty list.
    const auto records = store::S_list_File(m_library, store::DocumentId(codeId));
    if (!records)
        return failure(records.error());
    QList<AttachmentRow> rows;
    rows.reserve(records->size());
    for (const store::AttachmentRecord& record : *records)
        rows << toRow(record);
    return rows;
}

AttachmentResult<AttachmentRow> StoreAttachmentRepository::row(qint64 fileId)
{
    const auto record = store::readAttachmentRecord(m_library, store::AttachmentId(fileId));
    if (!record)
        return failure(record.error());
    return toRow(*record);
}

AttachmentResult<QList<AttachmentHit>> StoreAttachmentRepository::search(const QString& pattern)
{
    const auto found = store::searchAttachments(m_library, pattern);
    if (!found)
        return failure(found.error());
    QList<AttachmentHit> hits;
    hits.reserve(found->size());
    for (const store::AttachmentHit& hit : *found)
        hits << AttachmentHit{toRow(hit.file), hit.Code_Title};
    return hits;
}

AttachmentResult<qint64> StoreAttachmentRepository::add(const NewAttachment& row, const QString& contentsPath)
{
    // The result is the store's id for the new row, unwrapped to a plain number.
    const auto id = store::S_SaveFile(m_library, toRecord(row), contentsPath);
    if (!id)
        return failure(id.error());
    return id->value();
}

AttachmentResult<qint64> StoreAttachmentRepository::replace(qint64 oldId, const NewAttachment& row,
                                                            const QString& contentsPath)
{
    // Returns the id the store reports after the replacement, which callers should use instead of
    // `oldId`.
    const auto id = store::replaceAttachment(m_library, store::AttachmentId(oldId), toRecord(row), contentsPath);
    if (!id)
        return failure(id.error());
    return id->value();
}

AttachmentResult<void> StoreAttachmentRepository::remove(qint64 fileId)
{
    if (auto removed = store::S_Del_File(m_library, store::AttachmentId(fileId)); !removed)
        return failure(removed.error());
    return {};
}

AttachmentResult<void> StoreAttachmentRepository::readContents(qint64 fileId, QIODevice& out)
{
    // The contents are written into `out` as the store reads them.
    if (auto read = store::s_ReadFile(m_library, store::AttachmentId(fileId), out); !read)
        return failure(read.error());
    return {};
}

} // namespace documents
