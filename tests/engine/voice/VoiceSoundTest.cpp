#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using vesktest::TestHost;

namespace
{
constexpr double rate = 48000.0;

/** Note 64 at 0.6 s, for 0.2 s, through the settings, on a voice that has
    just sounded note `before` from the start for `held` seconds. */
juce::AudioBuffer<float> noteAfter (int before, double held, const std::vector<std::pair<const char*, float>>& settings)
{
    TestHost host;
    for (const auto& [id, plain] : settings)
        vesktest::setPlain (host.vesk(), id, plain);
    host.prepare (rate, 256);
    host.vesk().setVoiceRandomSeed (7);
    host.addMidi (juce::MidiMessage::noteOn (1, before, 0.9f), 0);
    host.addMidi (juce::MidiMessage::noteOff (1, before), (int) (held * rate));
    host.renderSeconds (0.6);
    host.addMidi (juce::MidiMessage::noteOn (1, 64, 0.9f), host.samplesRendered());
    return host.renderSeconds (0.2).audio;
}
} // namespace

TEST (VoiceSound, ANoteStartsFromItsOwnStateWhateverItsVoicePlayedBefore)
{
    // The same note with the same seed sounds the same whichever note its
    // voice played last, and however long: the RESO banks return to silence
    // and the air noise takes the note's seed, though most notes use neither.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
    };
    const std::vector<Case> cases {
        { "RESO filter 1", { { "filttype", 9 }, { "resonance", 0.9f }, { "filtreso_damp", 1.0f }, { "filtreso_excite", 1.0f } } },
        { "AIR", { { "air", 0.8f }, { "aircolor", 0.7f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto low = noteAfter (40, 0.3, c.settings), high = noteAfter (76, 0.15, c.settings);
        float peak = 0.0f, difference = 0.0f;
        for (int ch = 0; ch < low.getNumChannels(); ++ch)
            for (int i = 0; i < low.getNumSamples(); ++i)
            {
                peak = std::max (peak, std::abs (low.getSample (ch, i)));
                difference = std::max (difference, std::abs (low.getSample (ch, i) - high.getSample (ch, i)));
            }
        ASSERT_GT (peak, 1.0e-3f) << "the note sounds";
        // The filters' own memories carry over from note to note, by then a trace.
        EXPECT_LT (difference, 1.0e-3f * peak);
    }
}
