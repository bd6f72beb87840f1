#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
/** A short C4 through the instrument with one effect switched on (or none). */
juce::AudioBuffer<float> renderNote (int module, std::initializer_list<std::pair<const char*, float>> settings = {})
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    for (const auto& [id, plain] : settings)
        if (auto* param = p.getParameterState().getParameter (id))
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
    if (module >= 0)
        p.getParameterState().state.setProperty ("fxBypass" + juce::String (module), false, nullptr);
    // The note starts once a switched-on module has faded in.
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), 2400);
    host.addMidi (juce::MidiMessage::noteOff (1, 60), 4800);
    return host.renderSeconds (0.6).audio;
}
} // namespace

TEST (EffectsStep, ANoteThroughDelayComesBackAtTheDelayTime)
{
    const auto dry = renderNote (-1);
    const auto wet = renderNote (veskfx::delay, { { "fxDelay_time", 0.3f }, { "fxDelay_mix", 0.5f }, { "fxDelay_feedback", 0.0f }, { "fxDelay_width", 0.0f } });
    ASSERT_GT (measure::peak (dry), 0.05f);
    EXPECT_EQ (measure::nonFiniteCount (wet), 0);

    // Half the note now, half of it 0.3 s (14400 samples) later.
    const int onset = measure::onsetSample (dry);
    const float now = measure::rms (wet, 0, onset, 2400);
    EXPECT_LT (now, 0.6f * measure::rms (dry, 0, onset, 2400));
    EXPECT_EQ (measure::rms (dry, 0, onset + 14400, 2400), 0.0f) << "the note itself has ended";
    juce::AudioBuffer<float> late (wet.getNumChannels(), wet.getNumSamples() - 14400);
    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        late.copyFrom (ch, 0, wet, ch, 14400, late.getNumSamples());
    EXPECT_NEAR (measure::onsetSample (late), onset, 1);
    EXPECT_NEAR (measure::rms (late, 0, onset, 2400), now, 0.01f);
}

TEST (EffectsStep, OversampledSaturateKeepsTheReportedLatency)
{
    // The block pads the output by what the engaged effects do not delay, so
    // a note starts at the same sample with SATURATE 4X (its dry path shows
    // the timing exactly at MIX 0) and without it; at full mix it distorts.
    const auto plain = renderNote (-1);
    const auto aligned = renderNote (veskfx::saturate, { { "fxSat_os", 2.0f }, { "fxSat_mix", 0.0f } });
    EXPECT_EQ (measure::onsetSample (aligned), measure::onsetSample (plain));

    const auto driven = renderNote (veskfx::saturate, { { "fxSat_os", 2.0f }, { "fxSat_drive", 1.0f } });
    float change = 0.0f;
    for (int i = 0; i < plain.getNumSamples(); ++i)
        change = std::max (change, std::abs (driven.getSample (0, i) - plain.getSample (0, i)));
    EXPECT_GT (change, 0.05f);
    EXPECT_EQ (measure::nonFiniteCount (driven), 0);
}
