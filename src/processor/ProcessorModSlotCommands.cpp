/*
 * Carries out the editor's commands on whole MOD slots: unassign, activate, bypass, copy and
 * clear. The commands change the run-time tables, ask for newly generated tables where a shaping
 * target may be affected, and write the matching parts of the state tree afterwards. Depth and
 * bypass are flat tables indexed by slot * targetCount + target, so a slot's outgoing routings
 * form a row and the routings into one knob a column. The row and column clearing helpers leave
 * the writing of the tree to their callers.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <cmath>

// The editor's MOD slot commands. Each element of a table is written on its
// own as a relaxed atomic, so a block may see a slot half-changed but never a
// torn value; the next block sees the finished slot.

namespace
{
constexpr int targetCount = tarvol::VeskModEngine::numTargets;
constexpr int morphBlurTarget = 428;
// Each slot owns 24 consecutive key targets: slot 0 has 70 to 93, slot 1 has 94 to 117.
constexpr int slotKeyTargetBase = 70, slotKeyTargets = 24, syncMultTargetBase = 514;

bool isModSlot (int slot) noexcept { return slot >= 0 && slot < tarvol::VeskModEngine::numSlots; }
bool audible (float depth) noexcept { return std::abs (depth) > 1.0e-6f; }

// Slots count from 0 and parameter IDs from 1, so slot 0 gives lfo1_. The closing underscore keeps
// that prefix from also matching lfo10_.
juce::String slotParamPrefix (int slot) { return "lfo" + juce::String (slot + 1) + "_"; }

/** The slot's own knob targets whose routings the slot's reset removes: the
    key targets except the four follower knobs, and its SYNC MULT. */
std::array<int, 21> inboundTargets (int slot) noexcept
{
    // Twenty of the 24 keys remain once k 14 to 17 are left out, and SYNC MULT fills the last
    // place. Slot 2 gives 118 to 141 without 132 to 135, then 516.
    std::array<int, 21> t {};
    size_t n = 0;
    for (int k = 0; k < slotKeyTargets; ++k)
        if (k < 14 || k > 17)
            t[n++] = slotKeyTargetBase + slotKeyTargets * slot + k;
    t[n] = syncMultTargetBase + slot;
    return t;
}
} // namespace

void VeskAudioProcessor::clearSlotRoutingTables (int slot)
{
    for (int t = 0; t < targetCount; ++t)
    {
        const auto i = (size_t) (slot * targetCount + t);
        modEngine.depth[i] = 0.0f;
        modEngine.bypass[i] = false;
        freeRemapSlot (slot, t);
    }
}

void VeskAudioProcessor::unassignModSlot (int slot, juce::UndoManager* undo)
{
    if (isModSlot (slot))
    {
        clearSlotRoutingTables (slot);
        tableGenerator.request (true);
    }
    writeRoutingsToTree (parameterState.state, undo);
    writeRemapsToTree (parameterState.state, undo);
}

void VeskAudioProcessor::setSlotParamsToDefault (int slot, const juce::StringArray* onlyKeys)
{
    const auto prefix = slotParamPrefix (slot);
    for (auto* param : getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (withId == nullptr || ! withId->getParameterID().startsWith (prefix))
            continue;
        // Keys are the part of the ID after the prefix: for slot 2, lfo3_rate is looked up as
        // rate. A null list resets every parameter of the slot.
        if (onlyKeys != nullptr && ! onlyKeys->contains (withId->getParameterID().substring (prefix.length())))
            continue;
        withId->beginChangeGesture();
        withId->setValueNotifyingHost (withId->getDefaultValue());
        withId->endChangeGesture();
    }
}

void VeskAudioProcessor::setLfoActive (int slot, bool active, juce::UndoManager* undo)
{
    if (! isModSlot (slot))
        return;
    // Only a slot that was active loses its routings; repeating the call on an inactive one just
    // writes the flag and property again.
    if (! active && modEngine.slots[(size_t) slot].active)
    {
        clearSlotRoutingTables (slot);
        tableGenerator.request (true);
    }
    modEngine.slots[(size_t) slot].active = active;
    if (parameterState.state.isValid())
        parameterState.state.setProperty (lfoActivePropId (slot), active, undo);
}

void VeskAudioProcessor::setLfoBypass (int slot, bool bypass, juce::UndoManager* undo)
{
    if (! isModSlot (slot))
        return;
    modEngine.slots[(size_t) slot].bypass = bypass;
    if (parameterState.state.isValid())
        parameterState.state.setProperty (lfoBypassPropId (slot), bypass, undo);

    // New tables are needed only if this slot drives a shaping target with a depth that is neither
    // bypassed nor practically zero; the loop stops at the first one found.
    bool shapes = false;
    for (int t = veskblock::targets::firstShaping; t <= veskblock::targets::lastShaping && ! shapes; ++t)
    {
        const auto i = (size_t) (slot * targetCount + t);
        shapes = ! modEngine.bypass[i] && audible (modEngine.depth[i]);
    }
    if (shapes)
        tableGenerator.request (true);
}

void VeskAudioProcessor::copyModSlot (int fromSlot, int toSlot)
{
    if (! isModSlot (fromSlot) || ! isModSlot (toSlot) || fromSlot == toSlot)
        return;

    const auto fromPrefix = slotParamPrefix (fromSlot), toPrefix = slotParamPrefix (toSlot);
    for (auto* param : getParameters())
    {
        auto* source = dynamic_cast<juce::AudioProcessorParameterWithID*> (param);
        if (source == nullptr || ! source->getParameterID().startsWith (fromPrefix))
            continue;
        if (auto* dest = parameterState.getParameter (toPrefix + source->getParameterID().substring (fromPrefix.length())))
        {
            dest->beginChangeGesture();
            dest->setValueNotifyingHost (source->getValue());
            dest->endChangeGesture();
        }
    }

    auto& from = modEngine.slots[(size_t) fromSlot];
    auto& to = modEngine.slots[(size_t) toSlot];
    // Saved because the assignment below would overwrite them; these two stay with the target slot
    // rather than following the copy.
    const int keptPlayOutput = to.playOutput;
    const bool keptPlayStepDomain = to.playStepDomain;
    to = from; // element by element, each a relaxed store
    to.playOutput = keptPlayOutput;
    to.playStepDomain = keptPlayStepDomain;
    // The copy starts its steps and random values afresh; its PACHINKO row runs on.
    modEngine.requestRunReset (toSlot, tarvol::VeskModEngine::resetStepRandom);

    setMsegModel (toSlot, modEngine.msegs[(size_t) fromSlot].text);

    const bool fromActive = from.active;
    const bool filter2 = mirrors.filter2Active.load();
    bool regen = false;
    for (int t = 0; t < targetCount; ++t)
    {
        const auto fi = (size_t) (fromSlot * targetCount + t);
        const auto ti = (size_t) (toSlot * targetCount + t);
        // Read before the overwrite below, because the blur test compares old with new.
        const float old = modEngine.depth[ti];
        // An inactive source or an unavailable target copies as depth 0, though the bypass flag
        // and remap are still copied.
        const float d = fromActive && vesktargets::isModTargetAvailable (t, filter2) ? modEngine.depth[fi].get() : 0.0f;
        const float stored = juce::jlimit (-1.0f, 1.0f, d);
        modEngine.depth[ti] = stored;
        // A shaping target asks for new tables whatever its depth, while the blur target does so
        // only when it starts or stops acting: 0 to 0.2 counts, 0.2 to 0.5 does not.
        regen |= veskblock::targets::isShaping (t) || (t == morphBlurTarget && audible (old) != audible (stored));
        modEngine.bypass[ti] = modEngine.bypass[fi].get();

        assignRemapInternal (toSlot, t, remaps.valueIndex (fromSlot, t) >= 0 ? remaps.valueModel (fromSlot, t)
                                                                              : juce::String());
        auto cfg = remaps.timeCfg (fromSlot, t);
        if (cfg.sourceSlot == fromSlot)
            cfg.sourceSlot = toSlot; // a routing timed by its own slot stays so
        assignRemapTime (toSlot, t, cfg);
    }
    if (regen)
        tableGenerator.request (true);

    auto& tree = parameterState.state;
    if (! tree.isValid())
        return;
    modEngine.writeNodeConfigToState (tree, &undoManager);
    writeRoutingsToTree (tree, &undoManager);
    writeRemapsToTree (tree, &undoManager);
    writeMsegsToTree (tree, &undoManager);
    tree.setProperty (lfoActivePropId (toSlot), (bool) to.active, &undoManager);
}

void VeskAudioProcessor::clearModSlotInboundRoutings (int slot)
{
    if (! isModSlot (slot))
        return;
    // This is the column direction: every slot's depth into this slot's own knobs, the slot itself
    // included.
    for (const int t : inboundTargets (slot))
    {
        for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        {
            const auto i = (size_t) (s * targetCount + t);
            modEngine.depth[i] = 0.0f;
            modEngine.bypass[i] = false;
        }
        clearRemapColumn (t);
    }
}

void VeskAudioProcessor::clearModSlotContents (int slot, juce::UndoManager* undo)
{
    if (! isModSlot (slot))
        return;
    // Slot parameters whose key is not in this list keep their value through a clear.
    static const juce::StringArray resetKeys { "rate",  "syncon", "syncnum", "syncden", "depth", "shape", "retrig",
                                               "atk",   "hold",   "dec",     "sus",     "rel",   "glide", "macro",
                                               "thresh", "width", "gslew",   "p1amt",   "p2amt", "carry", "prob",
                                               "everyn", "lock",  "scatter", "tilt",    "grid",  "timex", "p1x10",
                                               "p2x10" };
    setSlotParamsToDefault (slot, &resetKeys);

    clearSlotRoutingTables (slot);
    tableGenerator.request (true);
    clearModSlotInboundRoutings (slot);

    auto& c = modEngine.slots[(size_t) slot];
    auto& steps = c.steps;
    steps.count = 8;
    // All stored steps are reset, not just the 8 in use, so raising the count later brings back no
    // old values.
    for (auto& v : steps.values)
        v = 0.0f;
    for (auto& p : steps.probabilities)
        p = 1.0f;
    steps.direction = 0;
    steps.offset = 0;
    steps.randomKind = 0;
    steps.freeze = false;
    c.pachinkoCount = 8;
    c.pachinkoPerVoice = false;
    // Asked for after the new step and row settings are stored, so the run state restarts on them.
    modEngine.requestRunReset (slot, tarvol::VeskModEngine::resetStepRandom | tarvol::VeskModEngine::resetPachinko);
    setMsegModel (slot, {});
    c.msegPerVoice = false;
    c.msegTrigger = 0;
    c.msegAnchor = 0;
    c.syncMultSet = 0;
    c.syncMultSwitch = 0;

    if (auto& tree = parameterState.state; tree.isValid())
    {
        modEngine.writeNodeConfigToState (tree, undo);
        writeRoutingsToTree (tree, undo);
        writeRemapsToTree (tree, undo);
        writeMsegsToTree (tree, undo);
    }
    setLfoActive (slot, false, undo);
    // setLfoActive requests nothing for a slot that was already inactive, so a last request is
    // made here, with every change in place.
    tableGenerator.request (true);
}
