/*
 * Declares the repository that sends attachment calls to the store functions of one
 * `store::Library`. By default that is the main connection's library, and another can be passed
 * in. Only a reference to the library is held, so the library must outlive the repository.
 */
#pragma once

#include "documents/attachments/core/AttachmentRepository.h"

namespace store {
class Library;
}

namespace documents {

// The attachment table of a library: the program's current database unless another is given.
class StoreAttachmentRepository final : public AttachmentRepository
{
public:
    StoreAttachmentRepository();
    explicit StoreAttachmentRepository(store::Library& library);

    AttachmentResult<QList<AttachmentRow>> rowsOf(const QString& codeId) override;
    AttachmentResult<AttachmentRow> row(qint64 fileId) override;
    AttachmentResult<QList<AttachmentHit>> search(const QString& pattern) override;
    AttachmentResult<qint64> add(const NewAttachment& row, const QString& contentsPath) override;
    AttachmentResult<qint64> replace(qint64 oldId, const NewAttachment& row, const QString& contentsPath) override;
    AttachmentResult<void> remove(qint64 fileId) override;
    AttachmentResult<void> readContents(qint64 fileId, QIODevice& out) override;

private:
    // Not owned; every call goes to this library.
    store::Library& m_library;
};

} // namespace documents
