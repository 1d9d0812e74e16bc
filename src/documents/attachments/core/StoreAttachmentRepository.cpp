#include "documents/attachments/core/StoreAttachmentRepository.h"

#include "store/Attachments.h"

namespace documents {

namespace {

AttachmentError kindOf(const store::StoreError& error)
{
    switch (error.kind) {
    case store::StoreErrorKind::NotFound: return AttachmentError::NotFound;
    case store::StoreErrorKind::File: return AttachmentError::File;
    default: return AttachmentError::Database;
    }
}

base::Failure<AttachmentError> failure(const store::StoreError& error)
{
    return {kindOf(error), error.text, error.sqliteCode};
}

AttachmentRow toRow(const store::AttachmentRecord& record)
{
    return {record.file_id,   record.code_id,   record.file_name, record.file_size,
            record.file_date, record.file_path, record.file_type};
}

store::NewAttachmentRecord toRecord(const NewAttachment& row)
{
    return {row.code_id, row.file_name, row.file_size, row.file_date, row.file_path, row.file_type};
}

} // namespace

AttachmentResult<QList<AttachmentRow>> StoreAttachmentRepository::rowsOf(const QString& codeId)
{
    QList<store::AttachmentRecord> records;
    store::StoreError error;
    if (!store::S_list_File(codeId, &records, &error))
        return failure(error);
    QList<AttachmentRow> rows;
    rows.reserve(records.size());
    for (const store::AttachmentRecord& record : records)
        rows << toRow(record);
    return rows;
}

AttachmentResult<AttachmentRow> StoreAttachmentRepository::row(qint64 fileId)
{
    store::AttachmentRecord record;
    store::StoreError error;
    if (!store::readAttachmentRecord(fileId, &record, &error))
        return failure(error);
    return toRow(record);
}

AttachmentResult<QList<AttachmentHit>> StoreAttachmentRepository::search(const QString& pattern)
{
    QList<store::AttachmentHit> found;
    store::StoreError error;
    if (!store::searchAttachments(pattern, &found, &error))
        return failure(error);
    QList<AttachmentHit> hits;
    hits.reserve(found.size());
    for (const store::AttachmentHit& hit : found)
        hits << AttachmentHit{toRow(hit.file), hit.Code_Title};
    return hits;
}

AttachmentResult<qint64> StoreAttachmentRepository::add(const NewAttachment& row, const QString& contentsPath)
{
    qint64 id = 0;
    store::StoreError error;
    if (!store::S_SaveFile(toRecord(row), contentsPath, &id, &error))
        return failure(error);
    return id;
}

AttachmentResult<qint64> StoreAttachmentRepository::replace(qint64 oldId, const NewAttachment& row,
                                                            const QString& contentsPath)
{
    qint64 id = 0;
    store::StoreError error;
    if (!store::replaceAttachment(oldId, toRecord(row), contentsPath, &id, &error))
        return failure(error);
    return id;
}

AttachmentResult<void> StoreAttachmentRepository::remove(qint64 fileId)
{
    store::StoreError error;
    if (!store::S_Del_File(fileId, &error))
        return failure(error);
    return {};
}

AttachmentResult<void> StoreAttachmentRepository::readContents(qint64 fileId, QIODevice& out)
{
    store::StoreError error;
    if (!store::s_ReadFile(fileId, out, &error))
        return failure(error);
    return {};
}

} // namespace documents
