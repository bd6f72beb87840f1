/*
 * Polls parameters, slot states and modulation depths and reports whether any differs from the
 * previous poll. The constructor fixes the list once, and changed() walks it in the same order
 * each call, so an index in `seen` keeps its meaning.
 */
#include "ui/editor/DormantRoutingWatch.h"

#include "processor/params/ModTargets.h"

namespace veskui
{
DormantRoutingWatch::DormantRoutingWatch (const juce::AudioProcessorValueTreeState& state,
                                          const tarvol::VeskModEngine& engineToWatch,
                                          const juce::StringArray& alsoWatched)
    : engine (engineToWatch)
{
    juce::StringArray ids (alsoWatched);
    ids.add ("fxRez_snap"); // decides whether the root sleeps in SIDECHAIN mode
    for (const auto& def : dormantDefs())
    {
        ids.addIfNotAlreadyThere (def.control);
        const int t = vesktargets::modTargetIndex (def.target);
        if (t >= 0 && std::find (targets.begin(), targets.end(), t) == targets.end())
            targets.push_back (t);
    }
    ids.removeDuplicates (false);
    params = ParamReader (state, ids);

    constexpr auto slots = (size_t) tarvol::VeskModEngine::numSlots;
    // The size must equal the number of note() calls in changed(), which indexes unchecked: 10
    // parameters, 4 slots and 3 targets would need 1 + 10 + 4 + 12 = 27.
    seen.resize (1 + params.size() + slots + targets.size() * slots);
}

bool DormantRoutingWatch::changed (bool filter2Active)
{
    // The first call reports a change even if every value is zero.
    bool moved = ! primed;
    primed = true;
    size_t k = 0;
    const auto note = [&] (float v) {
        if (seen[k] != v)
        {
            seen[k] = v;
            moved = true;
        }
        ++k;
    };

    note (filter2Active ? 1.0f : 0.0f);
    for (size_t i = 0; i < params.size(); ++i)
        note (params.value (i));
    constexpr int slots = tarvol::VeskModEngine::numSlots;
    for (int s = 0; s < slots; ++s)
        note (engine.slots[(size_t) s].active ? 1.0f : 0.0f);
    for (const int t : targets)
        for (int s = 0; s < slots; ++s)
            note (engine.depth[(size_t) (s * tarvol::VeskModEngine::numTargets + t)].get());
    return moved;
}
} // namespace veskui
