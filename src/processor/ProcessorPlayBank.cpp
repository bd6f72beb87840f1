/*
 * Connects the pattern player's data in three places: the parameters, the live pattern and lanes,
 * and the slot bank, each of which can be read as a PlaySnapshot. Live content is the pair
 * livePattern and liveLanes, and both setting and loading it end with a publish to liveHandoff.
 * Saving writes the nodes "playPattern" and the slots tree in place, and loading reads them back
 * and settles which slot counts as live. A reload can be put off through playBankReloadPending and
 * is then carried out by reloadPlayBankIfPending.
 */
#include "processor/PluginProcessor.h"

#include "play/PatternTree.h"
#include "processor/params/NoteNames.h"
#include "play/SlotTree.h"
#include "play/SnapshotParams.h"
#include "state/ChildTreeSync.h"

#include <algorithm>
#include <cmath>

// The PLAY bank in the state tree and the slot records the editor reads.

namespace
{
// The limit comes before the cast because converting a float beyond the range of int is undefined.
// The cast drops the fraction: 2.9 gives 2 and -0.5 gives 0.
int truncated (float x) noexcept { return (int) std::clamp (x, -1.0e9f, 1.0e9f); }
} // namespace

VeskPlay::Params VeskAudioProcessor::readPlayParamsFromApvts() const
{
    VeskPlay::Params p;
    // The fallback used for most parameters is the value a fresh Params starts with, so an id that
    // does not exist leaves that default in place.
    auto value = [this] (const char* id, float fallback) {
        const auto* raw = parameterState.getRawParameterValue (id);
        return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
    };
    auto flag = [&] (const char* id, bool fallback) { return value (id, fallback ? 1.0f : 0.0f) > 0.5f; };
    auto whole = [&] (const char* id, int fallback) { return truncated (value (id, (float) fallback)); };

    p.on = flag ("play_on", p.on);
    // Choices from a fixed list are clamped to their valid indexes. Several other numbers, such as
    // the octaves, pass through as the parameter holds them.
    p.order = std::clamp (whole ("play_order", p.order), 0, 14);
    p.syncon = flag ("play_syncon", p.syncon);
    // Step length in quarter notes: 1/16 gives 4 * 1 / 16 = 0.25 and 3/8 gives 1.5. Both parts are
    // at least 1, which rules out a division by zero.
    p.stepLenQuarters = 4.0f * (float) std::max (whole ("play_syncnum", 1), 1) / (float) std::max (whole ("play_syncden", 16), 1);
    // The parameter holds a control position and not the rate, so the default is turned into a
    // position first and the result back into a rate.
    p.rate = VeskPlay::rateFromPosition (value ("play_rate", VeskPlay::ratePosition (p.rate)));
    p.swing = value ("play_swing", p.swing);
    p.gate = value ("play_gate", p.gate);
    p.octaves = whole ("play_octaves", p.octaves);
    p.octorder = std::clamp (whole ("play_octorder", p.octorder), 0, 4);
    p.latch = flag ("play_latch", p.latch);
    p.thru = flag ("play_thru", p.thru);
    p.thruvoice = flag ("play_thruvoice", p.thruvoice);
    p.retrig = std::clamp (whole ("play_retrig", p.retrig), 0, 3);
    p.velmode = whole ("play_velmode", p.velmode) > 0 ? 1 : 0;
    p.velocity = whole ("play_velocity", p.velocity);
    p.key = whole ("play_key", p.key);
    p.scale = std::clamp (whole ("play_scale", p.scale), 0, 14);
    p.mode = std::clamp (whole ("play_mode", p.mode), 0, 2);
    p.chance = value ("play_chance", p.chance);
    p.chancemode = whole ("play_chancemode", p.chancemode) > 0 ? 1 : 0;
    p.shift = whole ("play_shift", p.shift);
    p.shiftmode = flag ("play_shiftmode", p.shiftmode);
    p.transpose = whole ("play_transpose", p.transpose);
    p.range = whole ("play_range", p.range);
    p.rangeshape = std::clamp (whole ("play_rangeshape", p.rangeshape), 0, 17);
    p.offset = whole ("play_offset", p.offset);
    p.repeats = whole ("play_repeats", p.repeats);
    p.veldecay = value ("play_veldecay", p.veldecay);
    p.veltarget = whole ("play_veltarget", p.veltarget);
    p.velretrig = flag ("play_velretrig", p.velretrig);
    p.retrigeveryn = whole ("play_retrigeveryn", p.retrigeveryn);
    p.accentamt = value ("play_accentamt", p.accentamt);
    p.midiout = flag ("play_midiout", p.midiout);
    p.triggeroctave = whole ("play_triggeroctave", p.triggeroctave);
    p.launchquant = std::clamp (whole ("play_launchquant", p.launchquant), 0, 6);
    p.lock = value ("play_lock", p.lock);
    p.drift = value ("play_drift", p.drift);
    p.home = value ("play_home", p.home);
    p.harm_amount = value ("play_harm_amount", p.harm_amount);
    p.harm_width = value ("play_harm_width", p.harm_width);
    return p;
}

bool VeskAudioProcessor::playSnapshotParamRaw (const VeskPlay::Params& params, const juce::String& id, float& value)
{
    return VeskPlay::readSnapshotParam (params, id, value);
}

bool VeskAudioProcessor::setPlaySnapshotParamRaw (VeskPlay::Params& params, const juce::String& id, float value)
{
    return VeskPlay::writeSnapshotParam (params, id, value);
}

juce::String VeskAudioProcessor::playSlotCustomName (int slot) const
{
    const auto name = slotBank.slots[(size_t) VeskPlay::SlotBank::clampSlot (slot)].name.trim();
    // A blank name, or the standard one ("SLOT 1" for slot 0), counts as no custom name and gives
    // an empty string.
    if (name.isEmpty() || name == "SLOT " + juce::String (slot + 1))
        return {};
    return name;
}

juce::String VeskAudioProcessor::playSlotLabel (int slot) const
{
    const auto* octave = parameterState.getRawParameterValue ("play_triggeroctave");
    const int value = octave != nullptr ? (int) octave->load() : -1; // truncates toward zero
    // Below 0 the label is the slot number counted from 1; from 0 up it is a note name. A missing
    // parameter counts as -1. Slot 0 thus reads "1" at -1 and the first note name at 0.
    return value < 0 ? juce::String (slot + 1) : playSlotLabelFor (slot, value);
}

// The octave is accepted but has no effect on the label. Slots beyond 11 share the last name.
juce::String VeskAudioProcessor::playSlotLabelFor (int slot, int)
{
    return veskparams::kNoteNames[(size_t) juce::jlimit (0, 11, slot)];
}

VeskPlay::PlaySnapshot VeskAudioProcessor::liveSnapshot() const
{
    return { readPlayParamsFromApvts(), livePattern, liveLanes };
}

void VeskAudioProcessor::setLiveContent (const VeskPlay::Pattern& pattern, const VeskPlay::Lanes& lanes)
{
    livePattern = pattern;
    liveLanes = lanes;
    // Change live content through this method, since assigning the two members alone would leave
    // liveHandoff with the earlier content.
    liveHandoff.publish (livePattern, liveLanes);
}

VeskPlay::PlaySnapshot VeskAudioProcessor::getSlotSnapshot (int slot) const
{
    const auto& record = slotBank.slots[(size_t) VeskPlay::SlotBank::clampSlot (slot)];
    // An unused slot has no content of its own and answers with the live state, so the result is a
    // usable snapshot either way.
    return record.used ? record.snapshot : liveSnapshot();
}

void VeskAudioProcessor::writePlayBankToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    if (! tree.isValid())
        return;

    // In place: an undo step recorded earlier still finds the nodes it
    // changed, and a write made without undo (a capture on a slot click) is
    // not taken back by undoing an earlier step.
    juce::ValueTree pattern ("playPattern");
    // The pattern is filled while still detached and without undo; the step is recorded when it is
    // put into the tree.
    VeskPlay::copyPatternInto (pattern, livePattern, liveLanes, nullptr);
    veskstate::putChildInPlace (tree, pattern, undo);
    veskstate::putChildInPlace (tree, VeskPlay::makeSlotsTree (slotBank), undo);
}

void VeskAudioProcessor::loadPlayBankFromState (bool resetSlotState)
{
    playBankReloadPending = false;
    // A full load forgets the live, edited and detached slot. Without the flag, all three are kept
    // for the check at the end.
    if (resetSlotState)
        liveSlot = editSlot = detachedSlot = -1;

    const auto& state = parameterState.state;
    VeskPlay::deserializePatternAndLanes (state.getChildWithName ("playPattern"), livePattern, liveLanes);
    liveHandoff.publish (livePattern, liveLanes);
    VeskPlay::loadSlotsTree (state.getChildWithName ("playSlots"), slotBank);

    // Runs after the bank is loaded, because it needs the new used flags. With detachedSlot 3 and
    // liveSlot -1 or 3, liveSlot becomes 3 if that slot is used and -1 if not; with liveSlot 5 it
    // stays 5.
    if (! resetSlotState && detachedSlot >= 0 && (liveSlot < 0 || liveSlot == detachedSlot))
        liveSlot = slotBank.slots[(size_t) VeskPlay::SlotBank::clampSlot (detachedSlot)].used ? detachedSlot : -1;
}

void VeskAudioProcessor::reloadPlayBankIfPending()
{
    // The load clears the flag itself, so a second call does nothing until another reload is
    // requested. Passing false keeps the slot selection.
    if (playBankReloadPending)
        loadPlayBankFromState (false);
}
