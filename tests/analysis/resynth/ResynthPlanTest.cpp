#include "analysis/resynth/ResynthPlan.h"
#include "analysis/resynth/SampleAnalysis.h"
#include "state/LockGroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

// The resynthesis plan: which parameter writes and side writes an analysis
// implies, and what a lock mask leaves of them.

using namespace VeskSampleResynth;

namespace
{
constexpr int filterBit = 1 << vesklocks::filter, modBit = 1 << vesklocks::mod, enginesBit = 1 << vesklocks::engines;

/** An analysis that exercises every branch: pitched, filter envelope, body,
    unison, image, resonator carrying the tuning, MSEG, burst, pitch envelope. */
std::unique_ptr<Analysis> fullAnalysis()
{
    auto a = std::make_unique<Analysis>();
    auto& i = a->info;
    i.ok = a->valid = true;
    i.pitched = true;
    i.fineTuneCents = 12.0f;
    i.resoFineTuneCents = -7.0f;
    i.resoTuneSet = i.resoFitAccepted = true;
    i.resoTone = 0.6f;
    i.filterEnvValid = i.filterMoving = true;
    i.filterKind = 2;
    i.filterFourPole = 1;
    i.filterEnvBase = 0.4f;
    i.filterEnvAmount = 0.3f;
    i.brightMsegValid = true;
    i.brightMseg = "M 0 1 | L 0.0000 1.0000";
    i.brightMsegRange = { 1.5f, 0.25f };
    i.bodyFound = true;
    i.bodyAmount = 0.8f;
    i.unisonFound = true;
    i.unisonVoices = 3;
    i.widthFound = true;
    i.imageWidth = 0.4f;
    i.burstFound = true;
    i.pitchEnvValid = true;
    i.pitchEnvAmount = 3000.0f;
    i.pitchEnvHasAttack = false;
    i.pitchEnvAttack = 0.02f;
    i.pan = 0.3f;
    a->airA = 0.2f;
    a->airB = 0.4f;
    a->estimateA.bright = 0.7f;
    a->estimateB.bright = 0.1f;
    return a;
}

std::map<juce::String, float> byId (const std::vector<Write>& writes)
{
    std::map<juce::String, float> m;
    for (const auto& w : writes)
        m.emplace (w.paramId, w.value); // first one wins
    return m;
}
} // namespace

TEST (ResynthPlan, EmptyMaskKeepsEveryIdOnceWithTheFirstValue)
{
    const auto a = fullAnalysis();
    const auto list = estimates (*a, true, true);
    const auto plan = buildPlan (*a, 0);

    std::set<juce::String> ids;
    for (const auto& w : list)
        ids.insert (w.paramId);
    ASSERT_EQ (plan.writes.size(), ids.size());
    const auto first = byId (list);
    for (const auto& w : plan.writes)
        EXPECT_EQ (w.value, first.at (w.paramId)) << w.paramId;

    const auto m = byId (plan.writes);
    EXPECT_FLOAT_EQ (m.at ("pitch"), -0.07f) << "the resonator carries the tuning";
    EXPECT_FLOAT_EQ (m.at ("cutoff"), 0.25f) << "the MSEG's low level";
    EXPECT_FLOAT_EQ (m.at ("filtenv"), 0.0f);
    EXPECT_FLOAT_EQ (m.at ("filttype"), 2.0f);
    EXPECT_FLOAT_EQ (m.at ("f2_filttype"), 9.0f);
    EXPECT_FLOAT_EQ (m.at ("bright"), 0.7f);
    EXPECT_FLOAT_EQ (m.at ("bright_b"), 0.1f);
    EXPECT_FLOAT_EQ (m.at ("air_b"), 0.4f);
    EXPECT_FLOAT_EQ (m.at ("univoices"), 3.0f);
    EXPECT_FLOAT_EQ (m.at ("postImg_width"), 1.0f);
    EXPECT_EQ (m.at ("pan"), m.at ("pan_b"));

    EXPECT_TRUE (plan.enginesWritable && plan.sourceWritable && plan.modWritable);
    EXPECT_TRUE (plan.resonator && plan.postImage && plan.burst && plan.brightMsegOn);
    EXPECT_FALSE (plan.pitchEnv) << "no pitch envelope while the resonator sets the tuning";
    EXPECT_FLOAT_EQ (plan.pitchEnvAttack, 0.001f) << "an envelope without attack";
    EXPECT_FLOAT_EQ (plan.pitchEnvSemitones, 30.0f);
    EXPECT_FLOAT_EQ (plan.brightMsegSeconds, 1.5f);
}

TEST (ResynthPlan, FilterLockDropsTheResonatorAndItsTuning)
{
    const auto a = fullAnalysis();
    const auto plan = buildPlan (*a, filterBit);
    const auto m = byId (plan.writes);
    EXPECT_FLOAT_EQ (m.at ("pitch"), 0.12f);
    EXPECT_EQ (m.count ("cutoff"), 0u) << "the filter's own knobs stay";
    for (const auto& w : plan.writes)
        EXPECT_NE (vesklocks::groupForParam (w.paramId), (int) vesklocks::filter) << w.paramId;
    for (const auto& w : estimates (*a, false, false))
        EXPECT_FALSE (w.paramId.startsWith ("f2_")) << w.paramId;
    const auto unlockedFilter = byId (estimates (*a, false, false));
    EXPECT_FLOAT_EQ (unlockedFilter.at ("cutoff"), 0.4f) << "without the MSEG the envelope base";
    EXPECT_FLOAT_EQ (unlockedFilter.at ("filtenv"), 0.3f);
    EXPECT_FALSE (plan.resonator || plan.filterShapesWritable || plan.brightMsegOn);
    EXPECT_TRUE (plan.pitchEnv) << "the glide comes back once the resonator is not set";
    EXPECT_TRUE (plan.ampShapesWritable);
}

TEST (ResynthPlan, FlagsFollowTheirGroups)
{
    const auto a = fullAnalysis();
    const auto engines = buildPlan (*a, enginesBit);
    EXPECT_FALSE (engines.enginesWritable || engines.sourceWritable);
    EXPECT_EQ (byId (engines.writes).count ("bright"), 0u);
    const auto mod = buildPlan (*a, modBit);
    EXPECT_FALSE (mod.modWritable || mod.burst || mod.pitchEnv || mod.brightMsegOn || mod.ampShapesWritable);
    EXPECT_FLOAT_EQ (byId (mod.writes).at ("cutoff"), 0.4f) << "MOD locked: no MSEG, so the envelope base";
}

TEST (ResynthPlan, ALowPassHeardAsTwoSectionsRunsFilterTwoAsFilterOnesSecond)
{
    // A moving low-pass of two resonant sections: filter 1 and filter 2 each
    // play one 12 dB section with the same cutoff, resonance and envelope.
    // A resonator in filter 2 or a locked filter group keeps one filter.
    auto a = std::make_unique<Analysis>();
    auto& i = a->info;
    i.ok = a->valid = i.pitched = true;
    i.filterEnvValid = i.filterMoving = i.filterTwoSections = true;
    i.filterKind = 0;
    i.filterFourPole = 1;
    i.filterEnvBase = 0.25f;
    i.filterEnvAmount = 0.4f;
    i.resonance = 0.25f;
    i.filterAttack = 1.4f;
    i.filterRelease = 9.0f;

    const auto plan = buildPlan (*a, 0);
    EXPECT_TRUE (plan.filterSeries);
    const auto m = byId (plan.writes);
    EXPECT_FLOAT_EQ (m.at ("filtslope"), 0.0f);
    ASSERT_EQ (m.count ("filt2route"), 1u) << "a routing left at PARALLEL would add the sections";
    EXPECT_FLOAT_EQ (m.at ("filt2route"), 0.0f) << "SERIAL";
    for (const char* id : { "filttype", "filtslope", "cutoff", "filtenv", "resonance", "fattack", "fdecay", "fsustain", "frelease" })
    {
        ASSERT_EQ (m.count ("f2_" + juce::String (id)), 1u) << id;
        EXPECT_EQ (m.at ("f2_" + juce::String (id)), m.at (id)) << id;
    }

    i.resoFitAccepted = true;
    const auto withResonator = buildPlan (*a, 0);
    EXPECT_FALSE (withResonator.filterSeries);
    EXPECT_FLOAT_EQ (byId (withResonator.writes).at ("filtslope"), 1.0f) << "one filter plays both sections";
    EXPECT_FLOAT_EQ (byId (withResonator.writes).at ("f2_filttype"), 9.0f);
    i.resoFitAccepted = false;
    const auto locked = buildPlan (*a, filterBit);
    EXPECT_FALSE (locked.filterSeries);
    EXPECT_EQ (byId (locked.writes).count ("f2_cutoff"), 0u);
}

TEST (ResynthPlan, LockReportNamesTheTouchedLockedGroups)
{
    const auto a = fullAnalysis();
    EXPECT_TRUE (lockedGroupsTouched (*a, 0).empty());
    const auto groups = lockedGroupsTouched (*a, enginesBit | modBit | (1 << vesklocks::fx));
    EXPECT_EQ (groups, (std::vector<int> { vesklocks::engines, vesklocks::mod })) << "FX is locked but untouched";
    EXPECT_EQ (lockReport (groups), "Locked sections not changed: ENGINES, MOD");
    EXPECT_EQ (lockReport ({}), "");

    // A plain note with nothing for MOD leaves MOD out of the report.
    Analysis plain;
    plain.info.pitched = true;
    EXPECT_EQ (lockedGroupsTouched (plain, enginesBit | modBit), (std::vector<int> { vesklocks::engines }));
}

TEST (ResynthPlan, PitchEnvelopeDepthsSplitOverTwoSlots)
{
    EXPECT_EQ (pitchEnvDepths (30.0f, 12.0f), (std::vector<float> { 1.0f, 0.25f }));
    EXPECT_EQ (pitchEnvDepths (-6.0f, 12.0f), (std::vector<float> { 0.25f }));
    EXPECT_EQ (pitchEnvDepths (100.0f, 12.0f), (std::vector<float> { 1.0f, 1.0f })) << "at most two slots";
    EXPECT_EQ (pitchEnvDepths (5.0f, 0.0f), (std::vector<float> { 0.0f }));
}

TEST (ResynthPlan, AStackLinedUpByADetuneSwellKeepsItsPhasesOnlyWithTheSwell)
{
    // Spread phases line the copies up at the source's moment only with the
    // swell that drifts them there; without it the copies start at random.
    struct Case
    {
        const char* name;
        float phaseStep;
        int lockMask;
        bool swell;
        float phaseMode;
    };
    const Case cases[] = { { "steps read, nothing locked", 0.37f, 0, true, 0.0f },
                           { "steps read, MOD slots locked", 0.37f, modBit, false, 1.0f },
                           { "no steps read", -1.0f, 0, false, 1.0f } };
    for (const auto& c : cases)
    {
        Analysis a;
        auto& i = a.info;
        i.ok = a.valid = true;
        i.pitched = true;
        i.fundamentalHz = 220.0f;
        i.unisonFound = true;
        i.unisonVoices = 7;
        i.unisonDetuneCents = 15.0f;
        i.unisonPhaseStep = c.phaseStep;
        const auto plan = buildPlan (a, c.lockMask);
        EXPECT_EQ (plan.unisonSweep, c.swell) << c.name;
        EXPECT_EQ (byId (plan.writes).at ("uniphase"), c.phaseMode) << c.name;
        if (c.swell)
        {
            EXPECT_FLOAT_EQ (plan.unisonSweepCents, 35.0f) << c.name;
            EXPECT_GT (plan.unisonSweepSeconds, 0.05f) << c.name;
            EXPECT_LT (plan.unisonSweepSeconds, 0.8f) << c.name;
        }
    }
}

TEST (ResynthPlan, ABreathyOnsetReadAsAGlideOfOverAnOctaveIsNoPitchEnvelope)
{
    // The breath before a recorded saxophone's tone reads as a pitch some
    // octaves up falling onto the note; the note itself plays no such chirp.
    Analysis sax;
    const juce::File file (juce::String (VESK_TEST_DATA_DIR) + "/processor/fixtures/recorded-notes/alto-sax-E4-vibrato.wav");
    ASSERT_TRUE (analyseForImport (file, sax));
    EXPECT_FALSE (buildPlan (sax, 0).pitchEnv) << "a glide of " << sax.info.pitchEnvAmount << " cents was kept";

    // A glide of that size on a note without noise (a swept drum) is kept,
    // and so is a smaller one on a breathy note. A breath heard but played
    // under its level (held down under the top of the band) is still breath.
    struct Case { float cents, noise, heard; bool kept; };
    for (const auto& c : { Case { 3000.0f, 0.0f, 0.0f, true }, Case { -3000.0f, 0.3f, 0.3f, false },
                           Case { 3000.0f, 0.3f, 0.3f, false }, Case { 600.0f, 0.3f, 0.3f, true },
                           Case { 3000.0f, 0.02f, 0.3f, false }, Case { 3000.0f, 0.02f, 0.02f, true } })
    {
        auto a = fullAnalysis();
        a->info.resoTuneSet = a->info.resoFitAccepted = false;
        a->info.pitchEnvAmount = c.cents;
        a->info.noiseA = a->info.noiseB = c.noise;
        a->info.noiseHeard = c.heard;
        EXPECT_EQ (buildPlan (*a, 0).pitchEnv, c.kept) << c.cents << " cents, noise " << c.noise << ", heard " << c.heard;
    }
}

TEST (ResynthPlan, AFilterOpeningToANoiseLowPassKeepsItsOpeningAndSettlesThere)
{
    // Filter 1 read opening slowly to fully open, with the noise played
    // through a low-pass: the written envelope starts where the read one
    // does, takes as long, and holds at the noise's cutoff. Without a noise
    // low-pass, or where the envelope holds under it, it is written as read.
    const float at6k = std::log (6000.0f / 20.0f) / std::log (1000.0f);
    struct Case
    {
        const char* name;
        float base, amount, sustain, noiseLowpassHz;
        float cutoff, held; // written base and where base + amount x sustain holds
    };
    const Case cases[] = {
        { "opens to full over the noise low-pass", 0.6f, 0.4f, 1.0f, 6000.0f, 0.6f, at6k },
        { "overshoots and settles open", 0.5f, 0.8f, 0.7f, 6000.0f, 0.5f, at6k },
        { "starts over the noise low-pass", 0.95f, 0.05f, 1.0f, 6000.0f, at6k, at6k },
        { "no noise low-pass", 0.6f, 0.6f, 1.0f, 0.0f, 0.6f, 1.2f },
        { "holds under the noise low-pass", 0.3f, 0.4f, 1.0f, 6000.0f, 0.3f, 0.7f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto a = std::make_unique<Analysis>();
        auto& i = a->info;
        i.ok = a->valid = i.pitched = i.filterEnvValid = true;
        i.filterEnvBase = c.base;
        i.filterEnvAmount = c.amount;
        i.filterSustain = c.sustain;
        i.filterAttack = 0.3f;
        i.noiseLowpassHz = c.noiseLowpassHz;
        const auto m = byId (buildPlan (*a, 0).writes);
        EXPECT_NEAR (m.at ("cutoff"), c.cutoff, 1.0e-5f);
        EXPECT_NEAR (m.at ("cutoff") + m.at ("filtenv") * m.at ("fsustain"), c.held, 1.0e-5f);
        EXPECT_FLOAT_EQ (m.at ("fattack"), 0.3f);
    }
}
