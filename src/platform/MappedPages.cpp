/*
 * Maps anonymous memory on Linux, aligned to large pages; other systems get nullptr and an unmap
 * that does nothing.
 */
#include "platform/MappedPages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace veskplatform
{
#if defined(__linux__)
void* mapPages (std::size_t bytes) noexcept
{
    if (bytes == 0)
        return nullptr;
    // Mapped one large page over, then trimmed to a large-page boundary at both ends.
    const std::size_t span = bytes + largePageBytes;
    void* mapped = mmap (nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t> (mapped);
    // Rounds up to the next boundary. If 4 MiB are asked for and the mapping starts at 3 MiB, it
    // ends at 9 MiB; the block becomes 4 to 8 MiB, and 1 MiB is unmapped at each end.
    const auto aligned = (at + largePageBytes - 1) & ~(std::uintptr_t) (largePageBytes - 1);
    if (aligned > at)
        munmap (mapped, aligned - at);
    if (const auto tail = at + span - (aligned + bytes); tail > 0)
        munmap (reinterpret_cast<void*> (aligned + bytes), tail);
    auto* block = reinterpret_cast<void*> (aligned);
#if defined(MADV_HUGEPAGE)
    (void) madvise (block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void unmapPages (void* block, std::size_t bytes) noexcept
{
    if (block != nullptr)
        munmap (block, bytes);
}
#else
void* mapPages (std::size_t) noexcept { return nullptr; }
void unmapPages (void*, std::size_t) noexcept {}
#endif
} // namespace veskplatform
