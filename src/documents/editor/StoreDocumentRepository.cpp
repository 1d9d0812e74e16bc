#include "documents/editor/StoreDocumentRepository.h"

#include "store/Documents.h"
#include "store/Lookups.h"
#include "store/NodeKey.h"

namespace documents {

namespace {

template <typename T> RepositoryResult<T> failure(const store::StoreError& error)
{
    const RepositoryError kind =
        error.kind == store::StoreErrorKind::NotFound ? RepositoryError::NotFound : RepositoryError::Failed;
    return RepositoryResult<T>::fail(kind, error.text, error.sqliteCode);
}

NodeCaption nodeCaption(const store::SmallClassCaption& caption)
{
    return {store::smallClassNodeKey(caption.SmallClass_ID), caption.caption};
}

} // namespace

RepositoryResult<StoredDocument> StoreDocumentRepository::load(const QString& codeId)
{
    store::StoreError error;
    const std::optional<store::LoadedCode> loaded = store::LoadCodeInfo(codeId, &error);
    if (!loaded)
        return failure<StoredDocument>(error);
    StoredDocument document;
    document.codeId = loaded->Code_ID;
    document.title = loaded->Code_Title;
    document.body = loaded->Code_Content;
    document.keys = loaded->Code_Keys;
    document.className = loaded->Class_Name;
    document.smallClassName = loaded->SmallClass_Name;
    return document;
}

RepositoryResult<SavedDocument> StoreDocumentRepository::save(const DocumentSave& save)
{
    store::SaveRequest request;
    request.className = save.className;
    request.smallClassName = save.smallClassName;
    request.title = save.title;
    request.bodyChanged = save.body.has_value();
    request.body = save.body.value_or(QString());
    request.keys = save.keys;
    request.codeId = save.codeId;
    store::StoreError error;
    const std::optional<store::SaveResult> result = store::AddCodeContent(request, &error);
    if (!result) {
        // A class gone since the document was opened is a failure of the save, not a missing document.
        if (error.kind == store::StoreErrorKind::NotFound)
            return RepositoryResult<SavedDocument>::fail(RepositoryError::Failed, error.text, error.sqliteCode);
        return failure<SavedDocument>(error);
    }
    SavedDocument saved;
    saved.codeId = result->codeId;
    saved.inserted = result->inserted;
    for (const store::SmallClassCaption& caption : result->captions)
        saved.captions.append(nodeCaption(caption));
    return saved;
}

RepositoryResult<DeletedDocument> StoreDocumentRepository::remove(const QString& codeId)
{
    store::StoreError error;
    store::SmallClassCaption caption;
    if (!store::DelCode(codeId, &caption, &error))
        return failure<DeletedDocument>(error);
    DeletedDocument deleted;
    if (caption.SmallClass_ID != 0)
        deleted.captions.append(nodeCaption(caption));
    return deleted;
}

RepositoryResult<QStringList> StoreDocumentRepository::classNames()
{
    store::StoreError error;
    store::ClassNameLists lists;
    if (!store::BuildClassNameLists(&lists, &error))
        return failure<QStringList>(error);
    return lists.classNames;
}

RepositoryResult<QStringList> StoreDocumentRepository::smallClassNames(const QString& className)
{
    store::StoreError error;
    const QStringList names = store::FillSmallClassCombo(className, &error);
    if (error.isError())
        return failure<QStringList>(error);
    return names;
}

} // namespace documents
