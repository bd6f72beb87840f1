/*
 * Proves that a saved state is enough to rebuild the processor: one host gets a patch, its bytes
 * go into a second host, and the two are compared by tables, by a second save and by sound.
 * buildHeavyPatch restores an edited tree first and then calls the processor's own setters.
 * renderPhrase plays the same notes with the same seed on both hosts, after the saves have been
 * compared.
 */
#include "engine/voice/VoiceRig.h"
#include "processor/PluginProcessor.h"
#include "state/SampleBlockText.h"
#include "support/Measure.h"
#include "support/ModulationPatch.h"
#include "support/ProcessorDrive.h"
#include "support/SameTables.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::TestHost;
constexpr auto target = vesktest::targetIndex;

namespace
{

/** Everything the host state carries, set the way a user would have set it:
    root switches, rack and post structure, the EQ model and both wavetable
    sources arrive with a state; routings, curves, pads and shapes through
    the editor's operations; parameters as automation. */
void buildHeavyPatch (TestHost& host)
{
    auto& p = host.vesk();
    auto tree = vesktest::savedTree (host);
    // The fxOrderSlot values are a permutation of 0 to 6 and postOrder0 to postOrder2 one of 0 to
    // 2. The test later finds the 3 of fxOrderSlot0 in the low three bits of packedOrder.
    const juce::NamedValueSet props {
        { "lfo2Active", true }, { "lfo3Active", true }, { "lfo5Active", true }, { "lfo2Bypass", true },
        { "lfo3Source", 7 },    { "filter2Active", true }, { "filter1Bypass", false }, { "uiBorderColor", 2 },
        { "fxBypass0", false }, { "fxBypass2", false }, { "fxBypass3", false }, { "fxBypass4", false },
        { "fxOrderSlot0", 3 },  { "fxOrderSlot1", 0 },   { "fxOrderSlot2", 2 },  { "fxOrderSlot3", 1 },
        { "fxOrderSlot4", 6 },  { "fxOrderSlot5", 5 },   { "fxOrderSlot6", 4 },  { "fxSyncMultSet3", 1 },
        { "fxSyncMultSwitch2", 3 }, { "postBypass1", false }, { "postPre1", true }, { "postBypass0", false },
        { "postOrder0", 2 },    { "postOrder1", 0 },     { "postOrder2", 1 },    { "postBypass3", false },
    };
    for (const auto& prop : props)
        tree.setProperty (prop.name, prop.value, nullptr);

    tree.appendChild (juce::ValueTree ("postEq", { { "model", "E 0 | N LOWSHELF,120.0000,3.0000,0.7000,1 PEAK,2400.0000,-4.5000,1.5000,1" } }),
                      nullptr);
    std::vector<float> frames ((size_t) VeskAudioProcessor::literalSampleCount);
    // Each run of 2048 samples holds one more sine period than the run before, so swapped frames
    // would show. Sample 5000 is at phase 904 of run 2, which has three periods.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (double) (i % 2048) * (1 + (int) i / 2048) / 2048.0);
    tree.appendChild (juce::ValueTree ("VeskLiteralTable", { { "version", 3 },
                                                              { "data", veskstate::encodeSamples (frames.data(), (int) frames.size()) } }),
                      nullptr);
    juce::ValueTree drawn ("VeskDrawnCycles");
    for (int c = 0; c < 4; ++c)
    {
        std::array<float, 2048> cycle {};
        for (int i = 0; i < 2048; ++i)
            cycle[(size_t) i] = (float) std::tanh ((c + 1.5) * std::sin (2.0 * juce::MathConstants<double>::pi * i / 2048.0));
        drawn.setProperty ("s" + juce::String (c), veskstate::encodeSamples (cycle.data(), 2048), nullptr);
        // Cycle 1 gets samples but no "m1", so an absent property has to survive the trip too.
        if (c != 1)
            drawn.setProperty ("m" + juce::String (c), "drawn " + juce::String (c), nullptr);
    }
    tree.appendChild (drawn, nullptr);
    // The tree was saved before the edits below, so restoring it after them would bring earlier
    // values back.
    vesktest::restoreTree (host, tree);

    vesktest::applyModulationEdits (p);
    p.setRouting (2, target ("resonance"), -0.3f);
    p.setRouting (1, target ("cutoff"), 0.2f);
    p.setRouting (4, target ("pitch"), 0.05f);
    p.setRoutingBypass (4, target ("pitch"), true);

    for (const auto& [id, plain] : std::initializer_list<std::pair<const char*, float>> {
             { "shape", 7.0f }, { "lfo1_depth", 0.6f }, { "lfo1_rate", 3.0f }, { "cutoff", 2500.0f }, { "resonance", 0.3f } })
        vesktest::setPlain (p, id, plain);
}

/** A short phrase, offline, with the voices' random sources fixed. */
juce::AudioBuffer<float> renderPhrase (TestHost& host)
{
    host.processor().setNonRealtime (true);
    // A render that starts while tables are still being made could differ from the other one.
    vesktest::waitForTables (host.vesk().getTableGenerator());
    host.prepare (48000.0, 256);
    host.vesk().setVoiceRandomSeed (4321);
    // Positions are samples from the start of the render: at 48 kHz the last note ends at 0.75 s,
    // which leaves a quarter of a second for its release.
    host.addMidi (juce::MidiMessage::noteOn (1, 48, 0.8f), 0);
    host.addMidi (juce::MidiMessage::noteOn (1, 55, 0.6f), 6000);
    host.addMidi (juce::MidiMessage::noteOff (1, 48), 18000);
    host.addMidi (juce::MidiMessage::noteOn (1, 64, 0.9f), 20000);
    host.addMidi (juce::MidiMessage::noteOff (1, 55), 30000);
    host.addMidi (juce::MidiMessage::noteOff (1, 64), 36000);
    return host.renderSeconds (1.0).audio;
}

} // namespace

TEST (HostStateRoundTrip, AHeavyPatchComesBackWholeAndSoundsTheSame)
{
    TestHost a;
    buildHeavyPatch (a);
    // Without these two checks, a patch that never arrived would leave two default instances that
    // compare equal.
    ASSERT_TRUE (a.vesk().literalActive.load());
    ASSERT_EQ (a.vesk().getFxRack().packedOrder.load() & 7u, 3u);
    const auto saved = a.saveState();

    TestHost b;
    b.restoreState (saved);
    vesktest::expectSameTables (a.vesk(), b.vesk());
    const auto second = b.saveState();
    EXPECT_EQ (second.getSize(), saved.getSize());
    EXPECT_TRUE (second == saved) << "the second save is byte for byte the first";

    const auto heard = renderPhrase (a);
    const auto replayed = renderPhrase (b);
    ASSERT_EQ (vesktest::measure::nonFiniteCount (heard), 0);
    ASSERT_GT (vesktest::measure::peak (heard), 0.01f) << "the phrase sounds";
    float largest = 0.0f;
    for (int ch = 0; ch < heard.getNumChannels(); ++ch)
        for (int i = 0; i < heard.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (heard.getSample (ch, i) - replayed.getSample (ch, i)));
    // The limit follows the loudness: with a peak of 0.5, samples must differ by less than
    // 0.00005.
    EXPECT_LT (largest, 1.0e-4f * vesktest::measure::peak (heard));
}
