/*
 * Takes slot settings and whole banks through a juce::ValueTree and back. Writing reads the
 * editable slots; reading brings each setting into range, fills absent ones with defaults, then
 * publishes the used slots. The helpers build the inputs: one full set of settings, and small Slot
 * trees holding just the properties a test names.
 */
#include "play/PatternTree.h"
#include "play/SlotTree.h"

#include <gtest/gtest.h>

using namespace VeskPlay;

namespace
{
/** Every stored setting away from its default and inside its control's range. */
Params unusualParams()
{
    // A setting left at its default would hide a key lost in reading, since the default would come
    // back anyway.
    Params p;
    p.on = p.latch = p.thru = p.thruvoice = true;
    p.syncon = false;
    p.order = 7;
    p.octorder = 3;
    p.retrig = 2;
    p.velmode = 1;
    p.octaves = 3;
    p.key = 9;
    p.scale = 12;
    p.stepLenQuarters = 0.75f;
    p.rate = 13.5f;
    p.swing = 0.25f;
    p.gate = 1.5f;
    p.velocity = 64;
    p.mode = 1;
    p.chance = 0.5f;
    p.chancemode = 1;
    p.shift = -5;
    p.shiftmode = true;
    p.transpose = 7;
    p.range = 4;
    p.rangeshape = 16;
    p.offset = 12;
    p.repeats = 3;
    p.veldecay = 0.125f;
    p.veltarget = 30;
    p.velretrig = false;
    p.retrigeveryn = 9;
    p.accentamt = 0.75f;
    p.midiout = false;
    p.triggeroctave = 4;
    p.launchquant = 2;
    p.lock = 0.5f;
    p.drift = 0.75f;
    p.home = 0.25f;
    p.harm_amount = 0.125f;
    p.harm_width = 0.875f;
    return p;
}

juce::ValueTree slotWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree slot ("Slot");
    for (const auto& [name, value] : properties)
        slot.setProperty (name, value, nullptr);
    return slot;
}

juce::ValueTree xmlOf (const SlotBank& bank) { return makeSlotsTree (bank); }
} // namespace

TEST (SlotTree, SettingsRoundTripWithTheHarmonicKeys)
{
    const auto params = unusualParams();
    juce::ValueTree slot ("Slot");
    writeSlotParams (slot, params);
    // One property for each of the 40 fields unusualParams sets; a new stored setting has to raise
    // this count and be added there.
    EXPECT_EQ (slot.getNumProperties(), 40);
    // Pins a stored name and its place: the key is spelled differently from any field of Params,
    // so renaming a field must not change it.
    EXPECT_EQ (slot.getPropertyName (3).toString(), "thruSeparate");

    const auto back = readSlotParams (slot);
    // Writing the settings read back and comparing trees covers all 40 at once: a key that is
    // written but not read returns as its default and differs here.
    juce::ValueTree again ("Slot");
    writeSlotParams (again, back);
    EXPECT_TRUE (again.isEquivalentTo (slot));
    EXPECT_FLOAT_EQ (back.harm_width, 0.875f);

    const auto old = readSlotParams (juce::ValueTree ("Slot"));
    EXPECT_FLOAT_EQ (old.harm_amount, 0.5f) << "a slot stored without the harmonic keys reads 0.5";
    EXPECT_FLOAT_EQ (old.harm_width, 0.5f);
}

TEST (SlotTree, EveryValueIsBroughtIntoItsControlsRange)
{
    // Finite values stop at the nearer end of the range: launchQuant 9 becomes 6, transpose -40
    // becomes -24. The text values "nan" and "inf" take the default instead, so gate "inf" reads
    // 0.5 and not its upper limit.
    const auto p = readSlotParams (slotWith ({ { "velocity", 0 },             { "launchQuant", 9 },
                                               { "lock", 1.7 },               { "octaves", 0 },
                                               { "velMode", 7 },              { "transpose", -40 },
                                               { "freeRateHz", 1.0e30 },      { "stepLenQuarters", 0.0 },
                                               { "key", 20 },                 { "offset", 500 },
                                               { "transposeShift", -99 },     { "retrigEveryNSteps", 1000 },
                                               { "triggerOctave", 50 },       { "swing", "nan" },
                                               { "gate", "inf" },             { "order", "nan" },
                                               { "chance", -3.0 },            { "harmWidth", 4.0 } }));
    EXPECT_EQ (p.velocity, 1);
    EXPECT_EQ (p.launchquant, 6);
    EXPECT_FLOAT_EQ (p.lock, 1.0f);
    EXPECT_EQ (p.octaves, 1);
    EXPECT_EQ (p.velmode, 1);
    EXPECT_EQ (p.transpose, -24);
    EXPECT_FLOAT_EQ (p.rate, 200.0f);
    // A stored length of 0 is raised to about 0.04 quarters, so a step read from a tree never has
    // zero length.
    EXPECT_FLOAT_EQ (p.stepLenQuarters, 4.0f / 99.0f);
    EXPECT_EQ (p.key, 11);
    EXPECT_EQ (p.offset, 63);
    EXPECT_EQ (p.shift, -24);
    EXPECT_EQ (p.retrigeveryn, 64);
    EXPECT_EQ (p.triggeroctave, 10);
    EXPECT_FLOAT_EQ (p.swing, 0.0f) << "non-finite reads as the default";
    EXPECT_FLOAT_EQ (p.gate, 0.5f);
    EXPECT_EQ (p.order, 0);
    EXPECT_FLOAT_EQ (p.chance, 0.0f);
    EXPECT_FLOAT_EQ (p.harm_width, 1.0f);
}

TEST (SlotTree, BankReadsIndicesPositionsAndUnusedSlots)
{
    // The source bank is edited but never published, so the tree has to come from its slots and
    // not from its published blocks.
    SlotBank source;
    auto& a = source.slots[4];
    a.used = true;
    a.name = "Bass";
    a.snapshot.params = unusualParams();
    a.snapshot.pattern.length = 5;
    auto& unused = source.slots[6];
    unused.name = "Kept";
    unused.snapshot.params.transpose = 3;

    SlotBank bank;
    loadSlotsTree (xmlOf (source), bank);
    EXPECT_TRUE (bank.slots[4].used);
    EXPECT_EQ (bank.slots[4].name, "Bass");
    EXPECT_EQ (bank.publishedBlock (4)->pattern.length, 5);
    EXPECT_TRUE (bank.isPublishedUsed (4));
    EXPECT_EQ (bank.slots[6].name, "Kept") << "an unused slot keeps what it stored";
    EXPECT_EQ (bank.slots[6].snapshot.params.transpose, 3);
    EXPECT_EQ (bank.publishedBlock (6)->params.transpose, 0) << "but stays unpublished";
    EXPECT_FALSE (bank.isPublishedUsed (6));
    // Writing the loaded bank again gives the same tree, which includes the name and transpose of
    // unused slot 6.
    EXPECT_TRUE (xmlOf (bank).isEquivalentTo (xmlOf (source)));

    juce::ValueTree slots ("playSlots");
    // Index 15 clamps to 11, the last slot.
    slots.appendChild (slotWith ({ { "index", 15 }, { "used", true }, { "name", "Top" } }), nullptr);
    slots.appendChild (juce::ValueTree ("NotASlot"), nullptr);
    // Without an index the child's position picks the slot. The foreign child before it is skipped
    // but still counted, so this one, at position 2, lands in slot 2 and not in slot 1.
    slots.appendChild (slotWith ({ { "used", true }, { "name", "Third" } }), nullptr);
    // The bank still holds the first load, which lets the checks below show that slot 4 is reset
    // and its published length goes from 5 back to 8.
    loadSlotsTree (slots, bank);
    EXPECT_EQ (bank.slots[11].name, "Top");
    EXPECT_EQ (bank.slots[2].name, "Third");
    EXPECT_FALSE (bank.slots[4].used) << "slots no child names are cleared";
    EXPECT_EQ (bank.publishedBlock (4)->pattern.length, 8);

    const auto velocityZero = readSlotParams (slotWith ({ { "velocity", 0 } }));
    EXPECT_EQ (velocityZero.velocity, 1);
}

TEST (SlotTree, AFloodOfSlotChildrenPublishesEachUsedSlotOnce)
{
    juce::ValueTree slots ("playSlots");
    for (int i = 0; i < 100000; ++i)
        slots.appendChild (slotWith ({ { "index", i % 3 }, { "used", true }, { "name", juce::String (i) } }), nullptr);

    SlotBank bank;
    const auto before = bank.retired.size();
    loadSlotsTree (slots, bank);
    // One block for each of the 12 slots plus one more for each of the 3 used ones: the cost
    // follows the slots, not the 100000 children.
    EXPECT_EQ (bank.retired.size(), before + 12 + 3);
    EXPECT_EQ (bank.slots[0].name, "99999") << "the later child wins";
    // 99997 is the last i below 100000 with i % 3 == 1; 99999 is the last with remainder 0.
    EXPECT_EQ (bank.slots[1].name, "99997");
}
