#pragma once

#include <cstddef>

namespace veskplatform
{
/** The system's large page where it has them; blocks mapped with largePages
    start on one. */
constexpr std::size_t largePageBytes = std::size_t { 2 } << 20;

/** `bytes` rounded up to whole large pages. */
constexpr std::size_t wholeLargePages (std::size_t bytes) noexcept
{
    return (bytes + largePageBytes - 1) & ~(largePageBytes - 1);
}

/** A block of zeroed memory mapped straight from the system instead of taken
    from the heap. A page of it comes into memory only when first written, and
    unmapping hands every page back at once. The heap instead keeps a large
    freed block for the next request of its size and, asked for zeroed memory,
    clears all of it, so pages nothing writes would still be held.

    The block starts on a large-page boundary and asks for large pages (a
    hint: without them it runs on small ones); bytes should be a multiple of
    largePageBytes (wholeLargePages). Returns nullptr where the system offers no
    such mapping or it fails: the caller then takes the memory from the heap.
    Each call is a system call: never on the audio thread. */
void* mapPages (std::size_t bytes) noexcept;

/** Returns a block from mapPages, with the size it was mapped with. */
void unmapPages (void* block, std::size_t bytes) noexcept;
} // namespace veskplatform
