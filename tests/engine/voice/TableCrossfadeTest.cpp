#include "VoiceRig.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
void setPlain (VeskAudioProcessor& p, const char* id, float plain)
{
    auto* param = p.getParameterState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}
} // namespace

TEST (TableCrossfade, NewTableFadesInOverTwentyFiveMillisecondsWithoutAClick)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    auto& gen = p.getTableGenerator();
    setPlain (p, "position", 1.0f); // engine B alone
    host.addMidi (juce::MidiMessage::noteOn (1, 45, 1.0f), 0);
    const auto before = host.render (40).audio;
    ASSERT_GT (measure::rms (before, 0, 8192, 2048), 0.01f);

    // A new shape for engine B: a hard switch would step the waveform.
    const auto* oldSet = gen.publishedSet.load();
    setPlain (p, "shape_b", 2.0f);
    ASSERT_TRUE (vesktest::waitForTables (gen));
    ASSERT_NE (gen.publishedSet.load(), oldSet);

    const auto during = host.render (4).audio; // 1024 samples: the fade still runs
    EXPECT_EQ (gen.hazard[0].load(), oldSet);
    const auto end = host.render (1).audio; // 1280 > 1200 samples: the old set is let go
    EXPECT_EQ (gen.hazard[0].load(), nullptr);
    const auto after = host.render (20).audio;

    // The fade adds no broadband energy: above 4 kHz the switch stays as
    // quiet as the steady tones on either side.
    juce::AudioBuffer<float> around (2, 2048);
    for (int c = 0; c < 2; ++c)
    {
        around.copyFrom (c, 0, before, c, before.getNumSamples() - 1024, 1024);
        around.copyFrom (c, 1024, during, c, 0, 1024);
    }
    const double steady = juce::jmax (measure::energyFractionAbove (before, 0, 48000.0, 4000.0, 8192, 2048),
                                      measure::energyFractionAbove (after, 0, 48000.0, 4000.0, 2048, 2048));
    EXPECT_LT (measure::energyFractionAbove (around, 0, 48000.0, 4000.0), steady + 1.0e-5);
    EXPECT_EQ (measure::nonFiniteCount (during), 0);
    juce::ignoreUnused (end);
}
