#pragma once

#include "platform/base/Result.h"
#include "store/StoreError.h"

namespace exchange {

enum class ExchangeErrorKind {
    Failed,          // a step of the store or the file system failed; the text says which
    Cancelled,       // the user stopped the job; nothing was changed
    SourceIsCurrent, // the source is the open database itself
    ForeignSchema,   // the source keeps its documents in the foreign `article` layout
    SourceInvalid,   // the source fails the database test
    NothingTicked,   // the export was given no category
    NoSmallClass,    // the export was given big classes only
    NoFreeName,      // no free name for the export file
};

using ExchangeError = base::Failure<ExchangeErrorKind>;
template <typename T> using ExchangeResult = base::Result<T, ExchangeErrorKind>;
using ExchangeStatus = base::Result<void, ExchangeErrorKind>;

inline ExchangeError exchangeError(ExchangeErrorKind kind, QString text, int code = 0)
{
    return ExchangeError{kind, std::move(text), code};
}

// A store failure as the engines report it; a cancelled store job stays a cancellation.
inline ExchangeError fromStore(const store::StoreError& error)
{
    const auto kind =
        error.kind == store::StoreErrorKind::Cancelled ? ExchangeErrorKind::Cancelled : ExchangeErrorKind::Failed;
    return ExchangeError{kind, error.text, error.code};
}

// The other way, for an engine run as the store's long job: a cancellation stays one.
template <typename T> store::StoreStatus toStoreStatus(const ExchangeResult<T>& result)
{
    if (result)
        return {};
    const auto kind = result.kind() == ExchangeErrorKind::Cancelled ? store::StoreErrorKind::Cancelled
                                                                    : store::StoreErrorKind::InvalidArgument;
    return store::storeError(kind, result.errorText(), result.error().code);
}

} // namespace exchange
