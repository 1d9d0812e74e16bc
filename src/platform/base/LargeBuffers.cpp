/*
 * Rounds the buffer inward to two-megabyte boundaries and advises huge pages for that span only.
 * Builds without MADV_HUGEPAGE do nothing.
 */
#include "platform/base/LargeBuffers.h"

#include <cstdint>
#include <sys/mman.h>

namespace base {

void preferLargePages(void* data, qsizetype bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Example: a 5 MB buffer at 0x100000 gives first 0x200000 and end 0x600000, which is two whole
    // large pages.
    const std::uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(bytes)) & ~(LargePage - 1);
    if (data && bytes > 0 && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace base
