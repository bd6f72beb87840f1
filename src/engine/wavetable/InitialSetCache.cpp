#include "engine/wavetable/InitialSetCache.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace vesktable
{
namespace
{
struct KeptInitialSet
{
    std::mutex lock;
    VeskTableParams params;
    std::unique_ptr<VeskTableSet> set;
};

KeptInitialSet& keptInitialSet()
{
    static KeptInitialSet instance;
    return instance;
}

/** Copies what `from` holds: its frames, band descriptors and levels (one
    block from the first frame on), and the blurred and smeared records it
    built, and only those, so the pages of the rest stay untouched in `to`
    too (the oscillators read them only when flagged built). */
void copyInitialTable (const VeskTable& from, VeskTable& to) noexcept
{
    std::copy (from.frame (0), from.frame (0) + VeskTable::levelRecordsOffset, to.frame (0));
    const int builtLevels = from.smearBuilt != 0 ? 4 : (from.blurBuilt != 0 ? 2 : 0);
    if (builtLevels > 0)
        std::copy (from.levelRecord (1, 0), from.levelRecord (builtLevels, VeskTable::recordsPerLevel - 1) + VeskTable::recordSize,
                   to.levelRecord (1, 0));
    to.blurBuilt = from.blurBuilt;
    to.smearBuilt = from.smearBuilt;
}

/** Everything of a set but its tables and the generation it was published as. */
void copySetLayout (const VeskTableSet& from, VeskTableSet& to) noexcept
{
    to.layout = from.layout;
    to.axisParam = from.axisParam;
    to.axisEngine = from.axisEngine;
    to.axisValue = from.axisValue;
    to.axisBase = from.axisBase;
    to.axisStep = from.axisStep;
    to.axis2Param = from.axis2Param;
    to.axis2Engine = from.axis2Engine;
    to.axis2Value = from.axis2Value;
    to.axis2Base = from.axis2Base;
    to.axis2Step = from.axis2Step;
}

bool sameInitialInputs (const VeskTableParams& a, const VeskTableParams& b) noexcept
{
    return a.literalOn == 0 && b.literalOn == 0 && a.blurOn == b.blurOn && a.smearOn == b.smearOn
        && sameTableInputs (a, b);
}
} // namespace

bool InitialSetCache::copyInto (const VeskTableParams& params, VeskTableSet& set)
{
    auto& k = keptInitialSet();
    const std::lock_guard<std::mutex> hold (k.lock);
    if (k.set == nullptr || k.set->tables.size() != set.tables.size() || ! sameInitialInputs (k.params, params))
        return false;
    for (size_t t = 0; t < set.tables.size(); ++t)
        copyInitialTable (k.set->tables[t], set.tables[t]);
    copySetLayout (*k.set, set);
    return true;
}

void InitialSetCache::keep (const VeskTableParams& params, const VeskTableSet& set)
{
    if (params.literalOn != 0)
        return;
    auto copy = std::make_unique<VeskTableSet> ((int) set.tables.size());
    for (size_t t = 0; t < set.tables.size(); ++t)
        copyInitialTable (set.tables[t], copy->tables[t]);
    copySetLayout (set, *copy);
    auto& k = keptInitialSet();
    const std::lock_guard<std::mutex> hold (k.lock);
    k.params = params;
    k.set = std::move (copy);
}
} // namespace vesktable
