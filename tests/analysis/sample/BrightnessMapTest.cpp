// The brightness-to-cutoff map: predictions from a harmonic spectrum, the
// lookup at its ends and floor, and recovery of the cutoff of a real
// low-passed saw from the brightness the envelopes measure.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/BrightnessMap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
// Builds a brightness-to-cutoff map from a saw's harmonic amplitudes and checks the inverse
// lookup, the choice of the reference frame and the finished cutoff track. The map is laid out for
// the frames and bands that analyzeEnvelopes gives at the shared rate, so spectrum, filtered
// signals and envelopes must agree on 44100 Hz. Where the floor matters, the tests set it on the
// map after building, because the lookup reads it then.
constexpr double rate = 44100;

std::array<double, 257> sawHarmonics()
{
    // The index is the harmonic number, so slot 0 stays zero and slot 256 is the last one filled.
    std::array<double, 257> mag {};
    for (int j = 1; j <= 256; ++j)
        mag[(size_t) j] = 1.0 / j;
    return mag;
}

/** Envelopes of a short signal: only the frame layout and bands matter. */
Envelopes layout()
{
    return analyzeEnvelopes (std::vector<float> (8192, 0.0f), rate);
}

CutoffTrackInput trackInput (const Envelopes& env, const std::vector<float>& x, bool pitched, double f0)
{
    // The input keeps pointers to env and x, so both must outlive it; callers pass named locals,
    // not temporaries. Without pitch the brightness pointer goes to the centroid, and
    // hasBrightTrack tells the two cases apart.
    CutoffTrackInput input;
    input.envelopes = &env;
    input.mono = &x;
    input.glideFreeBright = pitched ? &env.brightHz : &env.centroidHz;
    input.glideFreeCentroid = &env.centroidHz;
    input.hasBrightTrack = pitched;
    input.analysisFrame = env.frameCount() / 2;
    input.f0 = f0;
    return input;
}

float middleBrightness (const std::vector<float>& x)
{
    const auto env = analyzeEnvelopes (x, rate);
    return env.brightHz[env.brightHz.size() / 2];
}
} // namespace

TEST (BrightnessMap, SawMapRecoversTheCutoffOfALowPassedSaw)
{
    const double f0 = 110;
    // 180 harmonics of 110 Hz reach 19800 Hz, just under the map's top cutoff of 0.45 * 44100 =
    // 19845 Hz.
    auto map = buildBrightMap (sawHarmonics(), 180, f0, 0.0, layout());
    ASSERT_TRUE (map.valid);
    ASSERT_EQ (map.logCutoff.size(), (size_t) BrightMap::cutoffCount);
    EXPECT_NEAR (std::exp (map.logCutoff.front()), 30.0, 1e-6);
    EXPECT_NEAR (std::exp (map.logCutoff.back()), 0.45 * rate, 1e-3);
    // Equal neighbours are allowed: the brightness must not fall as the cutoff rises, but the
    // lowest cutoffs may share one value.
    for (size_t i = 1; i < map.logBright.size(); ++i)
        EXPECT_LE (map.logBright[i - 1], map.logBright[i]);

    // At 165 Hz the floor lies under all three cutoffs, so it cannot pull a result into range.
    map.floorHz = 1.5 * f0;
    for (double cutoff : { 600.0, 1500.0, 4000.0 })
    {
        const auto x = sweepFilter (saw (f0, 1.0, rate), rate, 0, false, [=] (double) { return cutoff; });
        const float found = brightnessToCutoff (map, middleBrightness (x));
        // The log makes the tolerance a ratio: 600 Hz passes from about 444 to 810 Hz.
        EXPECT_NEAR (std::log (found / cutoff), 0.0, std::log (1.35)) << cutoff << " Hz found as " << found;
    }
}

TEST (BrightnessMap, LookupEndsAndFloor)
{
    const double f0 = 220;
    auto map = buildBrightMap (sawHarmonics(), 90, f0, 0.0, layout());
    ASSERT_TRUE (map.valid);

    // Cutoffs at the dark end can give the same brightness, which leaves the inverse ambiguous.
    // The walk stops at the last entry of that flat run, whose cutoff is what the lookup must
    // return for a brightness of 1 Hz.
    size_t flatEnd = 0;
    while (flatEnd + 1 < map.logBright.size() && map.logBright[flatEnd + 1] <= map.logBright.front() + 1e-9)
        ++flatEnd;
    const float darkest = (float) std::exp (map.logCutoff[flatEnd]);
    EXPECT_NEAR (brightnessToCutoff (map, 1.0f), std::max (darkest, 30.0f), 1e-2);
    EXPECT_NEAR (brightnessToCutoff (map, 1.0e6f), 0.45 * rate, 1.0);
    // Zero marks a silent frame and stays zero instead of being raised to the dark end.
    EXPECT_EQ (brightnessToCutoff (map, 0.0f), 0.0f);

    map.floorHz = std::max (1.5 * f0, 30.0);
    EXPECT_FLOAT_EQ (brightnessToCutoff (map, 1.0f), (float) std::max ((double) darkest, 1.5 * f0));
    EXPECT_GE (brightnessToCutoff (map, (float) std::exp (map.logBright[flatEnd + 1])), 1.5 * f0);
}

TEST (BrightnessMap, SpectrumTooDarkToChangeIsInvalid)
{
    // One partial has nothing above it to filter away, and an all-zero spectrum has no brightness
    // at all; both must leave the map invalid.
    std::array<double, 257> single {};
    single[1] = 1.0;
    EXPECT_FALSE (buildBrightMap (single, 1, 300.0, 0.0, layout()).valid);
    EXPECT_FALSE (buildBrightMap (std::array<double, 257> {}, 256, 100.0, 0.0, layout()).valid);
}

TEST (BrightnessMap, ReferenceFrameIsTheBrightestLoudFrameOfTheHeldPart)
{
    // Frames 12, 20 and 38 stand out; the quiet one and the one past frame 30 are ruled out, which
    // leaves 20. The last argument, 7, is the fallback frame.
    std::vector<float> rms (40, 1.0f), bright (40, 500.0f);
    rms[12] = 0.2f;
    bright[12] = 9000.0f;  // bright but too quiet
    bright[20] = 3000.0f;
    bright[38] = 8000.0f;  // after the release
    Structure structure;
    structure.found = structure.hasRelease = true;
    structure.releaseStart = 30;
    EXPECT_EQ (brightReferenceFrame (rms, bright, 2, 39, structure, 7), 20);

    // A ripple's crest a percent above a steady stretch does not stand for the tone.
    auto rippled = bright;
    // Frames 15 to 29 are 1 % brighter than 5 to 14, and the earliest frame of the near-equal
    // stretch wins.
    for (int i = 5; i < 30; ++i)
        rippled[(size_t) i] = i < 15 ? 3000.0f : 3030.0f;
    rippled[12] = 9000.0f;
    EXPECT_EQ (brightReferenceFrame (rms, rippled, 2, 39, structure, 7), 5);

    std::vector<float> quiet (40, 0.0f);
    // Frame 0 is the one loud frame, yet the result is the fallback 7.
    quiet[0] = 1.0f;
    EXPECT_EQ (brightReferenceFrame (quiet, bright, 0, 39, structure, 7), 7);
}

TEST (BrightnessMap, TrackFallsBackToTheCentroidWithoutABrightnessTrack)
{
    const auto x = noise (1.0, rate, 0.3f);
    const auto env = analyzeEnvelopes (x, rate);
    const auto track = buildCutoffTrack (trackInput (env, x, false, 0.0));
    EXPECT_EQ (track.cutoff, env.centroidHz);
    EXPECT_FLOAT_EQ (track.scale, 1.6f);
    EXPECT_FALSE (track.valid);
    EXPECT_FALSE (track.mapUsed);
    EXPECT_FALSE (track.mapRejected);
}

TEST (BrightnessMap, PitchedTrackMapsEveryFrameAboveTheFloor)
{
    const double f0 = 110;
    // The cutoff climbs from 300 to 4800 Hz, sixteenfold, so the final check for a doubling leaves
    // ample room.
    const auto x = sweepFilter (saw (f0, 1.5, rate), rate, 0, false, [] (double t) { return 300.0 + 3000.0 * t; });
    const auto env = analyzeEnvelopes (x, rate);
    const auto track = buildCutoffTrack (trackInput (env, x, true, f0));
    ASSERT_TRUE (track.mapUsed);
    EXPECT_TRUE (track.valid);
    EXPECT_FLOAT_EQ (track.scale, 1.0f);
    ASSERT_EQ (track.cutoff.size(), env.brightHz.size());
    // Silent frames have zero brightness and map to zero, below the floor, so they are skipped.
    for (size_t k = 0; k < track.cutoff.size(); ++k)
        if (env.brightHz[k] > 0.0f)
            EXPECT_GE (track.cutoff[k], 1.5f * f0);
    // The cutoff opens with the filter: late frames map well above early ones.
    EXPECT_GT (track.cutoff[(size_t) env.activeEnd - 5], 2.0f * track.cutoff[(size_t) env.activeStart + 5]);
}
