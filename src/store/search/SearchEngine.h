#pragma once

#include "platform/base/Progress.h"
#include "store/DocumentList.h"
#include "store/StoreError.h"
#include "store/search/SearchHost.h"

#include <QList>
#include <QSqlDatabase>
#include <memory>
#include <optional>

namespace store {

class ReaderPool;
struct SearchParts;

// The searches of one library, which owns it and hands it the calls of its own that search (Library says
// what each does): titles and keywords, and the bodies through their search texts and the two indexes over
// them; the rebuild of those texts. Between searches it keeps what serves them: the readers that share a
// costly match, and whether every document had its search text when the library was last in the same state.
class SearchEngine
{
public:
    explicit SearchEngine(SearchHost host);
    ~SearchEngine();
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;

    // The program's library opened: what its searches need is made ready, the readers of a large library in
    // the background, so that its first search waits for none of it.
    void programOpened();
    // The library closes: its readers let go of the file, and what was known of it is forgotten.
    void closing();

    // The calls of an open library.
    StoreResult<CodePage> fillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                       base::Progress& progress);
    StoreResult<QList<DocumentId>> findHits(const SearchCriteria& criteria, base::Progress& progress);
    StoreResult<std::optional<FirstHitPage>> firstHitPage(const SearchCriteria& criteria, qint64 pageSize,
                                                          qint64 checkAtMost, std::optional<qint64> msAtMost);
    void setFirstPageMs(qint64 ms) { m_firstPageMs = ms; }
    StoreResult<CodePage> hitPage(const QList<DocumentId>& hits, qint64 page, qint64 pageSize);
    StoreResult<SearchStamp> searchStamp();
    StoreResult<bool> searchReadsEveryBody(const SearchCriteria& criteria);
    StoreResult<bool> searchTextsComplete();
    StoreStatus rebuildSearchTexts(base::Progress& progress, qint64 batchBytes);

private:
    QSqlDatabase database() const;
    // The readers that share a search's costly work; none for a small library, inside a transaction, whose
    // work other connections would not see, or on a file opened read-only.
    ReaderPool* readers();
    // Whether every document has its search text, asked of the file once for each state of it.
    StoreResult<bool> shadowsCompleteNow();
    StoreResult<SearchParts> partsOf(const SearchCriteria& criteria);

    SearchHost m_host;
    std::shared_ptr<ReaderPool> m_readers; // shared with the process's other libraries on the file
    std::optional<SearchStamp> m_shadowsCompleteAt;
    qint64 m_firstPageMs = kFirstPageMs;
};

} // namespace store
