#include "engine/wavetable/TableSet.h"
#include "platform/MappedPages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
/** round (512 * 2^(-k / 4)), at least 2, for every level k: the voices ask for
    it at every note start and every block, where a power costs too much. */
constexpr std::array<int, VeskTable::numMips> harmonicsOfLevel { 512, 431, 362, 304, 256, 215, 181, 152, 128, 108, 91,
                                                                 76,  64,  54,  45,  38,  32,  27,  23,  19,  16,  13,
                                                                 11,  10,  8,   7,   6,   5,   4,   3,   3,   2 };
} // namespace

int VeskTable::mipHarmonics (int level) noexcept
{
    if (level >= 0 && level < numMips)
        return harmonicsOfLevel[(size_t) level];
    const auto h = std::lround (512.0 * std::pow (2.0, -level / 4.0));
    return std::max (2, (int) h);
}

namespace
{
// Whole large pages: a blur or smear level is 4 MB written at once, and the
// frames 8 MB, so each fills its pages in a few faults, while a level never
// built still touches none.
constexpr std::size_t blockBytes = veskplatform::wholeLargePages (VeskTable::totalFloats * sizeof (float));

// Under AddressSanitizer the blocks stay on the heap, whose red zones catch
// a read past either end of a table; a mapped block has none.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool blocksOnHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool blocksOnHeap = true;
#else
constexpr bool blocksOnHeap = false;
#endif
#else
constexpr bool blocksOnHeap = false;
#endif
} // namespace

void VeskTable::BlockDeleter::operator() (float* p) const noexcept
{
    if (mapped)
        veskplatform::unmapPages (p, blockBytes);
    else
        std::free (p);
}

VeskTable::VeskTable()
{
    if (void* mapped = blocksOnHeap ? nullptr : veskplatform::mapPages (blockBytes))
    {
        data = std::unique_ptr<float[], BlockDeleter> (static_cast<float*> (mapped), BlockDeleter { true });
    }
    else
    {
        auto* p = static_cast<float*> (std::calloc (totalFloats, sizeof (float)));
        if (p == nullptr)
            throw std::bad_alloc();
        data = std::unique_ptr<float[], BlockDeleter> (p, BlockDeleter { false });
    }
    for (int f = 0; f < numFrames; ++f)
        frameCrest (f) = 1.0f;
}

VeskTableSet::VeskTableSet (int numTables)
{
    tables.reserve ((size_t) numTables);
    for (int i = 0; i < numTables; ++i)
        tables.emplace_back();
}

void VeskTableSet::resetLayout() noexcept
{
    layout = 0;
    axisParam = -1;
    axisEngine = 0;
    axisValue = axisBase = 0.0f;
    axisStep = 1.0f / 63.0f;
    axis2Param = -1;
    axis2Engine = 0;
    axis2Value = axis2Base = 0.0f;
    axis2Step = 0.125f;
}
