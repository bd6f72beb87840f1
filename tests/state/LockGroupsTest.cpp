/*
 * Checks how state keys are sorted by name: which lock group a parameter id, root property or
 * state child belongs to, which LFO slot a name refers to, and which ids are envelope parameters.
 * The first two tests are tables of names and expected results, with -1 for no group or no slot.
 * The last one walks the parameters of a real processor, so it depends on the parameter list as
 * well as on the name rules.
 */
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "state/StateKeys.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

TEST (LockGroups, KeysOfTheStateTreeFallIntoTheirGroups)
{
    struct Case
    {
        // The three classifiers share this signature, which lets one table and one loop serve them
        // all.
        int (*classify) (const juce::String&);
        const char* key;
        int group;
    };
    const auto param = vesklocks::groupForParam;
    const auto root = vesklocks::groupForRootProp;
    const auto child = vesklocks::groupForStateChild;
    // A shared prefix is not enough. A parameter needs "lfo", digits and an underscore, so
    // "lfo12_depth" is in group 4 while "lfoX_depth", "lfo_depth" and "lfo3" are in none; as root
    // properties, "lfo" and "lfo3Active" are in group 4 but "lfoCollapsed" is not. Case counts:
    // "gain" is in group 7, "Gain" in none.
    const Case cases[] = {
        { param, "lfo12_depth", 4 }, { param, "lfoX_depth", -1 }, { param, "lfo_depth", -1 }, { param, "lfo3", -1 },
        { param, "shape_b", 0 }, { param, "mesh", 0 }, { param, "hb_amt", 0 }, { param, "seed", 0 },
        { param, "morphblur", 1 }, { param, "f2_cutoff", 2 }, { param, "filtreso_mix", 2 }, { param, "body_gain", 2 },
        { param, "fenvtimex", 2 }, { param, "uniphase", 3 }, { param, "fxDelay_mix", 5 }, { param, "postLim_ceiling", 6 },
        { param, "postEqGridOctave", -1 }, { param, "gain", 7 }, { param, "play_on", 8 }, { param, "fm_amount", 9 },
        { param, "Gain", -1 }, { param, "", -1 },
        { root, "lfoCollapsed", -1 }, { root, "lfo", 4 }, { root, "lfo3Active", 4 }, { root, "LFO1Active", -1 },
        { root, "modMasterBypass", 4 }, { root, "unisonBypass", 3 }, { root, "filter2Active", 2 }, { root, "fmBypass", 9 },
        { root, "tuningKbm", 10 }, { root, "fxSyncMultSet", 5 }, { root, "fxMasterBypass", 5 }, { root, "fxRezPage", -1 },
        { root, "postPre2", 6 }, { root, "postEqGridOctave", -1 }, { root, "playSyncMultSet", -1 },
        { child, "VeskDrawnCycles", 0 }, { child, "modEnvShapes", 4 }, { child, "listenInput", 4 }, { child, "postEq", 6 },
        { child, "paramCurves", 11 }, { child, "playSlots", 8 }, { child, "PlayPatternData", -1 }, { child, "", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.classify (c.key), c.group) << c.key;

    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ (vesklocks::groupShortName (vesklocks::engines), "ENGINES");
    EXPECT_STREQ (vesklocks::groupShortName (vesklocks::curves), "CURVES");
}

TEST (LockGroups, SlotKeysNameTheirSlot)
{
    // The slot is the number after a leading "lfo" less one, whatever follows the digits: "lfo13x"
    // gives 12. A missing number or 0 gives -1.
    for (const auto& [name, slot] : { std::pair { "lfo10Active", 9 }, std::pair { "lfo", -1 }, std::pair { "lfo13x", 12 },
                                      std::pair { "lfoCollapsed", -1 }, std::pair { "lfo12_rate", 11 },
                                      std::pair { "lfo0Active", -1 }, std::pair { "xlfo1", -1 } })
        EXPECT_EQ (veskstate::lfoSlotIndexFromName (name), slot) << name;

    // The underscore straight after the digits decides, and nothing need follow it.
    for (const auto& [id, isSlotParam] : { std::pair { "lfo1_", true }, std::pair { "lfo1", false }, std::pair { "lfo_rate", false },
                                           std::pair { "lfo1Active", false }, std::pair { "lfo11_syncmult", true } })
        EXPECT_EQ (veskstate::isLfoParamId (id), isSlotParam) << id;
}

TEST (LockGroups, SeventeenEnvelopeParameters)
{
    vesktest::TestHost host;
    int count = 0;
    for (auto* p : host.processor().getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            count += vesksections::isEnvelopeParamId (withId->paramID) ? 1 : 0;
    // Adding or removing an envelope parameter in the processor changes this count, so the number
    // has to move with it.
    EXPECT_EQ (count, 17);
    EXPECT_TRUE (vesksections::isEnvelopeParamId ("f2_filtenv"));
    // The beginning of an envelope id does not count as one: this is "f2_filtenv" cut short.
    EXPECT_FALSE (vesksections::isEnvelopeParamId ("f2_filt"));
    EXPECT_FALSE (vesksections::isEnvelopeParamId ("aattac"));
}
