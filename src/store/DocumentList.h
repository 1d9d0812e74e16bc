#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <optional>

namespace store {

// One row of the document list.
struct CodeListRow
{
    QString Code_ID;
    QString Code_Title;
    QString categoryText; // big-class name + " - " + small-class name
    QString Code_Keys;
    qint64 Class_ID = 0;
    qint64 SmallClass_ID = 0;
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

// A search, described by values rather than SQL text.
struct SearchCriteria
{
    QString text; // taken literally: '%', '_' and apostrophes are ordinary characters
    bool inTitle = true;
    bool inKeys = false;
    bool inContent = false;  // the body as the reader sees it
    bool like = true;        // true: contains the text; false: equals it (titles and keywords ignore case)
    qint64 classId = 0;      // 0: any big class
    qint64 smallClassId = 0; // 0: any small class
};

// The figures of a listing of `count` rows: pages rounded up; the page box is enabled from more than half
// a page on. A page size below 1 is refused by the callers below.
void computePages(qint64 count, qint64 pageSize, CodePage* page);

// `FillCodeList`: page `page` (from 1) of a small class (smallClassId > 0), a big class, or all documents,
// ordered by `Code_ID`. InvalidArgument for a page size below 1.
std::optional<CodePage> FillCodeList(qint64 smallClassId, qint64 classId, bool all, qint64 page, qint64 pageSize,
                                     StoreError* error = nullptr);
// `FillFindList`: page `page` of the documents that match, ordered by `Code_ID`.
std::optional<CodePage> FillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                     StoreError* error = nullptr);

} // namespace store
