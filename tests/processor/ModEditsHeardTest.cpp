// A processor stage picked in the editor while a note plays: what the slot
// does to the pitch follows the new type from the next block on, and picking
// a type clears the stage's running state, the slot's and the voice's.
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

using tarvol::ProcType;
using tarvol::SourceType;
namespace measure = vesktest::measure;

namespace
{
/** Note 57 (220 Hz) held, with slot 1 routed to pitch by two semitones. */
struct HeldNote
{
    static constexpr double rate = 48000.0;
    static constexpr int hop = 240; // samples from one pitch reading to the next

    vesktest::TestHost host;
    VeskAudioProcessor& p = host.vesk();

    using Settings = std::vector<std::pair<const char*, float>>;

    HeldNote (SourceType source, const Settings& settings)
    {
        p.setLfoSource (0, source);
        for (const auto& [id, value] : settings)
            vesktest::setPlain (p, id, value);
        vesktest::setPlain (p, "lfo1_depth", 1.0f);
        p.setRouting (0, veskblock::targets::pitch, 2.0f / 48.0f);
        host.setTransport (120.0, 0.0, true);
        host.prepare (rate, 480);
        host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    }

    /** The pitch against the note over the next `seconds`, one reading per hop;
        readings whose window starts before `settle` seconds are left out. */
    std::vector<double> pitchOver (double seconds, double settle = 0.05)
    {
        const auto audio = host.renderSeconds (seconds).audio;
        EXPECT_EQ (measure::nonFiniteCount (audio), 0);
        return measure::semitoneTrack (audio, 0, rate, 220.0, (int) (settle * rate), hop, 150.0, 330.0);
    }

    /** Picks stage 1's or 2's type as the editor does, with its amount set first. */
    void pick (ProcType type, float amount, int stage = 0)
    {
        vesktest::setPlain (p, stage == 0 ? "lfo1_p1amt" : "lfo1_p2amt", amount);
        p.setLfoProcType (0, stage, (int) type);
    }
};

double mean (const std::vector<double>& track)
{
    return track.empty() ? 0.0 : std::accumulate (track.begin(), track.end(), 0.0) / (double) track.size();
}

/** Fraction of the readings that lie at least `level` semitones off the note. */
double fractionBeyond (const std::vector<double>& track, double level)
{
    const auto far = std::count_if (track.begin(), track.end(), [level] (double s) { return std::abs (s) >= level; });
    return track.empty() ? 0.0 : (double) far / (double) track.size();
}
} // namespace

// A synced SINE LFO swings the pitch two semitones either way at 2 Hz until
// the type is picked; then the swing is what that type makes of it.
TEST (ModEditsHeard, APickedTypeShapesTheSwingWhileTheNotePlays)
{
    HeldNote note (SourceType::lfo, { { "lfo1_syncon", 1.0f }, { "lfo1_syncnum", 1.0f }, { "lfo1_syncden", 4.0f },
                                      { "lfo1_shape", 0.0f } });
    const auto straight = note.pitchOver (1.0, 0.2);
    ASSERT_GT (measure::spread (straight), 3.0) << "the LFO is heard before any processor";
    ASSERT_LT (fractionBeyond (straight, 1.6), 0.6) << "a sine is near its peaks less than half the time";

    // A two-second hold that starts fresh holds the centre.
    note.pick (ProcType::sampleHold, 1.0f);
    const auto held = note.pitchOver (1.5);
    EXPECT_LT (measure::spread (held), 0.1);
    EXPECT_NEAR (mean (held), 0.0, 0.15);

    // Two levels: the pitch sits at one peak or the other.
    note.pick (ProcType::quantize, 0.0f);
    EXPECT_GT (fractionBeyond (note.pitchOver (1.5), 1.6), 0.75);

    // A half-second lag leaves a fraction of the swing.
    note.pick (ProcType::slew, 1.0f);
    const auto slewed = note.pitchOver (2.0, 0.8);
    EXPECT_GT (measure::spread (slewed), 0.2);
    EXPECT_LT (measure::spread (slewed), 1.5);

    // The second stage runs behind the first: inverting after the lag keeps the lag's size.
    note.pick (ProcType::invert, 1.0f, 1);
    EXPECT_NEAR (measure::spread (note.pitchOver (1.5, 0.5)), measure::spread (slewed), 0.3);

    // NONE in the first stage lets the straight swing through again.
    note.p.setLfoProcType (0, 0, (int) ProcType::none);
    EXPECT_GT (measure::spread (note.pitchOver (1.0, 0.2)), 3.0);
}

// A steady value, global (MACRO) or per voice (ENV at full sustain), through a
// two-second hold or a half-second lag: a fresh stage starts from the centre.
// Picking the type again starts it over, in the slot and in the voice that plays.
TEST (ModEditsHeard, PickingATypeStartsTheStageOverWhileTheNotePlays)
{
    struct Case
    {
        SourceType source;
        HeldNote::Settings settings;
    };
    for (const auto& c : { Case { SourceType::macro, { { "lfo1_macro", 1.0f } } },
                           Case { SourceType::env, { { "lfo1_atk", 0.001f }, { "lfo1_dec", 0.001f }, { "lfo1_sus", 1.0f } } } })
    {
        SCOPED_TRACE ((int) c.source);
        HeldNote note (c.source, c.settings);
        const double full = mean (note.pitchOver (0.5, 0.1));
        ASSERT_GT (std::abs (full), 1.0) << "the steady value moves the pitch";

        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (round);
            note.pick (ProcType::sampleHold, 1.0f);
            EXPECT_NEAR (mean (note.pitchOver (1.5)), 0.0, 0.15) << "a fresh hold holds the centre";
            note.pitchOver (0.8); // past the hold, which then takes the value
            EXPECT_NEAR (mean (note.pitchOver (0.5)), full, 0.15);
        }
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (round);
            note.pick (ProcType::slew, 1.0f);
            EXPECT_LT (std::abs (mean (note.pitchOver (0.3))), 0.6 * std::abs (full)) << "a fresh lag rises from the centre";
            note.pitchOver (2.0);
            EXPECT_NEAR (mean (note.pitchOver (0.5)), full, 0.15);
        }
    }
}
