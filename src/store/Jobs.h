#pragma once

#include "store/Categories.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/JobRunner.h"

#include <memory>

namespace store {

class Clock;

// The store's long jobs, ready for a JobRunner. Values they produce land in the objects handed in, once
// the runner's finished() reports success.

// Fills the search texts that other writers left out; run it after opening when searchTextsComplete() says
// false.
LongJob rebuildSearchTextsJob();
// `CompactDataFile` of the program's file, all of it in the job: the program's connection stays open.
LongJob compactionJob();
LongJob cleanDataJob();
LongJob delClassJob(ClassId id, std::shared_ptr<QList<SmallClassCaption>> changed = {});
LongJob delSmallClassJob(SmallClassId id);
// Library::moveSmallClass; what it moved lands in `moved`.
LongJob moveSmallClassJob(SmallClassId id, ClassId target, std::shared_ptr<MovedSmallClass> moved);
// Every hit of a search (Library::findHits), for the searches that read the bodies.
LongJob findHitsJob(const SearchCriteria& criteria, std::shared_ptr<QList<DocumentId>> hits);
// A search, for the one that reads every body (a body term of one or two characters).
// `AddCodeContent` on the job's own connection, with new ids told by `clock`. Cancel is heard after the writing,
// before the commit: the document is then as it was.
LongJob saveDocumentJob(const SaveRequest& request, const Clock* clock, std::shared_ptr<SaveResult> saved);
LongJob findListJob(const SearchCriteria& criteria, qint64 page, qint64 pageSize, std::shared_ptr<CodePage> found);

} // namespace store
