/*
 * Converts the slot bank to a value tree and back. Writing copies each record as it stands, while
 * reading passes each setting through a helper that supplies a default and forces numbers into
 * range, so a damaged or partial tree still gives usable settings. writeSlotParams and
 * readSlotParams are tied by their key strings alone: a key changed on one side makes that setting
 * load as its default. Loading clears the bank, picks one child per slot, reads it and then
 * publishes it to the audio side.
 */
#include "play/SlotTree.h"

#include "play/PatternTree.h"
#include "state/TreeValues.h"

#include <algorithm>
#include <cmath>

namespace VeskPlay
{
namespace
{
int wholeOr (const juce::ValueTree& tree, const char* name, int fallback) { return wholeProperty (tree, name, fallback); }

// The clamp comes after the fallback is chosen, so both a stored value and a default end inside
// lo..hi: a stored "octaves" of 9 reads as 4.
int whole (const juce::ValueTree& tree, const char* name, int fallback, int lo, int hi)
{
    return std::clamp (wholeOr (tree, name, fallback), lo, hi);
}

// finiteOr must run first, because a NaN fails both comparisons in std::clamp and would come out
// unchanged. The narrowing to float happens after the clamp.
float real (const juce::ValueTree& tree, const char* name, float fallback, double lo, double hi)
{
    return (float) std::clamp (veskstate::finiteOr (tree, name, fallback), lo, hi);
}

// For two-state settings kept as int: a stored 5 reads as 1 and a stored -3 as 0.
int positive (const juce::ValueTree& tree, const char* name, int fallback) { return wholeOr (tree, name, fallback) > 0 ? 1 : 0; }

void set (juce::ValueTree& tree, const char* name, const juce::var& value) { tree.setProperty (name, value, nullptr); }
} // namespace

// Some keys differ from the field they hold, such as "thruSeparate" for thruvoice and "playMode"
// for mode, so match them by the pairs in readSlotParams and not by name.
void writeSlotParams (juce::ValueTree& s, const Params& p)
{
    set (s, "on", p.on);
    set (s, "latch", p.latch);
    set (s, "thru", p.thru);
    set (s, "thruSeparate", p.thruvoice);
    set (s, "syncOn", p.syncon);
    set (s, "order", p.order);
    set (s, "octOrder", p.octorder);
    set (s, "retrig", p.retrig);
    set (s, "velMode", p.velmode);
    set (s, "octaves", p.octaves);
    set (s, "key", p.key);
    set (s, "scale", p.scale);
    // Floats are widened to double, the floating type a juce::var stores.
    set (s, "stepLenQuarters", (double) p.stepLenQuarters);
    set (s, "freeRateHz", (double) p.rate);
    set (s, "swing", (double) p.swing);
    set (s, "gate", (double) p.gate);
    set (s, "velocity", p.velocity);
    set (s, "playMode", p.mode);
    set (s, "chance", (double) p.chance);
    set (s, "chanceMode", p.chancemode);
    set (s, "transposeShift", p.shift);
    set (s, "transposeDegrees", p.shiftmode);
    set (s, "transpose", p.transpose);
    set (s, "transposeRange", p.range);
    set (s, "transposeShape", p.rangeshape);
    set (s, "offset", p.offset);
    set (s, "repeats", p.repeats);
    set (s, "velDecay", (double) p.veldecay);
    set (s, "velTarget", p.veltarget);
    set (s, "velRetrig", p.velretrig);
    set (s, "retrigEveryNSteps", p.retrigeveryn);
    set (s, "accentAmount", (double) p.accentamt);
    set (s, "midiOutOn", p.midiout);
    set (s, "triggerOctave", p.triggeroctave);
    set (s, "launchQuant", p.launchquant);
    set (s, "lock", (double) p.lock);
    set (s, "drift", (double) p.drift);
    set (s, "home", (double) p.home);
    set (s, "harmAmount", (double) p.harm_amount);
    set (s, "harmWidth", (double) p.harm_width);
}

Params readSlotParams (const juce::ValueTree& s)
{
    using veskstate::boolOr;
    // A fresh Params supplies the fallbacks: each field passes its own default to the helper
    // before being overwritten.
    Params p;
    p.on = boolOr (s, "on", p.on);
    p.latch = boolOr (s, "latch", p.latch);
    p.thru = boolOr (s, "thru", p.thru);
    p.thruvoice = boolOr (s, "thruSeparate", p.thruvoice);
    p.syncon = boolOr (s, "syncOn", p.syncon);
    p.order = whole (s, "order", p.order, 0, 14);
    p.octorder = whole (s, "octOrder", p.octorder, 0, 4);
    p.retrig = whole (s, "retrig", p.retrig, 0, 3);
    p.velmode = positive (s, "velMode", p.velmode);
    p.octaves = whole (s, "octaves", p.octaves, 1, 4);
    p.key = whole (s, "key", p.key, 0, 11);
    p.scale = whole (s, "scale", p.scale, 0, 14);
    p.stepLenQuarters = real (s, "stepLenQuarters", p.stepLenQuarters, 4.0 / 99.0, 396.0);
    p.rate = real (s, "freeRateHz", p.rate, 0.05, 200.0);
    p.swing = real (s, "swing", p.swing, 0.0, 0.75);
    p.gate = real (s, "gate", p.gate, 0.01, 2.0);
    p.velocity = whole (s, "velocity", p.velocity, 1, 127);
    p.mode = whole (s, "playMode", p.mode, 0, 2);
    p.chance = real (s, "chance", p.chance, 0.0, 1.0);
    p.chancemode = positive (s, "chanceMode", p.chancemode);
    p.shift = whole (s, "transposeShift", p.shift, -24, 24);
    p.shiftmode = boolOr (s, "transposeDegrees", p.shiftmode);
    p.transpose = whole (s, "transpose", p.transpose, -24, 24);
    p.range = whole (s, "transposeRange", p.range, 1, 8);
    p.rangeshape = whole (s, "transposeShape", p.rangeshape, 0, 17);
    // The upper bound follows maxSteps, so it moves when that constant does.
    p.offset = whole (s, "offset", p.offset, 0, maxSteps - 1);
    p.repeats = whole (s, "repeats", p.repeats, 1, 8);
    p.veldecay = real (s, "velDecay", p.veldecay, 0.0, 1.0);
    p.veltarget = whole (s, "velTarget", p.veltarget, 1, 127);
    p.velretrig = boolOr (s, "velRetrig", p.velretrig);
    p.retrigeveryn = whole (s, "retrigEveryNSteps", p.retrigeveryn, 0, 64);
    p.accentamt = real (s, "accentAmount", p.accentamt, 0.0, 1.0);
    p.midiout = boolOr (s, "midiOutOn", p.midiout);
    p.triggeroctave = whole (s, "triggerOctave", p.triggeroctave, -1, 10);
    p.launchquant = whole (s, "launchQuant", p.launchquant, 0, 6);
    p.lock = real (s, "lock", p.lock, 0.0, 1.0);
    p.drift = real (s, "drift", p.drift, 0.0, 1.0);
    p.home = real (s, "home", p.home, 0.0, 1.0);
    p.harm_amount = real (s, "harmAmount", p.harm_amount, 0.0, 1.0);
    p.harm_width = real (s, "harmWidth", p.harm_width, 0.0, 1.0);
    return p;
}

juce::ValueTree makeSlotsTree (const SlotBank& bank)
{
    juce::ValueTree slots ("playSlots");
    for (int i = 0; i < SlotBank::numSlots; ++i)
    {
        const auto& record = bank.slots[(size_t) i];
        juce::ValueTree slot ("Slot");
        // Stored so that loading finds the slot by number and not by the child's position.
        set (slot, "index", i);
        set (slot, "used", record.used);
        set (slot, "name", record.name);
        writeSlotParams (slot, record.snapshot.params);
        juce::ValueTree data ("PatternData");
        copyPatternInto (data, record.snapshot.pattern, record.snapshot.lanes, nullptr);
        slot.appendChild (data, nullptr);
        slots.appendChild (slot, nullptr);
    }
    return slots;
}

void loadSlotsTree (const juce::ValueTree& slots, SlotBank& bank)
{
    // A slot without a child in the tree must not keep its earlier contents. clear also publishes
    // the emptied slot, so the audio thread stops being handed the old block.
    for (int i = 0; i < SlotBank::numSlots; ++i)
        bank.clear (i);

    // Each read replaces the whole slot record, so only the last child naming
    // a slot matters: find those first, then read at most twelve children.
    std::array<int, SlotBank::numSlots> lastChild;
    // -1 marks a slot that no child names.
    lastChild.fill (-1);
    for (int i = 0; i < slots.getNumChildren(); ++i)
    {
        // A later child overwrites an earlier one's entry. An "index" of 14 lands on slot 11, and
        // a child without one takes i, which counts children of other types too.
        const auto child = slots.getChild (i);
        if (child.hasType ("Slot"))
            lastChild[(size_t) SlotBank::clampSlot (wholeOr (child, "index", i))] = i;
    }

    for (int slot = 0; slot < SlotBank::numSlots; ++slot)
    {
        if (lastChild[(size_t) slot] < 0)
            continue;
        const auto child = slots.getChild (lastChild[(size_t) slot]);
        auto& record = bank.slots[(size_t) slot];
        record.used = veskstate::boolOr (child, "used", false);
        record.name = veskstate::textOr (child, "name");
        record.snapshot.params = readSlotParams (child);
        // A missing "PatternData" child arrives here as an invalid tree.
        deserializePatternAndLanes (child.getChildWithName ("PatternData"), record.snapshot.pattern,
                                    record.snapshot.lanes);
        // Publishing copies the whole snapshot, so it comes after the last read. An unused slot
        // keeps what was read in its record, while the audio thread goes on seeing the default
        // block from clear.
        if (record.used)
            bank.publish (slot);
    }
}
} // namespace VeskPlay
