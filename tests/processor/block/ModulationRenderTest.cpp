/*
 * Renders a held note with a tempo-synced LFO on its pitch and measures the result from the audio
 * alone. The sound becomes a track of pitch readings, one per hop, from which the tests take the
 * width and the speed of the swing. The same render with the master bypass on must give a nearly
 * flat track.
 */
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr int hop = 240;

struct PitchTrack
{
    std::vector<double> semitones; // against the note, one per hop
    double range() const { return measure::spread (semitones); }

    /** The rate of the track's swing: rising crossings of its mean, first to last. */
    double swingHz() const
    {
        double mean = 0.0;
        for (double s : semitones)
            mean += s;
        mean /= (double) semitones.size();
        std::vector<double> rises;
        for (size_t i = 1; i < semitones.size(); ++i)
            if (semitones[i - 1] < mean && semitones[i] >= mean)
            {
                // Places the crossing between two hops by linear interpolation. The condition
                // above puts the earlier reading below the mean and the later one at or above it,
                // so the divisor is never zero.
                const double f = (mean - semitones[i - 1]) / (semitones[i] - semitones[i - 1]);
                rises.push_back (((double) (i - 1) + f) * hop / rate);
            }
        // One crossing gives no period to measure, so a track with fewer than two reports 0.
        if (rises.size() < 2)
            return 0.0;
        // There is one period fewer than there are crossings: 8 crossings spread over 3.5 s give 7
        // / 3.5 = 2 Hz.
        return (double) (rises.size() - 1) / (rises.back() - rises.front());
    }
};

/** Note 57 (220 Hz) held for four seconds with slot 1, a SINE LFO synced to a
    quarter note, routed to pitch by one semitone either way. */
PitchTrack renderModulatedNote (bool modMasterBypass)
{
    TestHost host;
    auto& p = host.vesk();
    auto& state = p.getParameterState();
    vesktest::setPlain (state, "lfo1_syncon", 1.0f);
    vesktest::setPlain (state, "lfo1_syncnum", 1.0f);
    vesktest::setPlain (state, "lfo1_syncden", 4.0f);
    vesktest::setPlain (state, "lfo1_shape", 0.0f);
    vesktest::setPlain (state, "lfo1_depth", 1.0f);
    p.setRouting (0, veskblock::targets::pitch, 1.0f / 48.0f);
    state.state.setProperty ("modMasterBypass", modMasterBypass, nullptr);
    host.setTransport (120.0, 0.0, true);
    host.prepare (rate, 480);
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    const auto audio = host.renderSeconds (4.0).audio;
    EXPECT_EQ (measure::nonFiniteCount (audio), 0);

    // A semitone either side of 220 Hz is about 208 to 233 Hz, well inside the 150 and 330 Hz
    // limits.
    return { measure::semitoneTrack (audio, 0, rate, 220.0, (int) (0.25 * rate), hop, 150.0, 330.0) };
}
} // namespace

TEST (ModulationRender, SyncedLfoModulatesPitchAtTheTempo)
{
    const auto track = renderModulatedNote (false);
    EXPECT_NEAR (track.swingHz(), 120.0 / 60.0, 0.02) << "a quarter note at 120 BPM";
    EXPECT_GT (track.range(), 1.5) << "about a semitone either way";
    EXPECT_LT (track.range(), 2.2);
}

TEST (ModulationRender, ModMasterBypassStopsTheModulation)
{
    const auto track = renderModulatedNote (true);
    EXPECT_LT (track.range(), 0.02);
}
