/*
 * Pins how parameter and target ids become the names shown to the user. describe splits an id
 * either into a modulation slot with its own parameter name, or into a label with a section and an
 * optional group; both kinds get a full name that stands on its own. fullName starts from the same
 * id but can put a user's slot name in place of MOD and its number. The last test runs over the
 * whole target table to show that the full names tell the targets apart.
 */
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"

#include <gtest/gtest.h>

namespace
{
// One id with the parts expected from it. slot counts from 0 and is -1 for ids outside the slots.
// Slot ids fill slotParam and leave label, section and group empty; other ids do the reverse,
// though group may stay empty.
struct Case
{
    const char* id;
    int slot;
    const char* slotParam;
    const char* label;
    const char* section;
    const char* group;
    const char* full;
};
} // namespace

TEST (DisplayNames, Describe)
{
    // Numbers in ids and names differ by kind: lfo1 is slot 0 and shows as MOD 1, while postEq_b0
    // shows as BAND 1. An id that fits no rule, such as lfoX_rate, is upper-cased with spaces for
    // underscores and goes to CONTROLS. An unknown effect such as fxNew_gain still gets a group
    // from its prefix. For engine B the label may lack the B, as in AIR, but the full name has it.
    const Case cases[] = {
        { "lfo1_rate", 0, "RATE", "", "", "", "MOD 1 RATE" },
        { "lfo3_rate", 2, "RATE", "", "", "", "MOD 3 RATE" },
        { "lfo12_p1amt", 11, "PROC1", "", "", "", "MOD 12 PROC1" },
        { "lfo10_syncmult", 9, "SYNC MULT", "", "", "", "MOD 10 SYNC MULT" },
        { "lfo2_new_key", 1, "NEW KEY", "", "", "", "MOD 2 NEW KEY" },
        { "lfoX_rate", -1, "", "LFOX RATE", "CONTROLS", "", "LFOX RATE" },
        { "lfo_rate", -1, "", "LFO RATE", "CONTROLS", "", "LFO RATE" },
        { "mod2_padx", 1, "PAD X", "", "", "", "MOD 2 PAD X" },
        { "mod2_pady", 1, "PAD Y", "", "", "", "MOD 2 PAD Y" },
        { "fxSat_drive", -1, "", "SATURATE DRIVE", "EFFECTS", "SATURATE", "SATURATE DRIVE" },
        { "fxGrind_grind", -1, "", "GRIND AMOUNT", "EFFECTS", "GRIND", "GRIND AMOUNT" },
        { "fxChorus_syncmult", -1, "", "CHORUS SYNC MULT", "EFFECTS", "CHORUS", "CHORUS SYNC MULT" },
        { "fxRez_foo_bar", -1, "", "RERE8R FOO BAR", "EFFECTS", "RERE8R", "RERE8R FOO BAR" },
        { "fxNew_gain", -1, "", "NEW GAIN", "EFFECTS", "NEW", "NEW GAIN" },
        { "fxmix", -1, "", "MIX", "EFFECTS", "", "MIX" },
        { "postComp_xhi", -1, "", "COMP HI X", "POST", "COMP", "COMP HI X" },
        { "postComp_xlo", -1, "", "COMP LO X", "POST", "COMP", "COMP LO X" },
        { "postComp_in", -1, "", "COMP IN", "POST", "COMP", "COMP IN" },
        { "postEq_out", -1, "", "EQ OUT", "POST", "EQ", "EQ OUT" },
        { "postEq_b0_freq", -1, "", "EQ BAND 1 FREQ", "POST", "EQ", "EQ BAND 1 FREQ" },
        { "postEq_b2_gain", -1, "", "EQ BAND 3 GAIN", "POST", "EQ", "EQ BAND 3 GAIN" },
        { "postImg_width", -1, "", "IMAGE WIDTH", "POST", "IMAGE", "IMAGE WIDTH" },
        { "postLim_ceiling", -1, "", "LIMIT CEILING", "POST", "LIMIT", "LIMIT CEILING" },
        { "postImg_other", -1, "", "POSTIMG OTHER", "CONTROLS", "", "POSTIMG OTHER" },
        { "air_b", -1, "", "AIR", "ENGINE B", "", "AIR B" },
        { "shapeinf_b", -1, "", "SHAPE BLEND B", "ENGINE B", "", "SHAPE BLEND B" },
        { "pan_b", -1, "", "PAN B", "ENGINE B", "", "PAN B" },
        { "shapeinf", -1, "", "SHAPE BLEND", "ENGINE A", "", "SHAPE BLEND" },
        { "play_rate", -1, "", "RATE", "PLAY", "", "PLAY RATE" },
        { "fm_fixed", -1, "", "FIXED", "FM", "", "FM FIXED" },
        { "f2_cutoff", -1, "", "F2 CUTOFF", "FILTER", "", "F2 CUTOFF" },
        { "f2_filtreso_gain", -1, "", "F2 RESO GAIN", "FILTER", "", "F2 RESO GAIN" },
        { "f2_on", -1, "", "F2 ON", "FILTER", "", "F2 ON" },
        { "glide", -1, "", "BLEND", "CONTROLS", "", "BLEND" },
        { "voice_level", -1, "", "LEVEL", "CONTROLS", "", "LEVEL" },
        { "hb_pos2", -1, "", "HB POS 2", "BODY", "", "HB POS 2" },
        { "uniwidth", -1, "", "UNI WIDTH", "AMP ENV", "", "UNI WIDTH" },
        { "seed", -1, "", "SEED", "CONTROLS", "", "SEED" },
        { "f2_keytrack_anchor", -1, "", "F2 KEYTRACK ANCHOR", "CONTROLS", "", "F2 KEYTRACK ANCHOR" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto info = vesktarget::describe (c.id);
        // The flag is not a column of its own, because it must agree with the slot number.
        EXPECT_EQ (info.isModSlot, c.slot >= 0);
        EXPECT_EQ (info.slot, c.slot);
        EXPECT_EQ (info.slotParam, c.slotParam);
        EXPECT_EQ (info.label, c.label);
        EXPECT_EQ (info.section, c.section);
        EXPECT_EQ (info.group, c.group);
        EXPECT_EQ (info.full, c.full);
    }
}

TEST (DisplayNames, FullNameUsesTheSlotName)
{
    // An empty slot name counts as no name, so MOD 1 is used just as it is without any function.
    const auto none = [] (int) { return juce::String(); };
    // The function receives the slot counted from 0: lfo1 asks for 0 and mod3 for 2.
    const auto named = [] (int slot) { return slot == 0 ? juce::String ("BASS WOBBLE") : juce::String ("ARP"); };

    EXPECT_EQ (vesktarget::fullName ("lfo1_rate", {}), "MOD 1 RATE");
    EXPECT_EQ (vesktarget::fullName ("lfo1_rate", none), "MOD 1 RATE");
    EXPECT_EQ (vesktarget::fullName ("lfo1_rate", named), "BASS WOBBLE RATE");
    EXPECT_EQ (vesktarget::fullName ("mod3_pady", named), "ARP PAD Y");
    // Ids outside the slots ignore the function.
    EXPECT_EQ (vesktarget::fullName ("air_b", named), "AIR B");
}

// Every modulation target has a name, and no two targets share one.
TEST (DisplayNames, EveryTargetHasItsOwnName)
{
    juce::StringArray names;
    for (const auto& row : kAllTargetsVec)
    {
        // Full names are compared because the shorter parts repeat: RATE belongs to both play_rate
        // and lfo1_rate, which only PLAY RATE and MOD 1 RATE tell apart.
        const auto name = vesktarget::fullName (row.id, {});
        EXPECT_TRUE (name.isNotEmpty()) << row.id;
        EXPECT_FALSE (names.contains (name)) << row.id << " " << name;
        names.add (name);
    }
}
