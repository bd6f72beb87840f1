// Which switch stretches a knob's range by ten, read off the knob's id.
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// The switch's id is formed from the knob's prefix: f2_fattack gives f2_fenvtimex. Sustain is a
// level and not a time, so it yields an empty string, as does an lfo id without a number.
// lfo99_rel still gets a name, so a result does not prove that such a parameter exists.
TEST (RangeModes, EnvelopeTimeKnobsNameTheirTimeModeParameter)
{
    const struct
    {
        const char* knob;
        const char* mode;
    } cases[] = {
        { "aattack", "aenvtimex" },       { "arelease", "aenvtimex" },       { "asustain", "" },
        { "fdecay", "fenvtimex" },        { "f2_fattack", "f2_fenvtimex" },  { "f2_fsustain", "" },
        { "lfo12_rel", "lfo12_timex" },   { "lfo7_hold", "lfo7_timex" },     { "lfo3_atk", "lfo3_timex" },
        { "lfo1_dec", "lfo1_timex" },     { "lfo_rel", "" },                 { "lfo3_rate", "" },
        { "lfo99_rel", "lfo99_timex" },   { "cutoff", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VeskAudioProcessor::envTimeModeParamFor (c.knob), c.mode) << c.knob;
}

// Ids count from 1, results from 0: lfo12_p2amt gives slot 11, stage 1. Unlike the lookup above,
// this one refuses a slot past 12.
TEST (RangeModes, ProcAmountIdsGiveTheirSlotAndStage)
{
    const struct
    {
        const char* id;
        bool isAmount;
        int slot, stage;
    } cases[] = {
        { "lfo3_p2amt", true, 2, 1 },  { "lfo1_p1amt", true, 0, 0 }, { "lfo12_p2amt", true, 11, 1 },
        { "lfo13_p1amt", false, 0, 0 }, { "lfo0_p2amt", false, 0, 0 }, { "lfo_p1amt", false, 0, 0 },
        { "lfo3_p3amt", false, 0, 0 },  { "lfo3_p1x10", false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Starting at -1 keeps an output left unwritten from passing as slot 0 or stage 0.
        int slot = -1, stage = -1;
        EXPECT_EQ (VeskAudioProcessor::procAmtStageFor (c.id, slot, stage), c.isAmount) << c.id;
        if (c.isAmount)
        {
            EXPECT_EQ (slot, c.slot) << c.id;
            EXPECT_EQ (stage, c.stage) << c.id;
        }
    }
}

TEST (RangeModes, TheProcScaleSwitchIsReadFromItsParameter)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    auto* param = p.getParameterState().getParameter ("lfo4_p2x10");
    ASSERT_NE (param, nullptr);
    EXPECT_FALSE (p.lfoProcScaleX10 (3, 1));
    param->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (p.lfoProcScaleX10 (3, 1));
    // Stage 0 of the same slot must not follow the switch that was just set for stage 1.
    EXPECT_FALSE (p.lfoProcScaleX10 (3, 0));
}
