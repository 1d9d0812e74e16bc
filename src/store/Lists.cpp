#include "store/Connection.h"
#include "store/DocumentList.h"
#include "store/Library.h"

// FillCodeList and FillFindList: the document list's pages from the program's library.

namespace store {

StoreResult<CodePage> FillCodeList(const ListScope& scope, qint64 page, qint64 pageSize)
{
    return MainConnection::library().fillCodeList(scope, page, pageSize);
}

StoreResult<CodePage> FillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                   base::Progress& progress)
{
    return MainConnection::library().fillFindList(criteria, page, pageSize, progress);
}

} // namespace store
