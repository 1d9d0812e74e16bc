#pragma once

#include "platform/base/Progress.h"
#include "store/Records.h"
#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <optional>

namespace store {

// One row of the document list.
struct CodeListRow
{
    DocumentId Code_ID;
    QString Code_Title;
    QString categoryText; // big-class name + " - " + small-class name
    QString Code_Keys;
    ClassId Class_ID;
    SmallClassId SmallClass_ID;
};

// One page of a listing with the figures of the status line.
struct CodePage
{
    QList<CodeListRow> rows;
    qint64 page = 0;
    qint64 recordNum = 0;                          // `Lbl_RecordNum`: rows of the whole listing
    qint64 pageCount = 0;                          // `Lbl_Page`
    bool pageBoxEnabled = false;                   // `Txt_Page`
    std::optional<qint64> codeTotal;               // `Lbl_CodeTotal`, when all documents were listed
    qint64 nowPage() const { return rows.size(); } // `Lbl_NowPage`
    bool isEmpty() const { return recordNum == 0; }
};

// What a listing shows: every document, a big class, or a small class of a big class.
struct ListScope
{
    enum class Kind { All, BigClass, SmallClass };
    Kind kind = Kind::All;
    ClassId classId;
    SmallClassId smallClassId;

    static ListScope all() { return {}; }
    static ListScope bigClass(ClassId id) { return {Kind::BigClass, id, SmallClassId()}; }
    static ListScope smallClass(ClassId classId, SmallClassId id) { return {Kind::SmallClass, classId, id}; }
};

// The longest search text, in characters.
inline constexpr qsizetype kMaxSearchTermLength = 1000;

// A search, described by values rather than SQL text. Every field and every length of text ignores case
// the same way, for all letters.
struct SearchCriteria
{
    QString text; // taken literally: '%', '_' and apostrophes are ordinary characters; no control characters
    bool inTitle = true;
    bool inKeys = false;
    bool inContent = false;                   // the body as the reader sees it
    bool like = true;                         // true: contains the text; false: equals it
    std::optional<ClassId> classId;           // none: any big class
    std::optional<SmallClassId> smallClassId; // none: any small class
    bool operator==(const SearchCriteria&) const = default;
};

// Page 1 of a search, found before its hits are counted.
struct FirstHitPage
{
    CodePage page;        // its rows; the figures only when `counted`
    bool counted = false; // every hit is on the page: the figures are the whole search's
};

// How many documents of a listing a first page may check in list order before it asks the index for every
// match, and how long it may take in all before it leaves the search to the whole hit list.
inline constexpr qint64 kFirstPageChecks = 16384;
inline constexpr qint64 kFirstPageMs = 80;

// What tells whether a search's hits still hold on one connection: the commits of other connections and this
// connection's own changes. Equal stamps mean that nothing was written in between.
struct SearchStamp
{
    qint64 othersVersion = -1;
    qint64 ownChanges = -1;
    bool operator==(const SearchStamp&) const = default;
};

// Why the store refuses a search text: blank, longer than kMaxSearchTermLength, or holding a line break, tab
// or other control character.
enum class SearchTextFault { None, Blank, TooLong, ControlCharacter };
SearchTextFault searchTextFault(const QString& text);

// The figures of a listing of `count` rows: pages rounded up; the page box is enabled from more than half
// a page on. A page size below 1 is refused by the callers below.
void computePages(qint64 count, qint64 pageSize, CodePage* page);

// `FillCodeList`: page `page` (from 1) of a listing, ordered by `Code_ID`. InvalidArgument for a page size
// below 1.
StoreResult<CodePage> FillCodeList(const ListScope& scope, qint64 page, qint64 pageSize);
// `FillFindList`: page `page` of the documents that match, ordered by `Code_ID`. InvalidArgument for a blank
// text or one holding a line break, tab or other control character, TooLong past kMaxSearchTermLength. An
// exact body search, and a body term of one or two characters while the short-term index is being built,
// read every body and take `progress`; body searches answer IndexBuilding while the search texts are
// incomplete.
StoreResult<CodePage> FillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                   base::Progress& progress = base::NoProgress::instance());

} // namespace store
