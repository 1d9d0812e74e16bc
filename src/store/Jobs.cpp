/*
 * Builds the store's LongJob values. Each one wraps a single Library call as the job's `run`,
 * leaves finish and cleanup empty, and keeps yields false. A job that produces a value writes it
 * into the shared object handed in, and only after its call succeeded, so a failed or cancelled
 * job leaves that object as it was. Each closure holds its own copy of the shared_ptr, so the
 * target stays alive on the worker thread even if the caller lets go of it first.
 */
#include "store/Jobs.h"

#include "store/Library.h"

namespace store {

LongJob rebuildSearchTextsJob()
{
    return {[](Library& library, base::Progress& progress) { return library.rebuildSearchTexts(progress); }, {}, {}};
}

LongJob compactionJob()
{
    return {[](Library& library, base::Progress& progress) { return library.compact(progress); }, {}, {}};
}

LongJob cleanDataJob()
{
    return {[](Library& library, base::Progress& progress) { return library.cleanData(progress); }, {}, {}};
}

LongJob delClassJob(ClassId id, std::shared_ptr<QList<SmallClassCaption>> changed)
{
    // A null `changed` is allowed: the job still deletes, and the list is dropped.
    return {[id, changed](Library& library, base::Progress& progress) -> StoreStatus {
                auto deleted = library.delClass(id, progress);
                if (!deleted)
                    return deleted.error();
                if (changed)
                    *changed = deleted.value();
                return {};
            },
            {},
            {}};
}

LongJob delSmallClassJob(SmallClassId id)
{
    return {[id](Library& library, base::Progress& progress) { return library.delSmallClass(id, progress); }, {}, {}};
}

LongJob moveSmallClassJob(SmallClassId id, ClassId target, std::shared_ptr<MovedSmallClass> moved)
{
    return {[id, target, moved](Library& library, base::Progress& progress) -> StoreStatus {
                auto done = library.moveSmallClass(id, target, progress);
                if (!done)
                    return done.error();
                if (moved)
                    *moved = done.value();
                return {};
            },
            {},
            {}};
}

LongJob findHitsJob(const SearchCriteria& criteria, std::shared_ptr<QList<DocumentId>> hits)
{
    // `[=]` copies the criteria into the closure, so the worker does not read the caller's object,
    // which may be gone by then.
    return {[=](Library& library, base::Progress& progress) -> StoreStatus {
                auto found = library.findHits(criteria, progress);
                if (!found)
                    return found.error();
                // Moved rather than copied, since `found` is not read again.
                if (hits)
                    *hits = std::move(found.value());
                return {};
            },
            {},
            {}};
}

LongJob saveDocumentJob(const SaveRequest& request, const Clock* clock, std::shared_ptr<SaveResult> saved)
{
    return {[=](Library& library, base::Progress& progress) -> StoreStatus {
                // The clock is not owned: it must outlive the job's run.
                library.setClock(clock);
                // On every early return below, the transaction's destructor rolls the write back.
                auto transaction = library.transaction();
                if (!transaction)
                    return transaction.error();
                auto written = library.addCodeContent(request);
                if (!written)
                    return written.error();
                if (!progress.step(1, 1))
                    return storeError(StoreErrorKind::Cancelled, QStringLiteral("The save was cancelled"));
                if (auto committed = transaction->commit(); !committed)
                    return committed;
                // `saved` is filled only once the commit has succeeded.
                if (saved)
                    *saved = written.value();
                return {};
            },
            {},
            {}};
}

LongJob findListJob(const SearchCriteria& criteria, qint64 page, qint64 pageSize, std::shared_ptr<CodePage> found)
{
    return {[=](Library& library, base::Progress& progress) -> StoreStatus {
                auto listed = library.fillFindList(criteria, page, pageSize, progress);
                if (!listed)
                    return listed.error();
                if (found)
                    *found = listed.value();
                return {};
            },
            {},
            {}};
}

} // namespace store
