#pragma once

namespace veskvoice
{
/** Asks for the cache lines from `from` up to `to` ahead of their use, for
    writing when `forWrite`. A hint only: nothing is read or changed, and a
    wrong guess costs only the load. A voice is large and the pool's voices
    lie far apart, so a pass over many of them waits on memory at each one
    unless the next ones' lines are on their way. */
template <bool forWrite = false>
inline void prefetchLines (const void* from, const void* to) noexcept
{
    for (auto* p = static_cast<const char*> (from); p < static_cast<const char*> (to); p += 64)
        __builtin_prefetch (p, forWrite ? 1 : 0);
}
} // namespace veskvoice
