#pragma once

#include "store/DocumentList.h"
#include "store/StoreError.h"
#include "store/search/BodyMatch.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

struct sqlite3;

namespace store {

class ReaderPool;
class Statement;

// What a search tests, in parts: its SQL puts them together as one condition on Code_Info; the hit list
// and the first page read the listing in order and look the body term up in its index.
struct SearchParts
{
    QString text;
    QStringList fieldTests; // title and keys, on Code_Info's columns, their values bound in order
    QVariantList fieldValues;
    std::optional<BodyIndexQuery> bodyIndex; // the body term, answered by an index
    QString bodyScan;                        // or a test on Code_Info that reads every body
    QVariant bodyScanValue;
    QStringList filters; // the categories, on Code_Info's columns
    QVariantList filterValues;
    bool readsEveryBody() const { return !bodyScan.isEmpty(); }
    // A body term alone, in any category.
    bool bodyOnly() const { return bodyIndex && fieldTests.isEmpty() && filters.isEmpty(); }
};

// The parts of a search; the refusals of FillFindList. `shadowsComplete`, where the caller knows it, saves
// asking whether every document has its search text.
StoreResult<SearchParts> searchParts(QSqlDatabase db, const SearchCriteria& criteria,
                                     std::optional<bool> shadowsComplete = std::nullopt);

// Asks the index how rare the body term's tokens are and chooses those it is asked for by (planPieces), with
// the readers of `helpers` where given: for the searches that match the index piece by piece. Nothing for a
// term of the short-term index. Cancelled when `carryOn`, asked now and then, says so.
StoreStatus choosePieces(
    sqlite3* db, SearchParts* parts, ReaderPool* helpers = nullptr,
    const std::function<bool()>& carryOn = [] { return true; });

// The listing of a search in list order: each document's id, its shadow's id, and whether its title or
// keys hold the term. `after` reads on past a document id; `limited` takes a count.
QString listingSql(const SearchParts& parts, bool after, bool limited);
// Binds the listing's values; the next parameter's number.
int bindListing(Statement& listing, const SearchParts& parts);

// A document of the listing: a hit when its title or keys hold the term or its shadow is matched.
struct ListedDocument
{
    QString codeId;
    qint64 textId = 0; // 0: no shadow, or no body test
    bool fieldHit = false;
};

ListedDocument listedDocument(const Statement& listing);

} // namespace store
