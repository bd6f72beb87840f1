/*
 * Rebuilds the engine's slot flags, the bypass flags and the mirrors from the root properties of
 * the state tree, then clears routings that belong to a MOD slot or a second filter that is
 * switched off. Data normally runs from tree to engine; when that cleanup clears something, the
 * routing and remap rows are written back the other way. The cleanup judges the engine's own
 * depths, bypasses and remaps, so those have to be loaded from the tree before loadActiveFromState
 * runs.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "state/TreeValues.h"

#include <cmath>

// The root switches of the patch: which MOD slots exist, which sections and
// slots are bypassed, and this instance's outline colour.

bool VeskAudioProcessor::filter2ActiveInState() const
{
    return veskstate::boolOr (parameterState.state, "filter2Active", false);
}

// A routing at zero depth still holds data when it is bypassed, remapped or keeps a TIME curve.
bool VeskAudioProcessor::routingHoldsData (int slot, int target) const
{
    const auto i = (size_t) (slot * numTargets + target);
    if (std::abs (modEngine.depth[i].get()) > 1.0e-6f || modEngine.bypass[i].get())
        return true;
    if (remaps.valueIndex (slot, target) >= 0)
        return true;
    // The curve text outlives the TIME switch, so text alone counts even with timeOn false.
    const auto& cfg = remaps.timeCfg (slot, target);
    return cfg.timeOn || cfg.timeModel.isNotEmpty();
}

void VeskAudioProcessor::loadActiveFromState()
{
    const auto& root = parameterState.state;
    constexpr int numSlots = tarvol::VeskModEngine::numSlots;
    std::array<bool, numSlots> active {};
    bool any = false;
    // The inner assignment stores the flag and passes it on to `any`. Only slot 0 defaults to
    // true, so a tree without these properties yields the first slot alone.
    for (int s = 0; s < numSlots; ++s)
        any |= active[(size_t) s] = veskstate::boolOr (root, lfoActivePropId (s), s == 0);
    // Takes effect only when no slot at all was stored as active.
    active[0] = active[0] || ! any; // MOD slot 1 always exists
    for (int s = 0; s < numSlots; ++s)
        modEngine.slots[(size_t) s].active = active[(size_t) s];

    // Stored before the cleanup, which reads the mirror to decide whether filter 2's routings go.
    mirrors.filter2Active.store (filter2ActiveInState());

    auto clearRouting = [this] (int s, int t)
    {
        const auto i = (size_t) (s * numTargets + t);
        modEngine.depth[i] = 0.0f;
        modEngine.bypass[i] = false;
        freeRemapSlot (s, t);
    };

    // A slot that does not exist holds no routings.
    int cleared = 0;
    for (int s = 0; s < numSlots; ++s)
    {
        if (active[(size_t) s])
            continue;
        bool holds = false;
        // Looks before clearing, so an inactive slot that is already empty does not count and
        // causes no tree write.
        for (int t = 0; t < numTargets && ! holds; ++t)
            holds = routingHoldsData (s, t);
        if (! holds)
            continue;
        for (int t = 0; t < numTargets; ++t)
            clearRouting (s, t);
        // Counts slots here and single routings below; only zero or not zero matters.
        ++cleared;
    }

    // Neither does a filter that does not exist; its on switch and resonator
    // targets stay, as the filter keeps those settings while it is away.
    if (! mirrors.filter2Active.load())
    {
        for (auto* id : { "f2_cutoff", "f2_resonance", "f2_filtenv", "f2_keytrack", "f2_fattack", "f2_fdecay",
                          "f2_fsustain", "f2_frelease" })
        {
            // An id the target table does not know gives a negative index, and the loop condition
            // then skips it.
            const int t = vesktargets::modTargetIndex (id);
            for (int s = 0; s < numSlots && t >= 0; ++s)
                if (routingHoldsData (s, t))
                {
                    clearRouting (s, t);
                    ++cleared;
                }
        }
    }

    // The rows are rewritten without an undo manager, so the cleanup adds no undo step. When
    // nothing was cleared, the tree and the tables are left alone.
    if (cleared > 0)
    {
        writeRoutingsToTree (parameterState.state, nullptr);
        writeRemapsToTree (parameterState.state, nullptr);
        tableGenerator.request (true);
    }
}

void VeskAudioProcessor::loadBypassFromState()
{
    const auto& root = parameterState.state;
    mirrors.ampEnvBypass.store (veskstate::boolOr (root, "ampEnvBypass", false));
    syncFilterFlagMirrorsFromState();
    tuningSyncFromState();
    mirrors.unisonBypass.store (veskstate::boolOr (root, "unisonBypass", false));
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        modEngine.slots[(size_t) s].bypass = veskstate::boolOr (root, lfoBypassPropId (s), false);
    mirrors.modMasterBypass.store (veskstate::boolOr (root, "modMasterBypass", false));
}

int VeskAudioProcessor::getUiBorderColorIndex() const
{
    // A negative or absent value means no colour and returns -1, while large ones stop at 5: -7
    // gives -1 and 9 gives 5.
    const int v = veskstate::intOr (parameterState.state, "uiBorderColor", -1);
    return v < 0 ? -1 : juce::jmin (v, 5);
}
