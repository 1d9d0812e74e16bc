#pragma once

#include "documents/editor/core/DocumentRepository.h"

namespace documents {

// The open document's store: the program's database through the store's document operations.
class StoreDocumentRepository final : public DocumentRepository
{
public:
    RepositoryResult<StoredDocument> load(const QString& codeId) override;
    RepositoryResult<SavedDocument> save(const DocumentSave& save) override;
    RepositoryResult<DeletedDocument> remove(const QString& codeId) override;
    RepositoryResult<QList<ClassEntry>> classes() override;
    RepositoryResult<QList<ClassEntry>> smallClasses(qint64 classId) override;
    RepositoryResult<std::optional<qint64>> bigClassOf(qint64 smallClassId) override;
};

} // namespace documents
