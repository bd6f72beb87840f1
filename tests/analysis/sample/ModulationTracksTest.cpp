// Tremolo, brightness wobble and vibrato of a held note: the thresholds and
// units of each track, the vibrato pitch track on a synthesised tone and the
// cross-check against a brightness wobble.
#include "analysis/sample/ModulationTracks.h"

#include "analysis/sample/FinePitch.h"
#include "support/ImportSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 44100;
constexpr float hop = 512.0f / 44100.0f;
constexpr double twoPi = 6.283185307179586;

std::vector<float> curve (double seconds, float step, const std::function<double (double)>& f)
{
    std::vector<float> x;
    for (int i = 0; i * (double) step < seconds; ++i)
        x.push_back ((float) f (i * (double) step));
    return x;
}

std::function<double (double)> sine (double centre, double amplitude, double hz)
{
    return [=] (double t) { return centre + amplitude * std::sin (twoPi * hz * t); };
}

/** Envelopes of frames 512 apart (2048-sample frames) carrying the curves. */
Envelopes frames (std::vector<float> rms, std::vector<float> centroid)
{
    Envelopes e;
    e.sampleRate = rate;
    e.hop = 512;
    e.fftSize = 2048;
    e.rms = std::move (rms);
    e.centroidHz = std::move (centroid);
    return e;
}
} // namespace

TEST (ModulationTracks, TremoloNeedsAnIndexOfSixPercentAndStopsAtNinety)
{
    const auto depthOf = [] (double index) {
        return tremoloFromLevel (curve (3.0, hop, sine (1.0, index, 5.0)), hop, 0.5f, 0.046f);
    };
    EXPECT_FALSE (depthOf (0.05).found);
    const auto slight = depthOf (0.07);
    ASSERT_TRUE (slight.found);
    EXPECT_NEAR (slight.rateHz, 5.0, 0.05);
    EXPECT_NEAR (slight.depth, 20.0 * std::log10 (1.07 / 0.93), 0.1);
    EXPECT_EQ (slight.shape, 0);
    EXPECT_GT (slight.residuals[3], slight.residualChosen);

    const auto deep = depthOf (0.98);
    ASSERT_TRUE (deep.found);
    EXPECT_NEAR (deep.depth, 20.0 * std::log10 (1.9 / 0.1), 0.01);
}

/** A vibrato of `peakToPeak` cents at `hz` from `from` seconds on, as a
    tracker reading its pitch over `window` seconds sees it: averaged over
    the window, so the swing it reads is a little smaller. */
std::function<double (double)> trackedVibrato (double peakToPeak, double hz, double window, double from = 0.0)
{
    return [=] (double t) {
        const auto at = [&] (double u) { return u >= from ? 0.5 * peakToPeak * std::sin (twoPi * hz * (u - from)) : 0.0; };
        double sum = 0.0;
        for (int k = -50; k <= 50; ++k)
            sum += at (t + window * k / 101.0) / 101.0;
        return sum;
    };
}

TEST (ModulationTracks, VibratoIsKeptFromEightCentsAndStoredUpToAnOctave)
{
    const float step = 1024.0f / 44100.0f;
    const auto vibrato = [step] (double peakToPeak) {
        return vibratoFromPitch (curve (3.0, step, trackedVibrato (peakToPeak, 5.5, 0.1)), step, 0.4f, 0.1f);
    };
    EXPECT_FALSE (vibrato (7.0).found);
    const auto usual = vibrato (50.0);
    ASSERT_TRUE (usual.found);
    EXPECT_NEAR (usual.rateHz, 5.5, 0.05);
    EXPECT_NEAR (usual.depth, 0.5, 0.02);
    EXPECT_EQ (vibrato (1500.0).depth, 12.0f);
    EXPECT_FALSE (vibratoFromPitch (std::vector<float> (7, 10.0f), step, 0.0f, 0.1f).found);
}

TEST (ModulationTracks, ALateVibratoKeepsTheDepthItIsHeldAtAndWhereItSetsIn)
{
    // Vibratos setting in part way through a 2.5 s track whose first value
    // lies 0.2 s after the onset, read through a 43 ms window: the depth is
    // the held swing, not one diluted by the still part, and the delay is
    // where it sets in (none when it is there from the start).
    const float step = 512.0f / 48000.0f;
    struct Case
    {
        double from, cents, hz;
    };
    for (const auto& c : { Case { 0.0, 30.0, 5.5 }, Case { 0.6, 40.0, 6.2 }, Case { 0.9, 24.0, 4.8 } })
    {
        const auto track = curve (2.5, step, trackedVibrato (c.cents, c.hz, 0.0427, c.from - 0.2));
        const auto found = vibratoFromPitch (track, step, 0.2f, 0.0427f);
        SCOPED_TRACE (c.from);
        ASSERT_TRUE (found.found);
        EXPECT_NEAR (found.rateHz, c.hz, 0.05 * c.hz);
        EXPECT_NEAR (100.0 * found.depth, c.cents, 0.06 * c.cents);
        if (c.from > 0.0)
            EXPECT_NEAR (found.delaySeconds, c.from, 0.12);
        else
            EXPECT_EQ (found.delaySeconds, 0.0f);
    }
}

TEST (ModulationTracks, BrightnessWobbleIsMeasuredOnTheLogCutoffScale)
{
    EXPECT_EQ (normalisedBrightness (0.0f), 0.0f);
    EXPECT_NEAR (normalisedBrightness (20000.0f / 1.6f), 1.0, 1e-6);
    EXPECT_EQ (normalisedBrightness (30000.0f), 1.0f);

    const auto wobble = [] (double amplitude) {
        return wobbleFromBrightness (curve (3.0, hop, sine (0.5, amplitude, 4.0)), hop, 0.5f, 0.046f);
    };
    EXPECT_FALSE (wobble (0.007).found) << "0.014 peak to peak";
    const auto clear = wobble (0.05);
    ASSERT_TRUE (clear.found);
    EXPECT_NEAR (clear.rateHz, 4.0, 0.05);
    EXPECT_NEAR (clear.depth, 1.6 * 0.1, 0.01);
}

TEST (ModulationTracks, VibratoOfASynthesisedToneIsTrackedFromItsPeriods)
{
    // 220 Hz with 40 cents of vibrato peak to peak at 5 Hz, three seconds.
    std::vector<float> mono ((size_t) (3.0 * rate));
    double phase = 0.0;
    for (size_t i = 0; i < mono.size(); ++i)
    {
        const double t = (double) i / rate;
        phase += twoPi * 220.0 * std::pow (2.0, 20.0 * std::sin (twoPi * 5.0 * t) / 1200.0) / rate;
        mono[i] = (float) (0.5 * std::sin (phase) + 0.2 * std::sin (2.0 * phase));
    }
    const auto envelopes = frames ({}, {});
    const int first = 40, last = 220;
    const auto track = trackPitchCents (mono, envelopes, first, last, 220.0);
    EXPECT_GE (track.cents.size(), 8u);
    EXPECT_NEAR (track.stepSeconds, 1024.0 / rate, 1e-6);

    const auto held = analyzeHeldModulation (mono, envelopes, {}, first, last, 0.0f, 220.0);
    EXPECT_FALSE (held.gain.found);
    EXPECT_FALSE (held.cutoff.found);
    ASSERT_TRUE (held.pitch.found);
    EXPECT_NEAR (held.pitch.rateHz, 5.0, 0.1);
    EXPECT_NEAR (held.pitch.depth, 0.4, 0.05);

    EXPECT_FALSE (analyzeHeldModulation (mono, envelopes, {}, first, last, 0.0f, 0.0).pitch.found) << "unpitched";
}

TEST (ModulationTracks, AStrongHighPartialSwellingWithTheVibratoDoesNotMoveThePitchRead)
{
    // 196 Hz with 26 cents of vibrato at 5.6 Hz and a few soft harmonics,
    // its 31st partial swelling from nothing to twice the fundamental and
    // back as it crosses a narrow resonance with each cycle: the swing read
    // is the vibrato's, not the jumps between the teeth that partial cuts
    // into the lag curve.
    std::vector<float> mono ((size_t) (3.0 * rate));
    double phase = 0.0;
    for (size_t i = 0; i < mono.size(); ++i)
    {
        const double t = (double) i / rate, swing = std::sin (twoPi * 5.6 * t);
        phase += twoPi * 196.0 * std::pow (2.0, 13.0 * swing / 1200.0) / rate;
        double v = 0.0;
        for (int k = 1; k <= 6; ++k)
            v += std::sin (k * phase) / k;
        mono[i] = (float) (0.3 * (v + (1.0 + swing) * std::sin (31.0 * phase)));
    }
    const auto held = analyzeHeldModulation (mono, frames ({}, {}), {}, 40, 220, 0.0f, 196.0);
    ASSERT_TRUE (held.pitch.found);
    EXPECT_NEAR (held.pitch.rateHz, 5.6, 0.15);
    EXPECT_NEAR (held.pitch.depth, 0.26, 0.03);
}

TEST (ModulationTracks, ShallowTremoloNearTheBrightnessRateOnlyEchoesIt)
{
    // Brightness wobbling at 5.5 Hz; a tremolo at 5.1 Hz of 2 dB is its echo, one of 4 dB is real.
    const auto centroid = curve (4.0, hop, [] (double t) {
        return 20.0 * std::pow (1000.0, 0.5 + 0.05 * std::sin (twoPi * 5.5 * t)) / 1.6;
    });
    for (const double dB : { 2.0, 4.0 })
    {
        const double index = (std::pow (10.0, dB / 20.0) - 1.0) / (std::pow (10.0, dB / 20.0) + 1.0);
        const auto envelopes = frames (curve (4.0, hop, sine (0.5, 0.5 * index, 5.1)), centroid);
        const int last = (int) centroid.size() - 1;
        Info info;
        info.brightMsegValid = true;
        applyHeldModulation (analyzeHeldModulation ({}, envelopes, centroid, 0, last, 0.0f, 0.0), info);
        SCOPED_TRACE (dB);
        ASSERT_TRUE (info.cutoffMod.found);
        EXPECT_NEAR (info.cutoffMod.rateHz, 5.5, 0.1);
        EXPECT_FALSE (info.brightMsegValid);
        EXPECT_EQ (info.gainMod.found, dB > 3.0);
        if (! info.gainMod.found)
            EXPECT_EQ (info.gainMod.rateHz + info.gainMod.depth + info.gainMod.residualFirst, 0.0f);
        else
            EXPECT_NEAR (info.gainMod.depth, dB, 0.2);
    }
}

TEST (ModulationTracks, ShallowVibratoIsAnEchoOnlyAQuarterCycleFromTheBrightness)
{
    // A moving filter bends the pitch with the rate of change of the
    // brightness, a quarter cycle away; a played vibrato colours the tone in
    // step with the pitch, or against it.
    for (const double apart : { 0.0, 0.5, 0.25, 0.75, 0.2 })
    {
        HeldModulation held;
        held.middleSeconds = 1.2f;
        held.cutoff.found = true;
        held.cutoff.rateHz = 5.5f;
        held.cutoff.depth = 0.2f;
        held.cutoff.phase = 0.3f;
        held.pitch = held.cutoff;
        held.pitch.rateHz = 5.6f;
        held.pitch.depth = 0.16f;
        // The same offset in the middle of the hold, whatever the rates.
        const double phase = 0.3 + apart - 0.1 * 1.2;
        held.pitch.phase = (float) (phase - std::floor (phase));
        Info info;
        applyHeldModulation (held, info);
        const bool quarter = std::abs (apart - 0.25) < 0.1 || std::abs (apart - 0.75) < 0.1;
        EXPECT_EQ (info.pitchMod.found, ! quarter) << apart << " of a cycle apart";
        EXPECT_TRUE (info.cutoffMod.found);
    }
}

TEST (ModulationTracks, AShallowWobbleAtTwiceTheVibratosRateIsItsSmear)
{
    // The frames of a note under vibrato dim twice a cycle, where the pitch
    // moves fastest: a shallow wobble at twice its rate is dropped and the
    // brightness MSEG stays; a deep one, or one at another rate, is a filter.
    struct Case
    {
        double wobbleHz, depth;
        bool kept;
    };
    for (const auto& c : { Case { 11.0, 0.04, false }, Case { 10.4, 0.03, false }, Case { 11.0, 0.3, true },
                           Case { 5.5, 0.04, true }, Case { 8.0, 0.04, true } })
    {
        HeldModulation held;
        held.middleSeconds = 1.0f;
        held.pitch.found = true;
        held.pitch.rateHz = 5.5f;
        held.pitch.depth = 0.4f;
        held.cutoff.found = true;
        held.cutoff.rateHz = (float) c.wobbleHz;
        held.cutoff.depth = (float) c.depth;
        Info info;
        info.brightMsegValid = true;
        applyHeldModulation (held, info);
        SCOPED_TRACE (c.wobbleHz);
        EXPECT_TRUE (info.pitchMod.found);
        EXPECT_EQ (info.cutoffMod.found, c.kept);
        EXPECT_EQ (info.brightMsegValid, ! c.kept);
    }
}

TEST (ModulationTracks, AResonanceOpeningOverTheLowestPartialsReadsNoVibrato)
{
    // A saw held at E2 under a resonant low-pass opening from under its
    // fundamental: over the hold the resonance stands between the lowest
    // partials, where it pulls the period detector onto lags several
    // semitones off for a reading or two. Those readings are no swing of
    // the pitch, so no vibrato centre is read off them.
    const auto note = vesktest::sources::resonantSweepNote (40, 1.6, 6.0, false);
    Envelopes envelopes;
    envelopes.sampleRate = vesktest::sources::sourceRate;
    envelopes.hop = 512;
    envelopes.fftSize = 2048;
    for (const auto& [first, last] : { std::pair { 58, 99 }, std::pair { 40, 130 } })
    {
        const auto track = trackPitchCents (note.channels.front(), envelopes, first, last, 82.48);
        ASSERT_GE (track.cents.size(), 8u);
        const double centre = vibratoCentreCents (track.cents, track.stepSeconds);
        EXPECT_TRUE (! std::isfinite (centre) || std::abs (centre) < 10.0)
            << "frames " << first << " to " << last << ": a vibrato centre " << centre << " cents off";
    }
}
