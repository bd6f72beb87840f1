/*
 * Fills the cached value pointers from a juce parameter state by building id strings and looking
 * them up.
 */
#include "processor/params/ParamPointerCache.h"

namespace veskparams
{
void ParamPointerCache::cacheParamPointers (const juce::AudioProcessorValueTreeState& state)
{
    const auto lookUp = [&state] (const juce::String& id) -> ValuePtr { return state.getRawParameterValue (id); };

// The list's token serves as both field and id: cutoff expands to paramPtrs.cutoff = lookUp
// ("cutoff"). juce returns null for an unknown id, so a misspelt entry still compiles and leaves
// its field null.
#define VESK_CACHE(name) paramPtrs.name = lookUp (#name);
    VESK_PARAM_PTR_IDS (VESK_CACHE)
#undef VESK_CACHE

    for (int filter = 0; filter < 2; ++filter)
    {
        const juce::String prefix = filter == 0 ? "filtreso_" : "f2_filtreso_";
        auto& r = filtReso[(size_t) filter];
#define VESK_CACHE(name) r.name = lookUp (prefix + #name);
        VESK_RESO_PTR_KEYS (VESK_CACHE)
#undef VESK_CACHE
        filtResoAutoGain[(size_t) filter] = lookUp (prefix + "autogain");
        filtResoGain[(size_t) filter] = lookUp (prefix + "gain");
    }

    for (int n = 1; n <= numSlots; ++n)
    {
        // Ids count slots from 1 and the array from 0: "lfo1_" fills slotPtrs[0] and "lfo12_"
        // fills slotPtrs[11].
        const juce::String prefix = "lfo" + juce::String (n) + "_";
        auto& s = slotPtrs[(size_t) (n - 1)];
#define VESK_CACHE(name) s.name = lookUp (prefix + #name);
        VESK_SLOT_PTR_KEYS (VESK_CACHE)
#undef VESK_CACHE
    }
}
} // namespace veskparams
