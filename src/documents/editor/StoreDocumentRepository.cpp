#include "documents/editor/StoreDocumentRepository.h"

#include "app/core/LanguageStrings.h"
#include "jobs/LongJobs.h"
#include "store/Connection.h"
#include "store/CopyRows.h"
#include "store/Documents.h"
#include "store/Jobs.h"
#include "store/Library.h"
#include "store/Lookups.h"
#include "store/NodeKey.h"

#include <QApplication>
#include <QHash>

#include <memory>

namespace documents {

namespace {

// A body this large keeps the store busy for a noticeable while (its search text is made and indexed with it).
constexpr qsizetype BodyWrittenAside = 2 * 1000 * 1000;

template <typename T> RepositoryResult<T> failure(const store::StoreError& error)
{
    RepositoryError kind = RepositoryError::Failed;
    if (error.kind == store::StoreErrorKind::NotFound)
        kind = RepositoryError::NotFound;
    else if (error.kind == store::StoreErrorKind::Cancelled)
        kind = RepositoryError::Cancelled;
    else if (error.kind == store::StoreErrorKind::Replaced)
        kind = RepositoryError::Replaced;
    else if (error.kind == store::StoreErrorKind::FileTooLarge)
        kind = RepositoryError::FileTooLarge;
    return RepositoryResult<T>::fail(kind, error.text, error.code);
}

// A large body is written on a connection of its own while the window goes on under a progress box, up at once:
// what the save took from the window must not change before it ends.
store::StoreResult<store::SaveResult> written(const store::SaveRequest& request)
{
    store::Library& library = store::MainConnection::library();
    // A replaced library is refused, and said, on the program's own connection as every write is.
    if (request.body.size() < BodyWrittenAside || library.fileReplaced())
        return store::AddCodeContent(request);
    auto saved = std::make_shared<store::SaveResult>();
    if (auto ran = jobs::runLongJob(QApplication::activeWindow(), library.path(),
                                    store::saveDocumentJob(request, &library.clock(), saved),
                                    app::LS(Str::Msg_Processing), jobs::JobBox::AtOnce);
        !ran) {
        // Found replaced on the job's own connection: said as the program's own connection says it.
        if (library.fileReplaced())
            if (auto named = library.checkStillNamed(); !named)
                return named.error();
        return ran.error();
    }
    return *saved;
}

NodeCaption nodeCaption(const store::SmallClassCaption& caption)
{
    return {store::smallClassNodeKey(caption.SmallClass_ID), caption.caption};
}

// The combos show names; the store files by id. A name that no longer resolves fails the save.
struct Category
{
    store::ClassId classId;
    store::SmallClassId smallClassId;
};

RepositoryResult<Category> resolveCategory(const QString& className, const QString& smallClassName)
{
    using R = RepositoryResult<Category>;
    const auto classId = store::LookupClass(className);
    if (!classId)
        return R::fail(RepositoryError::Failed, classId.errorText(), classId.error().code);
    if (!classId.value())
        return R::fail(RepositoryError::Failed, QStringLiteral("No big class named %1").arg(className));
    const auto smallClassId = store::LookupSmallClass(smallClassName, *classId.value());
    if (!smallClassId)
        return R::fail(RepositoryError::Failed, smallClassId.errorText(), smallClassId.error().code);
    if (!smallClassId.value())
        return R::fail(RepositoryError::Failed, QStringLiteral("No small class named %1").arg(smallClassName));
    return Category{*classId.value(), *smallClassId.value()};
}

} // namespace

RepositoryResult<StoredDocument> StoreDocumentRepository::load(const QString& codeId)
{
    const auto loaded = store::LoadCodeInfo(store::DocumentId(codeId));
    if (!loaded)
        return failure<StoredDocument>(loaded.error());
    StoredDocument document;
    document.codeId = loaded->Code_ID.text();
    document.title = loaded->Code_Title;
    document.body = loaded->Code_Content;
    document.keys = loaded->Code_Keys;
    document.className = loaded->Class_Name;
    document.smallClassName = loaded->SmallClass_Name;
    return document;
}

RepositoryResult<SavedDocument> StoreDocumentRepository::save(const DocumentSave& save)
{
    const auto category = resolveCategory(save.className, save.smallClassName);
    if (!category)
        return category.error();
    store::SaveRequest request;
    request.classId = category->classId;
    request.smallClassId = category->smallClassId;
    request.title = save.title;
    request.bodyChanged = save.body.has_value();
    request.body = save.body.value_or(QByteArray());
    request.keys = save.keys;
    if (save.codeId != QLatin1String("0"))
        request.codeId = store::DocumentId(save.codeId);
    const auto result = written(request);
    if (!result) {
        // A class gone since the document was opened is a failure of the save, not a missing document.
        if (result.error().kind == store::StoreErrorKind::Cancelled ||
            result.error().kind == store::StoreErrorKind::Replaced ||
            result.error().kind == store::StoreErrorKind::FileTooLarge)
            return failure<SavedDocument>(result.error());
        return RepositoryResult<SavedDocument>::fail(RepositoryError::Failed, result.errorText(), result.error().code);
    }
    SavedDocument saved;
    saved.codeId = result->codeId.text();
    saved.inserted = result->inserted;
    for (const store::SmallClassCaption& caption : result->captions)
        saved.captions.append(nodeCaption(caption));
    return saved;
}

RepositoryResult<DeletedDocument> StoreDocumentRepository::remove(const QString& codeId)
{
    const auto removed = store::DelCode(store::DocumentId(codeId));
    if (!removed)
        return failure<DeletedDocument>(removed.error());
    DeletedDocument deleted;
    if (removed.value())
        deleted.captions.append(nodeCaption(*removed.value()));
    return deleted;
}

RepositoryResult<QList<ClassEntry>> StoreDocumentRepository::classes()
{
    const auto lists = store::BuildClassNameLists();
    if (!lists)
        return failure<QList<ClassEntry>>(lists.error());
    // Big-class names are unique: each name finds its id.
    QHash<QString, qint64> ids;
    for (auto it = lists->classes.cbegin(); it != lists->classes.cend(); ++it)
        ids.insert(it.value(), it.key().value());
    QList<ClassEntry> entries;
    for (const QString& name : lists->classNames)
        entries.append({ids.value(name), name});
    return entries;
}

RepositoryResult<QList<ClassEntry>> StoreDocumentRepository::smallClasses(qint64 classId)
{
    const auto smallClasses = store::FillSmallClassCombo(store::ClassId(classId));
    if (!smallClasses)
        return failure<QList<ClassEntry>>(smallClasses.error());
    QList<ClassEntry> entries;
    for (const store::SmallClassInfo& smallClass : smallClasses.value())
        entries.append({smallClass.SmallClass_ID.value(), smallClass.SmallClass_Name});
    return entries;
}

RepositoryResult<std::optional<qint64>> StoreDocumentRepository::bigClassOf(qint64 smallClassId)
{
    const auto rows = store::readSmallClassRows(store::MainConnection::library());
    if (!rows)
        return failure<std::optional<qint64>>(rows.error());
    for (const store::SmallClassInfo& row : rows.value()) {
        if (row.SmallClass_ID.value() == smallClassId)
            return std::optional<qint64>(row.Class_ID.value());
    }
    return std::optional<qint64>();
}

} // namespace documents
