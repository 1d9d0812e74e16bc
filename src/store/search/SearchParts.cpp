/*
 * Turns a search's criteria into SQL fragments with their bound values, and then into the listing
 * query that the hit list and first page step through. searchParts checks the term, folds its
 * case, adds a test for each chosen text field and picks how the body term is answered: the
 * trigram index for three or more characters, the short-term index for fewer once it is built,
 * otherwise a scan of every body. choosePieces then plans a trigram query piece by piece,
 * listingSql assembles the SELECT, bindListing binds the values in the order their fragments were
 * added, and listedDocument reads one row back. fieldTests and fieldValues, and filters and
 * filterValues, must stay in step for the binding to line up.
 */
#include "store/search/SearchParts.h"

#include "store/search/PiecePlan.h"
#include "store/search/SearchTexts.h"
#include "store/sqlfunctions/CaseFold.h"
#include "store/sqlite/Statement.h"

namespace store {

namespace {

StoreStatus checkTerm(const QString& text)
{
    // ControlCharacter falls out of the switch to the last return, which also answers any value
    // not listed here.
    switch (searchTextFault(text)) {
    case SearchTextFault::None: return {};
    case SearchTextFault::Blank: return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("No search text"));
    case SearchTextFault::TooLong:
        return storeError(StoreErrorKind::TooLong,
                          QStringLiteral("A search text may hold at most %1 characters").arg(kMaxSearchTermLength));
    case SearchTextFault::ControlCharacter: break;
    }
    return storeError(StoreErrorKind::InvalidArgument,
                      QStringLiteral("A search text may not hold line breaks, tabs or other control characters"));
}

StoreError indexBuilding()
{
    return storeError(
        StoreErrorKind::IndexBuilding,
        QStringLiteral("Some documents lack their search texts; body searches work once they are rebuilt"));
}

} // namespace

SearchTextFault searchTextFault(const QString& text)
{
    // Blank is checked first, so a term of spaces alone is refused as blank even when it is also
    // too long.
    if (text.trimmed().isEmpty())
        return SearchTextFault::Blank;
    // The length is counted in code points: a character outside the Basic Multilingual Plane
    // counts once, not as two UTF-16 units.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() > kMaxSearchTermLength)
        return SearchTextFault::TooLong;
    for (const char32_t c : characters) {
        if (isControl(c))
            return SearchTextFault::ControlCharacter;
    }
    return SearchTextFault::None;
}

StoreResult<SearchParts> searchParts(QSqlDatabase db, const SearchCriteria& criteria,
                                     std::optional<bool> shadowsComplete)
{
    if (auto valid = checkTerm(criteria.text); !valid)
        return valid.error();
    // Folded as the texts are, for the index of the bodies too, whose search texts hold no no-break space.
    const QString text = foldCase(criteria.text);
    SearchParts parts;
    parts.text = text;
    // No field chosen means the title alone: criteria with all three flags false test Code_Title.
    const bool inTitle = criteria.inTitle || (!criteria.inKeys && !criteria.inContent);
    // Every field and every term length folds case alike (CaseFold.h).
    auto addTextColumn = [&](const char* column) {
        // Each test appends its value at the same moment, which keeps fieldTests and fieldValues
        // in step for bindListing.
        if (criteria.like) {
            parts.fieldTests.append(QStringLiteral("ravelo_contains(%1, ?)").arg(QLatin1String(column)));
            parts.fieldValues.append(text);
        } else {
            parts.fieldTests.append(QStringLiteral("ravelo_fold(%1) = ?").arg(QLatin1String(column)));
            parts.fieldValues.append(foldCase(text));
        }
    };
    if (inTitle)
        addTextColumn("Code_Title");
    if (criteria.inKeys)
        addTextColumn("Code_Keys");
    if (criteria.inContent) {
        // An answer the caller already knows is used as given; otherwise the file is counted.
        auto complete = shadowsComplete ? StoreResult<bool>(*shadowsComplete) : store::shadowsComplete(db);
        if (!complete)
            return complete.error();
        // A body search is refused outright while texts are missing, rather than giving some of
        // its hits.
        if (!complete.value())
            return indexBuilding();
        if (!criteria.like) {
            // Paragraph ends leave line breaks around the text; they are trimmed on both sides alike.
            parts.bodyScan = QStringLiteral("Code_ID IN (SELECT Code_ID FROM Code_Text WHERE "
                                            "ravelo_fold(trim(Plain_Text, char(32, 9, 10, 11, 12, 13))) = ?)");
            parts.bodyScanValue = foldCase(text.trimmed());
        } else if (const QList<uint> characters = text.toUcs4(); characters.size() >= 3) {
            // The trigram index answers a quoted phrase as a substring search: a token for every three
            // characters in a row.
            BodyIndexQuery& query = parts.bodyIndex.emplace();
            query.table = QStringLiteral("Code_Text_Fts");
            query.phrase = ftsPhrase(text);
            // Code points less two: a 6-character term such as "search" gives 4 trigram tokens.
            query.tokens = int(characters.size()) - 2;
        } else {
            auto built = shortIndexComplete(db);
            if (!built)
                return built.error();
            if (built.value()) {
                // One or two characters are one token of the short-term index.
                BodyIndexQuery& query = parts.bodyIndex.emplace();
                query.table = QStringLiteral("Code_Text_Short");
                query.phrase = ftsPhrase(text);
            } else {
                // Until its build job is done, the bodies are read one by one; the answer is the same.
                parts.bodyScan = QStringLiteral("Code_ID IN (SELECT Code_ID FROM Code_Text WHERE "
                                                "ravelo_contains(Plain_Text, ?))");
                parts.bodyScanValue = text;
            }
        }
    }
    // Each category filter is appended together with its value, in the same order.
    if (criteria.classId) {
        parts.filters.append(QStringLiteral("Class_ID = ?"));
        parts.filterValues.append(criteria.classId->value());
    }
    if (criteria.smallClassId) {
        parts.filters.append(QStringLiteral("SmallClass_ID = ?"));
        parts.filterValues.append(criteria.smallClassId->value());
    }
    return parts;
}

StoreStatus choosePieces(sqlite3* db, SearchParts* parts, ReaderPool* helpers, const std::function<bool()>& carryOn)
{
    // Only trigram queries are planned; a short-term query, a scan or no body term returns with
    // nothing done.
    if (!parts->bodyIndex || parts->bodyIndex->table != QLatin1String("Code_Text_Fts"))
        return {};
    auto range = shadowIdRange(db);
    if (!range)
        return range.error();
    // With no range of shadow ids there is nothing to plan over, and the query stays as
    // searchParts made it.
    if (!range.value())
        return {};
    return planPieces(db, parts->text.toUcs4(), range.value()->first, range.value()->second, helpers, carryOn,
                      &*parts->bodyIndex);
}

QString listingSql(const SearchParts& parts, bool after, bool limited)
{
    QString sql;
    QStringList where;
    QString order;
    // A body term alone reads Code_Text directly; its third column is 0 because there is no field
    // test to count as a hit.
    if (parts.bodyOnly()) {
        // A body term alone, in any category: the shadows' Code_ID index lists the documents in order, and
        // every shadow has its document.
        sql = QStringLiteral("SELECT Code_ID, Text_ID, 0 FROM Code_Text");
        if (after)
            where << QStringLiteral("Code_ID > ?");
        order = QStringLiteral(" ORDER BY Code_ID");
    } else {
        // Otherwise the columns are the document id, the shadow id (NULL when no index query joins
        // it) and the field tests joined by OR, e.g. "(ravelo_contains(Code_Title, ?) OR
        // ravelo_contains(Code_Keys, ?))".
        sql = QStringLiteral("SELECT Code_Info.Code_ID, %1, %2 FROM Code_Info")
                  .arg(parts.bodyIndex ? QStringLiteral("t.Text_ID") : QStringLiteral("NULL"),
                       parts.fieldTests.isEmpty()
                           ? QStringLiteral("0")
                           : QLatin1Char('(') + parts.fieldTests.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
        // The LEFT JOIN keeps documents without a shadow; their NULL Text_ID reads as 0 in
        // listedDocument.
        if (parts.bodyIndex)
            sql += QStringLiteral(" LEFT JOIN Code_Text t ON t.Code_ID = Code_Info.Code_ID");
        where = parts.filters;
        if (after)
            where << QStringLiteral("Code_Info.Code_ID > ?");
        order = QStringLiteral(" ORDER BY Code_Info.Code_ID");
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += order;
    // LIMIT comes last, so its value is bound after the field and filter values and any after id.
    if (limited)
        sql += QStringLiteral(" LIMIT ?");
    return sql;
}

int bindListing(Statement& listing, const SearchParts& parts)
{
    // Field values come first because their tests sit in the select list, before WHERE: two field
    // values and one filter take parameters 1, 2 and 3, and 4 is returned for the after id or the
    // limit.
    listing.bind(1, parts.fieldValues);
    listing.bind(1 + int(parts.fieldValues.size()), parts.filterValues);
    return 1 + int(parts.fieldValues.size() + parts.filterValues.size());
}

ListedDocument listedDocument(const Statement& listing)
{
    // A NULL shadow id becomes 0, and any nonzero third column marks a title or keys hit.
    return {listing.text(0), listing.isNull(1) ? 0 : listing.integer(1), listing.integer(2) != 0};
}

} // namespace store
