#include "engine/effects/FxRack.h"
#include "engine/voice/VoicePool.h"
#include "engine/voice/WideLanes.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The voices' own copies of SATURATE, GRIND, CHORUS and DELAY (POLY) against
// the rack's copy of the same module, one held note through the processor.

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int switchOffAt = 48 * blockSize, switchOnAt = 96 * blockSize, total = 160 * blockSize;

using Settings = std::vector<std::pair<const char*, float>>;

/** One held note with the module on, switched off at switchOffAt and on again
    at switchOnAt by the root switch `bypass` (the module's own or the
    rack-wide one), the module running in the rack or in every voice; or, when
    not `switched`, with the module off throughout. */
juce::AudioBuffer<float> switchedNote (int module, const char* polyId, bool poly, const Settings& settings,
                                       const juce::String& bypass, bool switched = true)
{
    TestHost host;
    host.processor().setNonRealtime (true);
    auto& p = host.vesk();
    for (const auto& [id, plain] : settings)
        vesktest::setPlain (p, id, plain);
    vesktest::setPlain (p, polyId, poly ? 1.0f : 0.0f);
    auto& state = p.getParameterState().state;
    state.setProperty ("fxBypass" + juce::String (module), ! switched, nullptr);
    host.prepare (rate, blockSize);
    p.setVoiceRandomSeed (1234);
    host.addMidi (juce::MidiMessage::noteOn (1, 48, 0.9f), 0);

    juce::AudioBuffer<float> out (2, total);
    const auto renderTo = [&host, &out] (int end)
    {
        const int from = (int) host.samplesRendered();
        const auto audio = host.render ((end - from) / blockSize).audio;
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, from, audio, c, 0, audio.getNumSamples());
    };
    renderTo (switchOffAt);
    state.setProperty (bypass, true, nullptr);
    renderTo (switchOnAt);
    state.setProperty (bypass, ! switched, nullptr);
    renderTo (total);
    return out;
}

/** Eleven notes (eight at once, three later) through SATURATE on every voice,
    its drive moved and the module switched off and on while they sound;
    every voice's copy in SIMD lanes or, without `lanes`, each on its own. */
juce::AudioBuffer<float> saturatedChord (const Settings& settings, bool lanes)
{
    TestHost host;
    host.processor().setNonRealtime (true);
    auto& p = host.vesk();
    for (const auto& [id, plain] : settings)
        vesktest::setPlain (p, id, plain);
    vesktest::setPlain (p, "fxSat_poly", 1.0f);
    vesktest::setPlain (p, "fxSat_drive", 0.9f);
    auto& state = p.getParameterState().state;
    for (int m = 0; m < 7; ++m)
        state.setProperty ("fxBypass" + juce::String (m), m != veskfx::saturate, nullptr);
    host.prepare (rate, blockSize);
    p.getVoicePool().laneShapers = lanes;
    p.setVoiceRandomSeed (1234);
    for (int n = 0; n < 11; ++n)
        host.addMidi (juce::MidiMessage::noteOn (1, 40 + 5 * n, 0.8f), n < 8 ? 0 : 600 + 300 * (n - 8));

    juce::AudioBuffer<float> out (2, 17 * blockSize);
    int at = 0;
    const auto renderBlocks = [&] (int blocks)
    {
        const auto audio = host.render (blocks).audio;
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, at, audio, c, 0, audio.getNumSamples());
        at += audio.getNumSamples();
    };
    renderBlocks (6);
    vesktest::setPlain (p, "fxSat_drive", 0.3f);
    renderBlocks (4);
    state.setProperty ("fxBypass" + juce::String (veskfx::saturate), true, nullptr);
    renderBlocks (3);
    state.setProperty ("fxBypass" + juce::String (veskfx::saturate), false, nullptr);
    renderBlocks (4);
    return out;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
{
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < to; ++i)
            worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}
} // namespace

TEST (PolyEffects, SwitchingAPerVoiceModuleFadesAsTheRacksCopyDoes)
{
    // With a single voice the voice's copy hears what the rack's copy hears,
    // so switching it off and on again, by its own switch or the rack-wide
    // one, sounds the same in both places: the 15 ms raised cosine out to the
    // dry sound, and back in (the chorus after its lines have refilled, the
    // oversampled shaper warmed up).
    struct Case
    {
        const char* name;
        int module;
        const char* polyId;
        Settings settings;
    };
    const Case cases[] = {
        { "SATURATE 4X", veskfx::saturate, "fxSat_poly", { { "fxSat_drive", 1.0f }, { "fxSat_os", 2.0f } } },
        { "GRIND FOLDBACK", veskfx::grind, "fxGrind_poly", { { "fxGrind_type", 0.0f } } },
        { "CHORUS", veskfx::chorus, "fxChorus_poly", { { "fxChorus_mix", 1.0f } } },
        { "DELAY", veskfx::delay, "fxDelay_poly", { { "fxDelay_time", 0.05f }, { "fxDelay_feedback", 0.5f }, { "fxDelay_mix", 0.5f } } },
    };
    for (const auto& c : cases)
    {
        const juce::String own = "fxBypass" + juce::String (c.module);
        const auto dry = switchedNote (c.module, c.polyId, true, c.settings, own, false);
        for (const auto& bypass : { own, juce::String ("fxMasterBypass") })
        {
            const auto what = juce::String (c.name) + " by " + bypass;
            const auto rack = switchedNote (c.module, c.polyId, false, c.settings, bypass);
            const auto voice = switchedNote (c.module, c.polyId, true, c.settings, bypass);
            ASSERT_EQ (measure::nonFiniteCount (voice), 0) << what;
            const float level = rack.getMagnitude (0, total);
            ASSERT_GT (level, 0.05f) << what;
            ASSERT_GT (largestDifference (rack, dry, switchOffAt - blockSize, switchOffAt), 0.2f * level) << what << " is heard";
            EXPECT_LT (largestDifference (voice, dry, switchOnAt - blockSize, switchOnAt), 1.0e-4f * level)
                << what << ": switched off leaves the dry sound";
            EXPECT_LT (largestDifference (voice, rack, switchOffAt - blockSize, switchOnAt), 1.0e-4f * level) << what << " off";
            EXPECT_LT (largestDifference (voice, rack, switchOnAt, total), 1.0e-4f * level) << what << " on";
        }
    }
}

TEST (PolyEffects, EveryVoicesSaturateInLanesSoundsAsItsOwnCopyAlone)
{
    // The voices' copies run side by side in SIMD lanes (SSE, AVX and AVX-512
    // where the processor has them) and give what each copy gives on its own,
    // to the bit, through notes that start late, a moving drive and the
    // module's switch-off, warm-up and fade back in.
    const Settings cases[] = {
        { { "fxSat_os", 2.0f } },
        { { "fxSat_os", 1.0f }, { "fxSat_type", 1.0f }, { "fxSat_feedback", 0.5f } },
        { { "fxSat_os", 0.0f }, { "fxSat_type", 3.0f } },
    };
    for (const auto& settings : cases)
    {
        SCOPED_TRACE (settings.front().second);
        const auto alone = saturatedChord (settings, false);
        ASSERT_EQ (measure::nonFiniteCount (alone), 0);
        ASSERT_GT (alone.getMagnitude (0, alone.getNumSamples()), 0.05f);
        for (const auto width : { veskvoice::LaneWidth::narrow, veskvoice::LaneWidth::wide, veskvoice::LaneWidth::widest })
        {
            const veskvoice::ScopedLaneWidth held (width);
            EXPECT_EQ (largestDifference (saturatedChord (settings, true), alone, 0, alone.getNumSamples()), 0.0f)
                << (int) width;
        }
    }
}
