/*
 * The kinds of export failure, and the result type that carries one of them.
 */
#pragma once

#include "platform/base/Result.h"

namespace docexport {

enum class ExportError { InvalidTarget, ProgramMissing, ConversionFailed, ReadFailed, WriteFailed, Cancelled };

template <typename T> using ExportResult = base::Result<T, ExportError>;

} // namespace docexport
