// Where a note's own release begins, read as the change of its fall rate,
// and what follows it: a slower tail, the file's floor, or nothing.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/HeldSwing.h"
#include "analysis/sample/ReleaseKnee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0, hz = 196.0;

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

/** A saw from 0.01 s on, its level in dB given by `levelDb` (seconds -> dB),
    plus a constant offset and a steady white hiss of peak `hiss`. */
std::vector<float> toneAt (double seconds, const std::function<double (double)>& levelDb, float offset = 0.0f,
                           float hiss = 0.0f)
{
    auto x = vesktest::samples::saw (hz, seconds, rate, 0.5f);
    const auto noise = vesktest::samples::noise (seconds, rate, hiss, 5);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate;
        x[i] = (t < 0.01 ? 0.0f : x[i] * (float) dbToGain (levelDb (t))) + offset + (i < noise.size() ? noise[i] : 0.0f);
    }
    return x;
}

struct Case
{
    const char* name;
    std::function<double (double)> levelDb;
    float offset, hiss;
    double noteOff;          // seconds; < 0: none is found
    bool tail, floor;
};
} // namespace

TEST (ReleaseKnee, FindsTheReleaseWhereTheFallTurnsSteeperAndWhatFollowsIt)
{
    const auto fallThenRelease = [] (double perSecond, double release) {
        return [=] (double t) { return -perSecond * std::min (t, 0.9) - (t > 0.9 ? 60.0 * (t - 0.9) / release : 0.0); };
    };
    const Case cases[] = {
        { "a held tone let go", fallThenRelease (0.0, 0.3), 0.0f, 0.0f, 0.9, false, false },
        { "a pluck dying at 8 dB/s, damped", fallThenRelease (8.0, 0.2), 0.0f, 0.0f, 0.9, false, false },
        { "a level falling at 15 dB/s as a filter closes, then let go", fallThenRelease (15.0, 0.1), 0.0f, 0.0f, 0.9, false, false },
        // Let go, a struck bar falls less than twice as fast as it rang.
        { "a bar ringing at 30 dB/s, let go to 55 dB/s", fallThenRelease (30.0, 60.0 / 55.0), 0.0f, 0.0f, 0.9, false, false },
        { "a string ringing at 16 dB/s, let go to 40 dB/s", fallThenRelease (16.0, 60.0 / 40.0), 0.0f, 0.0f, 0.9, false, false },
        // The note's own 150 dB/s fall, and under it from 24 dB down a tail at 40 dB/s.
        { "a pluck in a room",
          [] (double t) {
              const double own = -6.0 * std::min (t, 0.9) - (t > 0.9 ? 150.0 * (t - 0.9) : 0.0);
              const double room = -5.4 - 24.0 - 40.0 * std::max (0.0, t - 0.9);
              return 10.0 * std::log10 (std::pow (10.0, own / 10.0) + (t > 0.9 ? std::pow (10.0, room / 10.0) : 0.0));
          },
          0.0f, 0.0f, 0.9, true, false },
        // A note let go while it still swells falls away for good.
        { "a swell let go at its top", [] (double t) { return -20.0 + 20.0 * std::min (t, 0.9) - (t > 0.9 ? 400.0 * (t - 0.9) : 0.0); },
          0.0f, 0.0f, 0.9, false, false },
        { "a release into a hiss 35 dB down", fallThenRelease (0.0, 0.1), 0.0f, 0.0087f, 0.9, false, true },
        // An offset the file holds from its first sample is no sound, and no floor.
        { "a release into an offset the file starts on", fallThenRelease (0.0, 0.1), 0.005f, 0.0f, 0.9, false, false },
        // Neither of these is released while it sounds.
        { "a freely ringing pair of modes",
          [] (double t) { return 10.0 * std::log10 (0.5 * dbToGain (-2.0 * 40.0 * t) + 0.5 * dbToGain (-2.0 * 8.0 * t)); },
          0.0f, 0.0f, -1.0, false, false },
        { "a swell that dips and comes back",
          [] (double t) { return t < 0.6 ? -20.0 + 30.0 * t : (t < 0.7 ? -2.0 - 150.0 * (t - 0.6) : -17.0); }, 0.0f, 0.0f, -1.0,
          false, false },
    };
    for (const auto& c : cases)
    {
        const auto x = toneAt (1.6, c.levelDb, c.offset, c.hiss);
        const FineLevel level (x, rate, hz);
        const long long from = (long long) std::llround (0.1 * rate);
        const auto knee = findReleaseKnee (level, from, level.at (from));
        if (c.noteOff < 0.0)
        {
            EXPECT_FALSE (knee.found()) << c.name << ": a release at " << (double) knee.noteOff / rate << " s";
            continue;
        }
        ASSERT_TRUE (knee.found()) << c.name;
        EXPECT_NEAR ((double) knee.noteOff / rate, c.noteOff, 0.012) << c.name;
        EXPECT_EQ (knee.tailFrom >= 0, c.tail) << c.name;
        EXPECT_EQ (knee.floorFrom >= 0, c.floor) << c.name;
        if (c.tail)
            EXPECT_GT (knee.tailFrom, knee.noteOff) << c.name;
    }
}

TEST (ReleaseKnee, AReleaseAfterAFallThatSteepensIsFoundWhereItBegins)
{
    // A pluck whose low-pass closes onto its fundamental falls faster and
    // faster before it is let go: a line over the fall before stands over
    // the level it has come to, and the release must not be read as
    // beginning before the note-off, where the played release would then
    // start late. Let go at 0.9 s, 60 dB down 0.15 s later.
    for (const double steepening : { 8.0, 12.0, 20.0 })
    {
        const auto x = toneAt (1.6, [steepening] (double t) {
            const double held = std::min (t, 0.9);
            return -2.0 * held - steepening * held * held - (t > 0.9 ? 400.0 * (t - 0.9) : 0.0);
        });
        const FineLevel level (x, rate, hz);
        const long long from = (long long) std::llround (0.1 * rate);
        const auto knee = findReleaseKnee (level, from, level.at (from));
        ASSERT_TRUE (knee.found()) << steepening;
        const double noteOff = (double) knee.noteOff / rate;
        EXPECT_GE (noteOff, 0.9 - 0.001) << steepening << " dB/s²";
        EXPECT_LE (noteOff, 0.9 + 0.006) << steepening << " dB/s²";
    }
}

TEST (ReleaseKnee, AReleaseThatBeatsIsFoundNearTheNoteOff)
{
    // Voices a few cents apart beat as they are held and go on beating as
    // they fall. Let go as a beat rises towards its top, the fall bends
    // there, and two lines fitted across that beat meet well into the
    // release (0.17 to 0.2 s late here): the release began where the level
    // first fell fast. Beats of 3 Hz swinging about 6 dB, let go at 0.9 s
    // at 50 dB a second.
    for (const double depth : { 0.3, 0.35 })
        for (const double phase : { 0.125, 0.25 })
        {
            const auto x = toneAt (1.8, [=] (double t) {
                const double beat = 20.0 * std::log10 (1.0 + depth * std::sin (2.0 * M_PI * (3.0 * t + phase)));
                return beat - (t > 0.9 ? 50.0 * (t - 0.9) : 0.0);
            });
            const FineLevel level (x, rate, hz);
            const long long from = (long long) std::llround (0.1 * rate);
            const auto knee = findReleaseKnee (level, from, level.at (from));
            ASSERT_TRUE (knee.found()) << depth << ", phase " << phase;
            EXPECT_NEAR ((double) knee.noteOff / rate, 0.9, 0.04) << depth << ", phase " << phase;
        }
}

TEST (ReleaseKnee, ABeatingReleaseIsNoRoomsTailAndARoomsTailStaysOne)
{
    // Voices a few cents apart go on beating as they are let go: the fall
    // stands a while in each beat's trough and then takes up its own rate
    // again, which a room's tail never does; it falls on, slower, to the
    // end. Read as a tail, a trough cuts the release short of what is heard
    // of it; read as a dip, the release is lost. Let go at 0.9 s at 50 dB a
    // second, under beats of 3 Hz swinging 5 to 9 dB, and, for the rooms,
    // 20 to 24 dB under the note, falling at 12 to 17 dB a second, as slow
    // as such a trough reads.
    const auto beating = [] (double depth, double phase) {
        return [=] (double t) {
            const double beat = 20.0 * std::log10 (1.0 + depth * std::sin (2.0 * M_PI * (3.0 * t + phase)));
            return beat - (t > 0.9 ? 50.0 * (t - 0.9) : 0.0);
        };
    };
    const auto inARoom = [] (double under, double perSecond) {
        return [=] (double t) {
            const double own = t > 0.9 ? -50.0 * (t - 0.9) : 0.0;
            const double room = -under - perSecond * std::max (0.0, t - 0.9);
            return 10.0 * std::log10 (std::pow (10.0, own / 10.0) + (t > 0.9 ? std::pow (10.0, room / 10.0) : 0.0));
        };
    };
    struct Release
    {
        const char* name;
        std::function<double (double)> levelDb;
        bool tail;
    };
    const Release releases[] = {
        { "beats swinging 5 dB, let go past a top", beating (0.3, 0.125), false },
        { "beats swinging 5 dB, let go falling", beating (0.3, 0.5), false },
        { "beats swinging 5 dB, let go in a trough", beating (0.3, 0.75), false },
        { "beats swinging 9 dB, let go past a top", beating (0.45, 0.125), false },
        { "beats swinging 9 dB, let go falling", beating (0.45, 0.5), false },
        { "beats swinging 9 dB, let go in a trough", beating (0.45, 0.75), false },
        { "a room 20 dB under at 15 dB/s", inARoom (20.0, 15.0), true },
        { "a room 24 dB under at 12 dB/s", inARoom (24.0, 12.0), true },
        { "a room 22 dB under at 17 dB/s", inARoom (22.0, 17.0), true },
    };
    for (const auto& r : releases)
    {
        const auto x = toneAt (3.0, r.levelDb);
        const FineLevel level (x, rate, hz);
        const long long from = (long long) std::llround (0.1 * rate);
        const auto knee = findReleaseKnee (level, from, level.at (from));
        ASSERT_TRUE (knee.found()) << r.name;
        // The last trough before the level leaves the track shows no fall
        // after it; what matters is the release as it is heard.
        const double tailDb = knee.tailFrom >= 0 ? 20.0 * std::log10 (level.at (knee.tailFrom) / level.at (from)) : -200.0;
        if (r.tail)
            EXPECT_GT (tailDb, -40.0) << r.name << ": no tail, or one from " << (double) knee.tailFrom / rate << " s";
        else
            EXPECT_LT (tailDb, -45.0) << r.name << ": a tail from " << (double) knee.tailFrom / rate << " s, " << tailDb
                                      << " dB";
    }
}

TEST (ReleaseKnee, ATremoloLetGoAnywhereOnItsSwingIsLetGoWhereItsOwnLevelTurns)
{
    // A level swung by a steady tremolo and let go at some point of its
    // swing keeps swinging over its release. With the swing taken out, the
    // note's own level holds and turns into its release where it was let
    // go, wherever on the swing that came: in a trough the swung level
    // was already falling, on a crest it falls faster, before a crest it
    // rises on into the release. A level that holds or falls without
    // swinging is left as it is.
    struct Swing
    {
        double hz, depthDb, noteOff;
    };
    constexpr double twoPi = 6.283185307179586;
    for (const auto& c : { Swing { 2.0, 5.0, 1.625 }, Swing { 3.0, 4.0, 1.75 }, Swing { 4.5, 5.0, 1.5 + 0.75 / 4.5 },
                           Swing { 5.0, 6.0, 1.6 + 0.5 / 5.0 }, Swing { 6.0, 3.0, 1.5 + 0.25 / 6.0 },
                           Swing { 3.5, 2.0, 1.4 } })
    {
        const auto x = toneAt (c.noteOff + 0.8, [&c] (double t) {
            return 0.5 * c.depthDb * std::sin (twoPi * c.hz * t) - (t > c.noteOff ? 60.0 * (t - c.noteOff) / 0.25 : 0.0);
        });
        const FineLevel level (x, rate, hz);
        const auto from = (long long) std::llround (0.3 * rate), to = (long long) std::llround ((c.noteOff - 0.05) * rate);
        const auto steadied = withoutSteadySwing (x, level, from, to);
        const auto name = juce::String (c.hz, 1) + " Hz, " + juce::String (c.depthDb, 0) + " dB, let go at "
                          + juce::String (c.noteOff, 3) + " s";
        ASSERT_FALSE (steadied.empty()) << name;
        // Its own level, over 20 ms at a time, stands still over the hold up
        // to the note-off, and falls on from there as the release does,
        // the swing carried on over it taken out too.
        const FineLevel own (steadied, rate, hz);
        const double held = own.span (from, to);
        const auto ownDb = [&] (double t) {
            const auto at = (long long) std::llround (t * rate), half = (long long) std::llround (0.01 * rate);
            return 20.0 * std::log10 (own.span (at - half, at + half) / held);
        };
        double lowest = 0.0, highest = -100.0;
        for (double t = 0.4; t <= c.noteOff - 0.015; t += 0.005)
            lowest = std::min (lowest, ownDb (t)), highest = std::max (highest, ownDb (t));
        EXPECT_LT (highest - lowest, 0.6) << name << ": its own level over the hold";
        for (const double after : { 0.05, 0.1, 0.15 })
            EXPECT_NEAR (ownDb (c.noteOff + after), -60.0 * after / 0.25, 1.5) << name << ", " << after << " s into the release";
        const auto knee = findReleaseKnee (own, from, held);
        ASSERT_TRUE (knee.found()) << name;
        EXPECT_NEAR ((double) knee.noteOff / rate, c.noteOff, 0.01) << name;
    }
    const std::pair<const char*, std::function<double (double)>> still[] = {
        { "a held tone", [] (double) { return 0.0; } },
        { "a tone falling at 6 dB a second", [] (double t) { return -6.0 * t; } },
        { "a tone swinging by half a dB", [] (double t) { return 0.25 * std::sin (twoPi * 4.0 * t); } },
    };
    for (const auto& [name, levelDb] : still)
    {
        const auto x = toneAt (2.0, levelDb);
        const FineLevel level (x, rate, hz);
        EXPECT_TRUE (withoutSteadySwing (x, level, (long long) (0.3 * rate), (long long) (1.6 * rate)).empty()) << name;
    }
}
