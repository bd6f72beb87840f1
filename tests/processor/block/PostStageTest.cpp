/*
 * Renders notes and a stock phrase through the whole plug-in to check its output stage: ceiling,
 * gain placement, bypass fades, allocation, and the loading of saved state. Level tests render
 * twice, once before and once after a switch, and compare RMS windows one note period long, so
 * that the waveform itself does not show up as level movement. The switches are properties of the
 * state tree, some of which take effect through loadPostFromState, while parameters are set by
 * plain value and read when a block is processed.
 */
#include "processor/PluginProcessor.h"
#include "processor/audition/DefaultPhraseRender.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
constexpr double kRate = 48000.0;

/** The phrase scripts/run.sh renders, with the patch changed first. */
juce::AudioBuffer<float> phraseWith (const std::function<void (VeskAudioProcessor&)>& change)
{
    // The factory returns an owning raw pointer, so the unique_ptr frees the synth after the
    // render. Each call builds a fresh instance, and no settings carry over from one phrase to the
    // next.
    std::unique_ptr<juce::AudioProcessor> synth (createPluginFilter());
    // An empty function leaves the default patch. A change runs before the render starts, so the
    // phrase is heard with it from its first sample.
    if (change)
        change (dynamic_cast<VeskAudioProcessor&> (*synth));
    return VeskAudition::renderDefaultPhrase (*synth);
}

/** Switches the post modules and the limiter as the post panel does: the root
    properties and the run-time fields together. */
void setPostSwitches (VeskAudioProcessor& p, bool modulesOn, bool limiterOn)
{
    // A ValueTree is a handle to shared data, so writing through this copy changes the processor's
    // own state.
    auto root = p.getParameterState().state;
    // The properties store bypass, the opposite of on, hence the negations here and for the
    // limiter.
    for (int m = 0; m < 3; ++m)
        root.setProperty ("postBypass" + juce::String (m), ! modulesOn, nullptr);
    root.setProperty ("postBypass3", ! limiterOn, nullptr);
    // The properties alone do not show that the run-time flags have changed; this call brings them
    // into line, so it has to come after the writes.
    p.loadPostFromState();
}

// Amplitude to decibels: 0.5 gives about -6.02. Zero gives minus infinity, so the window loops add
// 1.0e-9 first, which puts silence at about -180 dB.
float dbOf (float v) { return 20.0f * std::log10 (v); }
} // namespace

TEST (PostStage, TheDefaultPatchStaysUnderTheCeiling)
{
    // The ceiling of -0.3 dB as a linear peak, about 0.966.
    const float ceiling = std::pow (10.0f, -0.3f / 20.0f);
    const auto plain = phraseWith (nullptr);
    EXPECT_EQ (measure::nonFiniteCount (plain), 0);
    EXPECT_GT (measure::peak (plain), 0.1f);
    EXPECT_LE (measure::peak (plain), ceiling);

    const auto loud = phraseWith ([] (VeskAudioProcessor& p) {
        setPostSwitches (p, true, true);
        vesktest::setPlain (p.getParameterState(), "gain", 12.0f);
    });
    EXPECT_LE (measure::peak (loud), ceiling) << "the limiter holds the ceiling at +12 dB of gain";
    // The lower bound, about 0.77, shows that the limiter is really being driven to its ceiling; a
    // render that was merely quiet would pass the check above.
    EXPECT_GT (measure::peak (loud), 0.8f * ceiling);

    const auto quiet = phraseWith ([] (VeskAudioProcessor& p) { vesktest::setPlain (p.getParameterState(), "gain", -40.0f); });
    const float drop = dbOf (measure::rms (plain, 0)) - dbOf (measure::rms (quiet, 0));
    // From the default gain of -6 dB down to -40 dB is 34 dB. The tight tolerance also shows that
    // the default path is linear: any level-dependent stage would change the difference.
    EXPECT_NEAR (drop, 34.0f, 0.05f);
}

TEST (PostStage, GainPositionCrossfadesOverFifteenMsWithoutAClick)
{
    TestHost host;
    auto& p = host.vesk();
    host.prepare (kRate, 256);
    setPostSwitches (p, false, true);
    vesktest::setPlain (p.getParameterState(), "postLim_drive", 18.0f);
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 1.0f), 0);
    // 40 blocks are 10240 samples, about 213 ms, which takes the note past its attack before
    // anything is measured. These samples also serve as the reference for the click check at the
    // end.
    const auto steady = host.render (40).audio;

    // Before the limiter the -6 dB gain is limited away; after it, it is heard.
    vesktest::setPlain (p.getParameterState(), "gainpos", 1.0f);
    const auto out = host.render (20).audio;
    // Levels over windows of one period of the note (220 Hz), so they are steady.
    const int window = (int) std::lround (kRate / 220.0);
    // 48000 / 220 rounds to 218 samples, about 4.5 ms, so the 5120 samples give 23 whole windows;
    // the remainder is dropped.
    std::vector<float> levels;
    for (int i = 0; i + window <= out.getNumSamples(); i += window)
        levels.push_back (dbOf (measure::rms (out, 0, i, window) + 1.0e-9f));
    float biggestStep = 0.0f;
    for (size_t k = 1; k < levels.size(); ++k)
        biggestStep = std::max (biggestStep, std::abs (levels[k] - levels[k - 1]));
    const float before = levels.front(), after = levels.back();
    EXPECT_NEAR (before - after, 6.0f, 1.0f);
    // A 15 ms fade covers about 3.3 windows, so 6 dB averages about 1.8 dB a window. A hard switch
    // would put nearly all of it into one or two steps and exceed the limit.
    EXPECT_LT (biggestStep, 2.5f) << "the change is spread over 15 ms";
    int moving = 0;
    // Counts the windows clearly between the two levels, with 0.5 dB of margin at each end. A fade
    // of 3.3 windows touches two to five of them, depending on how it falls on the window grid.
    for (float level : levels)
        moving += (level < before - 0.5f && level > after + 0.5f) ? 1 : 0;
    EXPECT_GE (moving, 2);
    EXPECT_LE (moving, 5);

    // No click: no sample-to-sample step beyond those of the steady sound before.
    auto biggestSampleStep = [] (const juce::AudioBuffer<float>& b, int from, int to)
    {
        float m = 0.0f;
        for (int i = from + 1; i < to; ++i)
            m = std::max (m, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));
        return m;
    };
    // The first 1200 samples (25 ms) contain the whole fade. The reference starts at sample 4800,
    // 100 ms into the note, so that the attack cannot raise the allowed step.
    EXPECT_LE (biggestSampleStep (out, 0, 1200), 1.05f * biggestSampleStep (steady, 4800, steady.getNumSamples()));
}

TEST (PostStage, RackAndPostMasterBypassesCrossfadeOverFifteenMs)
{
    // Each switch takes a stage at least 12 dB quieter out of the path.
    struct Case
    {
        const char* property;
        std::function<void (VeskAudioProcessor&)> setUp;
    };
    const Case cases[] = {
        { "fxMasterBypass",
          [] (VeskAudioProcessor& p) {
              p.getParameterState().state.setProperty ("fxBypass0", false, nullptr);
              vesktest::setPlain (p.getParameterState(), "fxSat_drive", 0.0f);
              vesktest::setPlain (p.getParameterState(), "fxSat_mix", 1.0f);
              vesktest::setPlain (p.getParameterState(), "fxSat_output", -12.0f);
          } },
        { "postMasterBypass",
          [] (VeskAudioProcessor& p) {
              p.getParameterState().state.setProperty ("postBypass1", false, nullptr);
              // The EQ's bypass reaches the run-time flags through this call, while the rack's
              // case above sets its property alone.
              p.loadPostFromState();
              vesktest::setPlain (p.getParameterState(), "postEq_out", -12.0f);
          } },
    };
    for (const auto& c : cases)
    {
        TestHost host;
        auto& p = host.vesk();
        host.prepare (kRate, 256);
        c.setUp (p);
        host.addMidi (juce::MidiMessage::noteOn (1, 57, 1.0f), 0);
        host.render (40);
        // Only the property is written here; the master bypasses are expected to act without
        // loadPostFromState.
        p.getParameterState().state.setProperty (c.property, true, nullptr);
        const auto out = host.render (20).audio;

        const int window = (int) std::lround (kRate / 220.0); // one period of the note
        std::vector<float> levels;
        for (int i = 0; i + window <= out.getNumSamples(); i += window)
            levels.push_back (dbOf (measure::rms (out, 0, i, window) + 1.0e-9f));
        const float before = levels.front(), after = levels.back();
        EXPECT_GT (after - before, 10.0f) << c.property << ": the quieter stage left the path";
        int moving = 0;
        // The level rises this time, so the comparison is mirrored from the gain position test,
        // with a wider margin of 1 dB for the larger change.
        for (float level : levels)
            moving += (level > before + 1.0f && level < after - 1.0f) ? 1 : 0;
        EXPECT_GE (moving, 2) << c.property << ": no hard switch";
        EXPECT_LE (moving, 5) << c.property << ": done within 15 ms";
    }
}

TEST (PostStage, EverythingOnRendersWithoutAllocating)
{
    TestHost host;
    auto& p = host.vesk();
    auto root = p.getParameterState().state;
    for (int m = 0; m < 7; ++m)
        root.setProperty ("fxBypass" + juce::String (m), false, nullptr);
    // Set before setPostSwitches, whose loadPostFromState call then picks it up together with the
    // bypass flags.
    root.setProperty ("postPre0", true, nullptr);
    host.prepare (kRate, 256);
    setPostSwitches (p, true, true);
    vesktest::setPlain (p.getParameterState(), "fxmix", 0.6f);
    vesktest::setPlain (p.getParameterState(), "postImg_space", 0.5f);
    vesktest::setPlain (p.getParameterState(), "postImg_bassmono", 120.0f);
    vesktest::setPlain (p.getParameterState(), "postLim_style", 2.0f);
    for (int n : { 48, 55, 60, 64 })
        host.addMidi (juce::MidiMessage::noteOn (1, n, 0.9f), 0);
    // Lets the notes start and the new settings settle, so that one-time work in the first blocks
    // is not counted below.
    host.render (4);

    auto signal = [] (int, juce::int64 i) { return 0.1f * (float) std::sin (0.01 * (double) i); };
    EXPECT_EQ (vesktest::allocationsWhileProcessing (host.processor(), 256, 30, signal), 0u);

    // The EQ switches to a drawn curve, then to new nodes; the rack and post section switch off.
    juce::String pen = "E 1 | P";
    for (int i = 0; i < 256; ++i)
        pen << " " << juce::String (6.0 * std::sin (i * 0.05), 2);
    p.setPostEqModelText (pen);
    EXPECT_EQ (vesktest::allocationsWhileProcessing (host.processor(), 256, 30, signal), 0u);
    p.setPostEqModelText ("E 0 | N PEAK,800,9,2,1 HP,60,0,0.7,1");
    root.setProperty ("fxMasterBypass", true, nullptr);
    root.setProperty ("postMasterBypass", true, nullptr);
    EXPECT_EQ (vesktest::allocationsWhileProcessing (host.processor(), 256, 30, signal), 0u);
    const auto out = host.render (8).audio;
    EXPECT_EQ (measure::nonFiniteCount (out), 0);
    EXPECT_GT (measure::peak (out), 0.01f) << "the dry signal passes";
}

TEST (PostStage, PostStateLoadsPlacementOrderAndBypass)
{
    TestHost host;
    auto& p = host.vesk();
    auto root = p.getParameterState().state;
    auto& chain = p.getPostChain();
    EXPECT_TRUE (p.limitBypassed.load()) << "a fresh patch has the limiter off";

    struct Case { int a, b, c; std::array<int, 3> expected; };
    // The first case is a valid permutation. The second repeats 2 and the third holds 3, which is
    // out of range; both must give 0, 1, 2. Running them after the valid case shows that a bad
    // order is replaced by the default, not ignored with the last good order kept.
    for (const auto& c : { Case { 2, 0, 1, { 2, 0, 1 } }, Case { 2, 2, 1, { 0, 1, 2 } }, Case { 0, 3, 1, { 0, 1, 2 } } })
    {
        root.setProperty ("postOrder0", c.a, nullptr);
        root.setProperty ("postOrder1", c.b, nullptr);
        root.setProperty ("postOrder2", c.c, nullptr);
        root.setProperty ("postPre1", true, nullptr);
        root.setProperty ("postBypass2", false, nullptr);
        root.setProperty ("postBypass3", false, nullptr);
        p.loadPostFromState();
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ (chain.order[k].load(), c.expected[k]) << c.a << c.b << c.c;
        EXPECT_TRUE (chain.beforeRackGroup[1].load());
        EXPECT_FALSE (chain.bypass[2].load());
        // Module 0 was never written here, so it keeps the bypass of a fresh patch.
        EXPECT_TRUE (chain.bypass[0].load());
        EXPECT_FALSE (p.limitBypassed.load());
    }

    root.getOrCreateChildWithName ("postEq", nullptr).setProperty ("model", "E 0 | N HP,300,0,0.7,1", nullptr);
    p.loadPostFromState();
    // An ASSERT, because the next line indexes the first node and must not run on an empty list.
    ASSERT_EQ (chain.eq.currentModel().nodes.size(), 1u);
    EXPECT_EQ (chain.eq.currentModel().nodes[0].type, 4);
}

TEST (PostStage, ParametersOfTheBlockAreClampedAndRounded)
{
    TestHost host;
    auto& p = host.vesk();
    host.prepare (kRate, 256);
    auto* style = p.getParameterState().getParameter ("postLim_style");
    // The normalised value 0.8 stands for 1.6 on a range of 0 to 2. Rounding gives style 2, where
    // truncating would give 1.
    style->setValueNotifyingHost (1.6f / 2.0f); // a smoothed host value between PUNCH and CLIP
    vesktest::setPlain (p.getParameterState(), "postComp_time", 0.1f);
    vesktest::setPlain (p.getParameterState(), "postLim_tp", 0.0f);
    // The settings are gathered while a block is processed, so one block must run before they are
    // read.
    host.render (1);
    EXPECT_EQ (p.postSettings().style, 2);
    EXPECT_FALSE (p.postSettings().truePeak);
    EXPECT_FLOAT_EQ (p.postSettings().time, 0.1f);
    EXPECT_NEAR (p.postSettings().ceiling, -0.3f, 1e-5f);
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ (p.postSettings().bandFreqOct[(size_t) b], 0.0f) << "no modulation, no offset";
}
