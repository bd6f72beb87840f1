/*
 * Checks the table of modulation targets and the rules built on it. An id is turned into its index
 * in the table, and that index then serves to ask whether the target is available, whether it is
 * dormant under the current parameter values, and where its depth lies in the modulation engine. A
 * target is dormant while another control, such as an effect's type, leaves it without use. The
 * order and size of the table matter, since depths are addressed by index.
 */
#include "processor/params/LayoutFixture.h"
#include "processor/params/ModTargets.h"

#include <gtest/gtest.h>

#include <set>

using vesktargets::modTargetIndex;

TEST (ModTargets, IndexLookups)
{
    ASSERT_EQ (kAllTargetsVec.size(), 569u);

    // The indices follow from blocks. Each slot has 24 targets from 70 on, so lfo2 starts at 94
    // and lfo12 ends at 357. Pads alternate X and Y from 404, which puts mod12_pady at 404 + 2 *
    // 11 + 1 = 427. Eight EQ bands of three fill 440 to 463. Lookups are case-sensitive and give
    // -1 for ids that are not targets, even if they are parameters, like fxmix.
    const std::pair<const char*, int> cases[] = {
        { "position", 0 },          { "hb_gain3", 69 },        { "lfo1_rate", 70 },         { "lfo1_grid", 93 },
        { "lfo2_rate", 94 },        { "lfo12_grid", 357 },     { "fxSat_drive", 358 },      { "fxChorus_mix", 402 },
        { "fxGrind_srate", 403 },   { "mod1_padx", 404 },      { "mod1_pady", 405 },        { "mod12_pady", 427 },
        { "morphblur", 428 },       { "postComp_depth", 429 }, { "postEq_out", 439 },       { "postEq_b0_freq", 440 },
        { "postEq_b7_q", 463 },     { "play_rate", 464 },      { "pan", 473 },              { "postLim_link", 483 },
        { "f2_cutoff", 484 },       { "f2_frelease", 491 },    { "fm_amount", 492 },        { "play_slot", 498 },
        { "fxSat_on", 506 },        { "f2_on", 512 },          { "engmode", 513 },          { "lfo1_syncmult", 514 },
        { "lfo12_syncmult", 525 },  { "play_syncmult", 526 },  { "fxRez_mix", 527 },        { "fxRez_scglide", 548 },
        { "filtreso_inharm", 549 }, { "f2_filtreso_mix", 560 }, { "fxChorus_syncmult", 561 }, { "fxRez_on", 564 },
        { "filtreso_gain", 566 },   { "voice_level", 568 },    { "VOICE_LEVEL", -1 },       { "Position", -1 },
        { "", -1 },                 { "lfo13_rate", -1 },      { "lfo1_syncon", -1 },       { "fxmix", -1 },
        { "fxSmear_size", -1 },
    };
    for (const auto& [id, index] : cases)
        EXPECT_EQ (modTargetIndex (id), index) << id;

    std::set<std::string> unique;
    for (size_t t = 0; t < kAllTargetsVec.size(); ++t)
    {
        unique.insert (kAllTargetsVec[t].id);
        // The first flag marks exactly the block from 32 to 69.
        EXPECT_EQ (kAllTargetsVec[t].flags[0], (t >= 32 && t <= 69) ? 1 : 0) << t;
    }
    // A repeated id would leave one of its rows out of reach of a lookup by id.
    EXPECT_EQ (unique.size(), 569u);
}

// Every target moves a host parameter of that id, except the targets that exist
// only for modulation (pads, EQ bands, SYNC MULT, module switches, PLAY slot).
TEST (ModTargets, TargetsNameParameters)
{
    vesktest::LayoutProcessor processor;
    const juce::StringArray targetOnly { "play_syncmult", "fxChorus_syncmult", "fxDelay_syncmult", "fxSmear_syncmult",
                                         "fxSat_on", "fxGrind_on", "fxChorus_on", "fxDelay_on", "fxReverb_on",
                                         "fxSmear_on", "fxRez_on", "f2_on", "play_slot", "play_mute", "voice_level" };

    for (const auto& row : kAllTargetsVec)
    {
        const juce::String id (row.id);
        const bool modulationOnly = targetOnly.contains (id) || id.startsWith ("postEq_b")
                                    || (id.startsWith ("mod") && id.contains ("_pad"))
                                    || (id.startsWith ("lfo") && id.endsWith ("_syncmult"));
        // Checked both ways: a missing parameter fails, and so does a modulation-only target that
        // has gained one.
        EXPECT_EQ (processor.state.getParameter (id) != nullptr, ! modulationOnly) << id;
    }
}

TEST (ModTargets, FilterTwoTargetsNeedFilterTwo)
{
    int unavailable = 0;
    // The loop runs past both ends of the table; indices outside it count as available.
    for (int t = -2; t <= 570; ++t)
    {
        EXPECT_TRUE (vesktargets::isModTargetAvailable (t, true)) << t;
        if (! vesktargets::isModTargetAvailable (t, false))
        {
            ++unavailable;
            // Stops the test before a negative index is used on the table.
            ASSERT_GE (t, 0);
            EXPECT_TRUE (juce::String (kAllTargetsVec[(size_t) t].id).startsWith ("f2_")) << t;
        }
    }
    // 484 to 491 are eight targets, 512 is one, 555 to 560 are six and 567 is one, which makes 16.
    EXPECT_EQ (unavailable, 16);

    for (int t : { 484, 491, 512, 555, 560, 567 })
        EXPECT_FALSE (vesktargets::isModTargetAvailable (t, false)) << t;
    // These lie next to filter 2's ranges and would be caught by a range that is off by one.
    for (int t : { 492, 566, 483, 561 })
        EXPECT_TRUE (vesktargets::isModTargetAvailable (t, false)) << t;
}

TEST (ModTargets, DormantRules)
{
    vesktest::LayoutProcessor processor;
    const int bits = modTargetIndex ("fxGrind_bits");

    // The state is set up by giving control its value and fxRez_snap the value in snap; dormant is
    // the expected answer for target.
    struct Case
    {
        const char* target;
        const char* control;
        float controlValue;
        float snap;
        bool dormant;
    };
    // fxRez_root shows a rule with two controls: modes 1 to 3 wake it, mode 0 does not, and in
    // mode 4 it depends on snap, where 2 wakes it while 0 and 3 do not. The resonator targets need
    // type 9 on their own filter, so f2_filtreso_pos stays dormant when just filttype is 9.
    const Case cases[] = {
        { "fxGrind_bits", "fxGrind_type", 0, 0, true },   { "fxGrind_bits", "fxGrind_type", 3, 0, false },
        { "fxGrind_ratio", "fxGrind_type", 0, 0, false }, { "fxGrind_srate", "fxGrind_type", 3, 0, true },
        { "fxRez_root", "fxRez_mode", 0, 0, true },       { "fxRez_root", "fxRez_mode", 1, 0, false },
        { "fxRez_root", "fxRez_mode", 2, 0, false },      { "fxRez_root", "fxRez_mode", 3, 0, false },
        { "fxRez_root", "fxRez_mode", 4, 0, true },       { "fxRez_root", "fxRez_mode", 4, 2, false },
        { "fxRez_root", "fxRez_mode", 4, 3, true },       { "fxRez_scsens", "fxRez_mode", 4, 0, false },
        { "fxRez_sccut", "fxRez_mode", 1, 0, true },      { "filtreso_mix", "filttype", 9, 0, false },
        { "filtreso_gain", "filttype", 0, 0, true },      { "f2_filtreso_gain", "f2_filttype", 9, 0, false },
        { "f2_filtreso_pos", "filttype", 9, 0, true },    { "fxReverb_shimmer", "fxReverb_type", 2, 0, false },
    };
    for (const auto& c : cases)
    {
        // All cases share one processor, so a type 9 left by an earlier case would wake the
        // resonator targets in a later one.
        processor.set ("filttype", 0);
        processor.set ("f2_filttype", 0);
        processor.set (c.control, c.controlValue);
        processor.set ("fxRez_snap", c.snap);
        EXPECT_EQ (vesktargets::modTargetDormant (modTargetIndex (c.target), processor.state), c.dormant)
            << c.target << " with " << c.control << " = " << c.controlValue << ", snap " << c.snap;
    }

    // Targets without a dormant row never sleep; indices outside the table have none.
    EXPECT_FALSE (vesktargets::modTargetDormant (modTargetIndex ("cutoff"), processor.state));
    EXPECT_FALSE (vesktargets::modTargetDormant (-1, processor.state));
    EXPECT_FALSE (vesktargets::modTargetDormant (569, processor.state));
    EXPECT_EQ (dormantDefOf (-1), nullptr);
    EXPECT_EQ (dormantDefOf (569), nullptr);
    EXPECT_EQ (dormantDefOf (modTargetIndex ("cutoff")), nullptr);
    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_NE (dormantDefOf (bits), nullptr);
    EXPECT_STREQ (dormantDefOf (bits)->label, "BITCRUSH");
    EXPECT_STREQ (dormantDefOf (modTargetIndex ("fxRez_root"))->label, "ROOT/CHORD/SCALE");
}

TEST (ModTargets, DormantCountRoundsTheRawControlValue)
{
    // A choice stores whole indices, so the rounding rule is checked on a raw value.
    vesktest::LayoutProcessor processor;
    const int bits = modTargetIndex ("fxGrind_bits");
    // Writing the raw value bypasses the parameter, which would snap a fraction to a whole index
    // first.
    auto* raw = processor.state.getRawParameterValue ("fxGrind_type");

    // fxGrind_bits is awake at 3. 3.4 rounds to 3, 3.5 goes up to 4 and 2.5 goes up to 3, so
    // halves do not go to the even number. 40 matches no type and leaves it dormant.
    const std::pair<float, bool> cases[] = { { 3.4f, false }, { 3.5f, true }, { 2.5f, false }, { 40.0f, true } };
    for (const auto& [value, dormant] : cases)
    {
        raw->store (value);
        EXPECT_EQ (vesktargets::modTargetDormant (bits, processor.state), dormant) << value;
    }
}

TEST (ModTargets, CountDormantRoutings)
{
    vesktest::LayoutProcessor processor;
    auto engine = std::make_unique<tarvol::VeskModEngine>();
    const int bits = modTargetIndex ("fxGrind_bits");
    // Depths lie in one flat array with 569 entries per slot, so slot 3 starts at 1707. The lambda
    // returns a reference so that the tests can assign through it.
    const auto depth = [&] (int slot, int target) -> auto& { return engine->depth[(size_t) (slot * 569 + target)]; };

    engine->slots[0].active = true;
    engine->slots[3].active = true;
    engine->slots[5].active = false;
    depth (0, bits) = 0.5f;
    // A negative depth is a routing too, so its size counts and not its sign.
    depth (3, bits) = -0.2f;
    depth (5, bits) = 0.9f;     // inactive slot
    depth (7, bits) = 0.0000005f; // below the threshold

    processor.set ("fxGrind_type", 0);
    // Counts the routings that are dormant now and would wake if the named control took the given
    // value. Slots 0 and 3 qualify for type 3. Type 4 would not wake them, and fxDelay_type has no
    // bearing on this target.
    EXPECT_EQ (vesktargets::countDormantRoutingsFor (processor.state, *engine, true, "fxGrind_type", 3), 2);
    EXPECT_EQ (vesktargets::countDormantRoutingsFor (processor.state, *engine, true, "fxGrind_type", 4), 0);
    EXPECT_EQ (vesktargets::countDormantRoutingsFor (processor.state, *engine, true, "fxDelay_type", 3), 0);

    processor.set ("fxGrind_type", 3);
    // With the type already at 3 the routings are awake, so choosing 3 again would wake nothing.
    EXPECT_EQ (vesktargets::countDormantRoutingsFor (processor.state, *engine, true, "fxGrind_type", 3), 0);

    // Filter 2's resonator knobs count only while filter 2 runs.
    const int f2mix = modTargetIndex ("f2_filtreso_mix");
    depth (0, f2mix) = 0.3f;
    processor.set ("f2_filttype", 0);
    // Type 9 would wake the mix knob, which gives 1 while filter 2 runs. With the flag false the
    // same routing is left out.
    EXPECT_EQ (vesktargets::countDormantRoutingsFor (processor.state, *engine, true, "f2_filttype", 9), 1);
    EXPECT_EQ (vesktargets::countDormantRoutingsFor (processor.state, *engine, false, "f2_filttype", 9), 0);
}
