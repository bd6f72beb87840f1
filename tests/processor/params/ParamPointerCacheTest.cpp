/*
 * Treats the pointer cache as one flat run of pointers to check the whole of it at once, then
 * checks some named fields against the parameter state. A fresh cache holds nulls, so
 * cacheParamPointers must run before a field is read through. From then on a changed parameter
 * shows through the same pointer, with no second caching.
 */
#include "processor/params/LayoutFixture.h"
#include "processor/params/ParamPointerCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using veskparams::ParamPointerCache;
using veskparams::ValuePtr;

namespace
{
// The block is nothing but pointers: 137 single ones and 34 for each of 12 slots.
constexpr size_t numPointers = sizeof (ParamPointerCache) / sizeof (ValuePtr);
// 137 + 12 * 34 = 545. A pointer added to the cache changes these sizes and stops the build until
// the counts are raised.
static_assert (sizeof (ParamPointerCache) == 545 * sizeof (ValuePtr));
static_assert (sizeof (veskparams::ParamPtrs) == 117 * sizeof (ValuePtr));
static_assert (sizeof (veskparams::SlotParamPtrs) == 34 * sizeof (ValuePtr));

// Copies the bytes, which works only while the cache holds pointers alone.
std::array<ValuePtr, numPointers> pointersOf (const ParamPointerCache& cache)
{
    std::array<ValuePtr, numPointers> all {};
    std::memcpy (all.data(), &cache, sizeof (cache));
    return all;
}
} // namespace

TEST (ParamPointerCache, EveryPointerResolvesToItsParameter)
{
    vesktest::LayoutProcessor processor;
    ParamPointerCache cache;

    for (auto p : pointersOf (cache))
        EXPECT_EQ (p, nullptr);

    cache.cacheParamPointers (processor.state);

    const auto all = pointersOf (cache);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_NE (all[i], nullptr) << "pointer " << i;
    // A set drops duplicates, so equal sizes prove that no two fields point to the same value.
    EXPECT_EQ (std::set<ValuePtr> (all.begin(), all.end()).size(), all.size());

    const auto raw = [&] (const char* id) -> ValuePtr { return processor.state.getRawParameterValue (id); };
    EXPECT_EQ (cache.paramPtrs.aattack, raw ("aattack"));
    EXPECT_EQ (cache.paramPtrs.uniwidth, raw ("uniwidth"));
    EXPECT_EQ (cache.paramPtrs.f2_keytrack_anchor, raw ("f2_keytrack_anchor"));
    // Slots count from 0 and ids from 1: slotPtrs[11] belongs to lfo12.
    EXPECT_EQ (cache.slotPtrs[0].atk, raw ("lfo1_atk"));
    EXPECT_EQ (cache.slotPtrs[0].rate, raw ("lfo1_rate"));
    EXPECT_EQ (cache.slotPtrs[11].width, raw ("lfo12_width"));
    EXPECT_EQ (cache.slotPtrs[4].timex, raw ("lfo5_timex"));
    EXPECT_EQ (cache.slotPtrs[9].p2x10, raw ("lfo10_p2x10"));
    // The first and last pointers also tie down where the members lie in memory.
    EXPECT_EQ (all.front(), raw ("aattack"));
    EXPECT_EQ (all.back(), raw ("lfo12_width"));
    EXPECT_EQ (cache.filtReso[0].material, raw ("filtreso_material"));
    EXPECT_EQ (cache.filtReso[1].mix, raw ("f2_filtreso_mix"));
    EXPECT_EQ (cache.filtResoAutoGain[1], raw ("f2_filtreso_autogain"));
    EXPECT_EQ (cache.filtResoGain[0], raw ("filtreso_gain"));
    EXPECT_NE (cache.filtReso[0].inharm, cache.filtReso[1].inharm);
}

TEST (ParamPointerCache, HostChangesAreSeenThroughThePointer)
{
    vesktest::LayoutProcessor processor;
    ParamPointerCache cache;
    cache.cacheParamPointers (processor.state);

    processor.set ("cutoff", 0.25f);
    processor.set ("lfo7_depth", 0.75f);
    EXPECT_FLOAT_EQ (cache.paramPtrs.cutoff->load(), 0.25f);
    EXPECT_FLOAT_EQ (cache.slotPtrs[6].depth->load(), 0.75f);
}
