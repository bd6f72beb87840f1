// The amplifier envelope: recovery of a known envelope from a file, the
// structured ADSR's rules as one table, the attack cap and the transient.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/AmpAdsr.h"
#include "analysis/sample/LoadSample.h"
#include "analysis/sample/StageFits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;
constexpr float hop = 512.0f / 44100.0f;

Info analyseFile (const std::vector<float>& x)
{
    juce::String message;
    auto info = analyseMono (x, rate, message);
    EXPECT_TRUE (info.ok) << message;
    return info;
}

std::vector<float> levels (int frames, const std::function<float (int)>& level)
{
    std::vector<float> rms ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        rms[(size_t) i] = level (i);
    return rms;
}

Structure held (int start, int end, float level, float peak, int release = -1)
{
    Structure st;
    st.found = true;
    st.sustainStart = start;
    st.sustainEnd = end;
    st.sustainLevel = level;
    st.peak = peak;
    st.hasRelease = release >= 0;
    st.releaseStart = std::max (release, 0);
    return st;
}

Info fit (const std::vector<float>& rms, const Structure& st, int activeEnd = -1)
{
    Info info;
    fitAmpEnvelope ({ &rms, nullptr, hop, 2048, rate, 0, activeEnd < 0 ? (int) rms.size() - 1 : activeEnd, 0, st },
                    info);
    return info;
}
} // namespace

TEST (AmpAdsr, RecoversAKnownEnvelopeFromAFile)
{
    // Attack 50 ms, an exponential decay (90 % of the way after 0.9 x 300 ms),
    // held to 1.5 s, then a 400 ms linear release. The sustain reads high by
    // the smoothing of the measured peak. A fall to 0.5 is too shallow for
    // the stage fitter to prefer a curve over a line (its misfit stays under
    // 0.035); a fall to 0.2 bends.
    const double attack = 0.05, decay = 0.3, hold = 1.5, release = 0.4, start = 0.1;
    for (const double sustain : { 0.5, 0.2 })
    {
        auto x = saw (110, 2.5, rate);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate - start;
            double g = 0.0;
            if (t < 0.0)
                g = 0.0;
            else if (t < attack)
                g = t / attack;
            else if (t < hold)
                g = sustain + (1.0 - sustain) * std::exp (-(t - attack) / (0.9 * decay / std::log (10.0)));
            else
                g = sustain * std::max (0.0, 1.0 - (t - hold) / release);
            x[i] *= (float) g;
        }
        const auto info = analyseFile (x);
        EXPECT_NEAR (info.ampAttack, attack, 0.025) << sustain;
        EXPECT_NEAR (info.ampSustain, sustain, 0.08) << sustain;
        EXPECT_FALSE (info.tailRefined) << sustain;
        if (sustain > 0.3)
        {
            EXPECT_NEAR (info.ampDecay, decay, 0.06);
            EXPECT_NEAR (info.ampRelease, release, 0.08);
            continue;
        }
        // The bent decay trades time for bend: it is 90 % down where the
        // signal's decay is.
        ASSERT_EQ (info.ampCurveKind[1], stagePower);
        EXPECT_LT (info.ampCurveBend[1], 0.0f);
        double ninety = 0.0;
        while (stageRise (stagePower, info.ampCurveBend[1], ninety / info.ampDecay) < 0.9)
            ninety += 0.001;
        EXPECT_NEAR (ninety, 0.9 * decay, 0.06);
    }
}

TEST (AmpAdsr, SagUnderTheBeatsOfAStackIsItsDecay)
{
    // A saw with two quieter copies 6 cents either side, all starting in
    // phase, falling linearly from full level to 0.6 over 0.8 s and held to
    // 1.5 s: the copies' beat swings the level deeper than the sag, and the
    // level over the held span averages the sag into the sustain. Where the
    // copies line up again the level is the sag's.
    const double start = 0.1, attack = 0.01, decay = 0.8, sustain = 0.6, hold = 1.5;
    std::vector<float> x ((size_t) (2.0 * rate), 0.0f);
    for (const auto [cents, level] : { std::pair { 0.0, 0.25f }, { 6.0, 0.075f }, { -6.0, 0.075f } })
    {
        const auto copy = saw (440.0 * std::exp2 (cents / 1200.0), 2.0 - start, rate, level);
        for (size_t i = 0; i < copy.size(); ++i)
            x[i + (size_t) (start * rate)] += copy[i];
    }
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate - start;
        const double g = t < 0.0 ? 0.0
                         : t < attack ? t / attack
                         : t < hold   ? std::max (sustain, 1.0 - (1.0 - sustain) * (t - attack) / decay)
                                      : sustain * std::max (0.0, 1.0 - (t - hold) / 0.2);
        x[i] *= (float) g;
    }
    const auto info = analyseFile (x);
    EXPECT_NEAR (info.ampSustain, sustain, 0.1);
    EXPECT_NEAR (info.ampDecay, decay, 0.2 * decay);
}

TEST (AmpAdsr, ChordAttackIsReadOverTheSpanItsNotesRepeat)
{
    // Tempered triads of saws from a linear rise: over one period of the
    // root their level swings as the notes fall in and out of step, and the
    // first swell would stand for the peak. Read over the span the notes take
    // to come round together, the rise keeps its length; the tempered notes
    // drift against that span, so it reads within a fifth.
    struct Case
    {
        std::vector<double> notes;
        double attack;
    };
    const double start = 0.1;
    for (const auto& c : { Case { { 261.63, 329.63, 392.0 }, 0.02 }, Case { { 220.0, 261.63, 329.63 }, 0.02 },
                           Case { { 130.81, 164.81, 196.0 }, 0.05 } })
    {
        std::vector<float> x ((size_t) (1.5 * rate), 0.0f);
        for (const double hz : c.notes)
        {
            const auto note = saw (hz, 1.5 - start, rate, 0.25f);
            for (size_t i = 0; i < note.size(); ++i)
                x[i + (size_t) (start * rate)] += note[i] * (float) std::min ((double) i / rate / c.attack, 1.0);
        }
        const auto info = analyseFile (x);
        ASSERT_TRUE (info.chordDetected) << c.notes.front();
        EXPECT_NEAR (info.ampAttack, c.attack, 0.2 * c.attack) << c.notes.front();
    }
}

TEST (AmpAdsr, StructuredRulesTable)
{
    // Starts at 70 %, reaches the peak at frame 3 and holds there.
    const auto startsHigh = levels (100, [] (int i) { return i == 0 ? 0.5f : 1.0f; });
    // Rises over 20 frames, falls linearly to 0.96 of the peak.
    const auto nearPeak = levels (100, [] (int i) { return i < 20 ? 0.05f * (float) i + 0.01f : 0.96f; });
    // A linear decay from 1 to 0.3 over 60 frames, then held, no release.
    const auto longDecay = levels (150, [] (int i) { return i < 60 ? 1.0f - 0.7f * (float) i / 60.0f : 0.3f; });
    // A linear decay from 1 to 0.6 over 8 frames.
    const auto shortDecay = levels (150, [] (int i) { return i < 8 ? 1.0f - 0.05f * (float) i : 0.6f; });
    // Peaks at frame 3, then drifts down by 5 % over 40 frames (0.46 s).
    const auto drift = levels (150, [] (int i) {
        return i < 3 ? 0.1f + 0.3f * (float) i : std::max (0.95f, 1.0f - 0.05f * (float) (i - 3) / 40.0f);
    });

    auto info = fit (startsHigh, held (10, 90, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ (info.ampAttack, 0.003f);
    EXPECT_FLOAT_EQ (info.ampDecay, 0.001f); // sustain at the peak

    info = fit (nearPeak, held (30, 90, 0.96f, 1.0f));
    EXPECT_FLOAT_EQ (info.ampDecay, 0.001f);
    EXPECT_NEAR (info.ampSustain, 0.96f, 1e-6);

    info = fit (longDecay, held (70, 140, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ (info.ampRelease, 0.3f);
    EXPECT_GT (info.ampDecay, 0.3f);

    info = fit (shortDecay, held (20, 140, 0.6f, 1.0f));
    EXPECT_LT (info.ampDecay, 0.3f);
    EXPECT_FLOAT_EQ (info.ampRelease, info.ampDecay);
    EXPECT_EQ (info.ampCurveKind, (std::array<int, 3> { 1, 1, 1 })); // too few points and too short to bend

    // A shallow fall is timed too, not stepped down right after the attack.
    info = fit (drift, held (60, 140, 0.95f, 1.0f));
    EXPECT_NEAR (info.ampSustain, 0.95f, 1e-6);
    EXPECT_NEAR (info.ampDecay, 0.46f, 0.1f);
}

TEST (AmpAdsr, ReleaseIsMeasuredFromTheReleaseFrame)
{
    // Held at 0.8 until frame 60, then a linear fall to 0 over 40 frames.
    const auto rms = levels (120, [] (int i) {
        return i < 5 ? 0.2f * (float) i : i < 60 ? 0.8f : std::max (0.0f, 0.8f * (1.0f - (float) (i - 60) / 40.0f));
    });
    const auto info = fit (rms, held (10, 59, 0.8f, 0.8f, 60), 110);
    // 90 % of a 40-frame ramp is down after 36 frames; the 0.75 spreads it to the whole release.
    EXPECT_NEAR (info.ampRelease, 36.0f * hop / 0.75f, 2.0f * hop);
}

TEST (AmpAdsr, ASwellFromPartOfTheWayUpIsPlayedInItsShape)
{
    // A bowed or blown note that sounds part of the way up at once and swells
    // smoothly on to its full level over most of a second: the attack plays
    // the swell's level through its second half, where the note is heard to
    // grow, not a straight ramp from silence that lags it by several dB.
    struct Case
    {
        double hz, startShare, swellSeconds;
    };
    for (const auto& c : { Case { 196.0, 0.35, 1.0 }, Case { 330.0, 0.4, 0.8 }, Case { 110.0, 0.45, 1.2 } })
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz from " << c.startShare << " over " << c.swellSeconds << " s");
        const double start = 0.1;
        const auto swell = [&] (double t) {
            const double u = std::clamp (t / c.swellSeconds, 0.0, 1.0);
            return c.startShare + (1.0 - c.startShare) * u * u * (3.0 - 2.0 * u);
        };
        auto x = saw (c.hz, 2.4, rate);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate - start;
            x[i] *= (float) (t < 0.0 ? 0.0 : t < 1.9 ? swell (t) : swell (t) * std::max (0.0, 1.0 - (t - 1.9) / 0.2));
        }
        const auto info = analyseFile (x);
        for (const double share : { 0.5, 0.65, 0.8 })
        {
            const double t = share * c.swellSeconds;
            const double played = stageRise (info.ampCurveKind[0], info.ampCurveBend[0], std::min (1.0, t / info.ampAttack));
            EXPECT_NEAR (20.0 * std::log10 (std::max (played, 1.0e-6)), 20.0 * std::log10 (swell (t)), 1.5) << "at " << t << " s";
        }
    }
}

TEST (AmpAdsr, ARoomsTailUnderTheHoldIsNotReadIntoTheRelease)
{
    // A note held from a pluck's peak and let go at 1 s with a quick fall,
    // over a room's slow tail 22-26 dB under the hold, whose frames show the
    // hold but no release: the release is read on the samples, as the
    // frames read it for the same note without the room.
    struct Case
    {
        double hz, releaseSeconds, tailDb, tailSeconds;
    };
    for (const auto& c : { Case { 196.0, 0.12, -24.0, 1.2 }, Case { 110.0, 0.2, -26.0, 2.0 }, Case { 440.0, 0.08, -22.0, 0.8 } })
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz, released over " << c.releaseSeconds << " s, tail " << c.tailDb << " dB");
        const auto note = [&] (bool room) {
            std::vector<float> x = saw (c.hz, 2.6, rate, 0.5f);
            double tail = 0.0;
            for (size_t i = 0; i < x.size(); ++i)
            {
                const double t = (double) i / rate;
                const double dry = t < 0.004 ? t / 0.004 : t < 1.0 ? 0.4 + 0.6 * std::exp (-(t - 0.004) / 0.08)
                                                               : 0.4 * std::pow (10.0, -3.0 * (t - 1.0) / c.releaseSeconds);
                tail = t < 1.0 ? std::pow (10.0, c.tailDb / 20.0) * 0.4 * std::min (1.0, t / 0.2)
                               : std::pow (10.0, c.tailDb / 20.0) * 0.4 * std::pow (10.0, -3.0 * (t - 1.0) / c.tailSeconds);
                x[i] *= (float) (room ? std::sqrt (dry * dry + tail * tail) : dry);
            }
            std::vector<float> rms;
            for (size_t s = 0; s + 2048 <= x.size(); s += 512)
            {
                double sum = 0.0;
                for (size_t k = s; k < s + 2048; ++k)
                    sum += (double) x[k] * x[k];
                rms.push_back ((float) std::sqrt (sum / 2048.0));
            }
            return std::pair { x, rms };
        };
        const auto read = [&] (bool room) {
            const auto [x, rms] = note (room);
            const int holdEnd = (int) (1.0 / hop) - 4;
            const float peak = *std::max_element (rms.begin(), rms.end());
            Info info;
            fitAmpEnvelope ({ &rms, &x, hop, 2048, rate, 0, (int) rms.size() - 1, 0,
                              held (30, holdEnd, rms[(size_t) holdEnd], peak, room ? -1 : holdEnd + 1), c.hz },
                            info);
            return info;
        };
        const auto dry = read (false), wet = read (true);
        EXPECT_NEAR (wet.ampRelease, dry.ampRelease, 0.2 * dry.ampRelease);
        EXPECT_LT (wet.ampRelease, 0.5 * c.tailSeconds);
    }
}

TEST (AmpAdsr, ShortNoteAttackIsCapped)
{
    // A 200 ms note (17 frames) that rises the whole time and has no structure.
    const auto rms = levels (17, [] (int i) { return 0.01f + 0.06f * (float) i; });
    const auto info = fit (rms, {});
    EXPECT_LE (info.ampAttack, 0.4f * 17.0f * hop + 1e-6f);
    EXPECT_GE (info.ampAttack, 0.001f);
}

TEST (AmpAdsr, TransientAttackTable)
{
    const int onset = 4410;
    const auto hitAfter = [&] (double seconds) {
        std::vector<float> x (44100, 0.0f);
        for (size_t i = (size_t) (onset + std::lround (seconds * rate)); i < x.size(); ++i)
            x[i] = (float) std::sin (2.0 * 3.14159265358979 * 200.0 * (double) i / rate);
        return x;
    };
    const float peakRms = (float) std::sqrt (0.5);
    EXPECT_FLOAT_EQ (transientAttack (hitAfter (0.001), rate, onset, peakRms), 0.001f);
    EXPECT_FLOAT_EQ (transientAttack (hitAfter (0.004), rate, onset, peakRms), 0.002f);
    EXPECT_FLOAT_EQ (transientAttack (hitAfter (0.008), rate, onset, peakRms), 0.0f);
    EXPECT_FLOAT_EQ (transientAttack (hitAfter (0.001), rate, onset, 0.0f), 0.0f);
}

TEST (AmpAdsr, StaccatoNoteHoldsAndIsLetGoAsALongerOneIs)
{
    // Notes too short for the frames to find a held part in: each rises in
    // 5 ms, holds and falls linearly to silence, after a tenth of a second
    // of silence. Each holds its level with no decay, is let go as the same
    // note held for 0.6 s is (its release 20 dB down at the same time) and
    // keeps its filter open: the frames across its start and end read the
    // step from silence, not a brightness of its own.
    struct Case
    {
        double hz, hold, release;
    };
    const auto note = [] (const Case& c, double hold) {
        auto x = saw (c.hz, hold + 0.5, rate);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate - 0.1;
            const double g = t < 0.0 ? 0.0 : t < 0.005 ? t / 0.005 : t < hold ? 1.0 : std::max (0.0, 1.0 - (t - hold) / c.release);
            x[i] *= (float) g;
        }
        return analyseFile (x);
    };
    const auto twentyDbDown = [] (const Info& info) {
        double down = 0.0;
        while (down < 1.0 && stageFall (info.ampCurveKind[2], info.ampCurveBend[2], down / info.ampRelease) > 0.1)
            down += 0.0002;
        return down;
    };
    for (const auto& c : { Case { 330.0, 0.08, 0.03 }, Case { 110.0, 0.1, 0.05 }, Case { 880.0, 0.05, 0.02 },
                           Case { 196.0, 0.13, 0.04 } })
    {
        SCOPED_TRACE (c.hz);
        const auto info = note (c, c.hold);
        EXPECT_GT (info.ampSustain, 0.9f);
        EXPECT_LE (info.ampDecay, 0.002f);
        const double longer = twentyDbDown (note (c, 0.6));
        EXPECT_NEAR (twentyDbDown (info), longer, 0.15 * longer);
        EXPECT_FLOAT_EQ (info.filterEnvAmount, 0.0f);
    }
}

TEST (AmpAdsr, ShortNoteThatRingsAwayIsNoHeldNote)
{
    // A 0.15 s pluck falling from its strike at 100 dB a second holds near
    // its peak only for a moment: it rings away, with no sustain.
    auto x = saw (220.0, 0.6, rate);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate - 0.1;
        x[i] *= (float) (t < 0.0 ? 0.0 : t < 0.002 ? t / 0.002 : std::pow (10.0, -5.0 * (t - 0.002)) * (t < 0.15 ? 1.0 : 0.0));
    }
    const auto info = analyseFile (x);
    EXPECT_LT (info.ampSustain, 0.1f);
}

TEST (AmpAdsr, ARingLetGoAfterALongHoldArrivesAtTheLevelItIsLetGoAt)
{
    // Notes ringing away straight in dB (with a strike's flash over their
    // first milliseconds, or without), damped after a long hold: the played
    // decay stands where the note does when it is let go, within 1 dB,
    // each against its level over the first 50 ms.
    struct Ring
    {
        double dbPerSecond, hold, flash;
    };
    for (const auto ring : { Ring { 16.0, 1.5, 2.0 }, Ring { 25.0, 1.0, 1.0 }, Ring { 10.0, 1.8, 2.5 } })
    {
        SCOPED_TRACE (ring.dbPerSecond);
        const auto ringAt = [&] (double t) { return std::pow (10.0, -ring.dbPerSecond * t / 20.0); };
        auto x = saw (220.0, ring.hold + 0.6, rate);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate - 0.1;
            const double released = t < ring.hold ? 1.0 : std::pow (10.0, -150.0 * (t - ring.hold) / 20.0);
            x[i] *= (float) (t < 0.0 ? 0.0 : (t < 0.003 ? ring.flash : 1.0) * ringAt (t) * released);
        }
        const auto info = analyseFile (x);
        const auto played = [&info] (double t) {
            return info.ampSustain + (1.0f - info.ampSustain) * stageFall (info.ampCurveKind[1], info.ampCurveBend[1], t / info.ampDecay);
        };
        double sourceStart = 0.0, playedStart = 0.0;
        for (int k = 0; k < 50; ++k)
            sourceStart += (k < 3 ? ring.flash : 1.0) * ringAt (0.001 * k) / 50.0, playedStart += played (0.001 * k) / 50.0;
        const double letGo = ring.hold - 0.03;
        EXPECT_NEAR (20.0 * std::log10 (played (letGo) / playedStart), 20.0 * std::log10 (ringAt (letGo) / sourceStart), 1.0);
    }
}
