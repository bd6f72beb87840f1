// The filter model: filtered saws and noise written to files and analysed
// whole, and the choice between a 24 dB winner and its 12 dB twin.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/AnalysisFrame.h"
#include "analysis/sample/FilterModel.h"
#include "analysis/sample/LoadSample.h"
#include "support/ImportSources.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;

Info analyseFile (const vesktest::TempFolder& folder, const char* name, const std::vector<float>& x)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (writeAudio (file, { x }, rate, 32));
    juce::String message;
    auto info = loadSample (file, nullptr, nullptr, &message);
    EXPECT_TRUE (info.ok) << message;
    return info;
}

/** Sweeps exponentially from `from` to `to` Hz between 0.2 s and 2.2 s. */
std::function<double (double)> sweep (double from, double to)
{
    return [=] (double t) { return from * std::pow (to / from, std::clamp ((t - 0.2) / 2.0, 0.0, 1.0)); };
}
} // namespace

TEST (FilterModel, FixedLowPassNoteIsALowPassThatDoesNotMove)
{
    vesktest::TempFolder folder;
    const auto note = adsrNote (110, 2.5, rate, 0.02, 0.5, 0.5f, 2.0, 0.3);
    const auto x = sweepFilter (note, rate, 0, false, [] (double) { return 1200.0; });
    const auto info = analyseFile (folder, "lp.wav", x);
    ASSERT_TRUE (info.filterModelFound);
    EXPECT_EQ (info.filterKind, 0);
    EXPECT_FALSE (info.filterMoving);
    EXPECT_TRUE (info.filterCutoffCurve.empty());
    EXPECT_GE (info.filterFrameCount, 12);
    EXPECT_LE (info.filterFrameCount, 60);
    EXPECT_EQ (info.filterFrames.size(), (size_t) info.filterFrameCount);
    for (const auto& path : info.filterCandidatePaths)
        EXPECT_EQ (path.size(), (size_t) info.filterFrameCount);
    EXPECT_LE (info.filterCandidateErrorDb[0], info.filterFlatErrorDb);
}

TEST (FilterModel, HighPassSweepOnABrightSawIsMovingWithACutoffCurve)
{
    vesktest::TempFolder folder;
    const auto x = sweepFilter (saw (110, 2.5, rate), rate, 2, true, sweep (300, 1200));
    const auto info = analyseFile (folder, "hp.wav", x);
    ASSERT_TRUE (info.filterModelFound);
    EXPECT_EQ (info.filterKind, 2);
    ASSERT_TRUE (info.filterMoving);
    const int frames = (int) ((2.5 * rate - 2048) / 512) + 1;
    ASSERT_EQ (info.filterCutoffCurve.size(), (size_t) frames);
    EXPECT_GT (info.filterCutoffCurve.back(), 2.0f * info.filterCutoffCurve.front());
    EXPECT_GE (info.filterMaxCutoffHz, 1.4f * info.filterMinCutoffHz);
    for (float c : info.filterCutoffCurve)
        EXPECT_TRUE (c >= 40.0f && c <= 0.45f * (float) rate);
    EXPECT_LE (info.filterCandidateErrorDb[(size_t) (info.filterKind * 2 + info.filterFourPole)],
               0.55f * info.filterCandidateErrorDb[0]);
}

TEST (FilterModel, LowPassSweepsAreMovingAndFollowTheCutoff)
{
    // A low-pass that opens and then holds: its path ends near the final
    // cutoff instead of running off to the top while the body takes its slope.
    vesktest::TempFolder folder;
    for (const bool fourPole : { false, true })
    {
        const auto x = sweepFilter (saw (110, 2.5, rate), rate, 0, fourPole, sweep (300, 2000));
        const auto info = analyseFile (folder, "lpsweep.wav", x);
        ASSERT_TRUE (info.filterModelFound);
        EXPECT_EQ (info.filterKind, 0);
        ASSERT_TRUE (info.filterMoving) << fourPole;
        const auto& curve = info.filterCutoffCurve;
        ASSERT_FALSE (curve.empty());
        const auto at = [&] (double seconds) { return curve[(size_t) (seconds * rate / 512)]; };
        EXPECT_NEAR (std::log2 (at (1.2) / 775.0f), 0.0, 0.6) << at (1.2) << (fourPole ? " 24 dB" : " 12 dB");
        EXPECT_NEAR (std::log2 (at (2.3) / 2000.0f), 0.0, 0.6) << at (2.3) << (fourPole ? " 24 dB" : " 12 dB");
    }
}

TEST (FilterModel, NotchFitIsReportedAsKindSeven)
{
    vesktest::TempFolder folder;
    const auto x = sweepFilter (noise (2.5, rate, 0.3f), rate, 3, true, sweep (400, 3000));
    const auto info = analyseFile (folder, "notch.wav", x);
    ASSERT_TRUE (info.filterModelFound);
    EXPECT_EQ (info.filterKind, 7);
}

TEST (FilterModel, TwentyFourDbWinnerWithinThreePercentYieldsItsTwin)
{
    struct Case { std::array<float, 8> errors; int chosen; bool twin; };
    const Case cases[] = {
        { { 2.0f, 1.95f, 5, 5, 5, 5, 5, 5 }, 0, true },   // within 3 %
        { { 2.0f, 1.90f, 5, 5, 5, 5, 5, 5 }, 1, false },  // 5 % better: stays
        { { 5, 5, 5, 5, 1.0f, 1.0f, 5, 5 }, 4, false },   // a tie: the lower index
        { { 5, 5, 5, 5, 5, 5, 1.02f, 1.0f }, 6, true },
        { { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, 0, false },
    };
    for (const auto& c : cases)
    {
        bool twin = false;
        EXPECT_EQ (chooseFilterCandidate (c.errors, twin), c.chosen);
        EXPECT_EQ (twin, c.twin);
    }
}

TEST (FilterModel, ShortOrNarrowInputIsNotFitted)
{
    Envelopes env = analyzeEnvelopes (saw (220, 0.25, rate), rate); // 18 frames
    const auto fit = fitFilterModel (env, env.activeStart, env.activeEnd, rate, 0);
    EXPECT_FALSE (fit.found);
    EXPECT_EQ (fit.resonance, 0.1f);
    EXPECT_TRUE (fit.frames.empty());

    const auto low = analyzeEnvelopes (saw (50, 3.0, 1000.0), 1000.0); // 400 Hz top edge: fewer than 8 bands
    EXPECT_LT (low.bandCount, 8);
    EXPECT_FALSE (fitFilterModel (low, low.activeStart, low.activeEnd, 1000.0, 0).found);
}

TEST (FilterModel, CutoffTrackExpansionIsLinearInLogCutoffBetweenKnots)
{
    const auto track = expandCutoffTrack ({ 100.0f, 1000.0f }, { 10, 20 }, 30);
    ASSERT_EQ (track.size(), 30u);
    EXPECT_NEAR (track[15], 316.23f, 0.01f);
    EXPECT_FLOAT_EQ (track[0], 100.0f);
    EXPECT_FLOAT_EQ (track[10], 100.0f);
    EXPECT_FLOAT_EQ (track[20], 1000.0f);
    EXPECT_FLOAT_EQ (track[29], 1000.0f);

    for (float v : expandCutoffTrack ({ 440.0f }, { 12 }, 25))
        EXPECT_FLOAT_EQ (v, 440.0f);
    EXPECT_EQ (expandCutoffTrack ({ 500.0f, 800.0f }, { 5, 5 }, 8)[5], 500.0f);
    for (float v : expandCutoffTrack ({}, {}, 4))
        EXPECT_EQ (v, 0.0f);
}

TEST (FilterModel, ColourSpreadIsSmallAboveEveryBandAndLargeInTheirMiddle)
{
    const auto env = analyzeEnvelopes (std::vector<float> (8192, 0.0f), rate);
    FilterModelFit fit;
    fit.kind = 0;
    fit.resonance = 0.1f;
    fit.cutoffCurve = { 21000.0f, 1500.0f };
    const double open = filterResponseSpread (fit, env.bandCenterHz, 0, rate);
    const double middle = filterResponseSpread (fit, env.bandCenterHz, 1, rate);
    EXPECT_LT (open, 3.0);
    EXPECT_GT (middle, 10.0);
    fit.fourPole = 1;
    EXPECT_GT (filterResponseSpread (fit, env.bandCenterHz, 1, rate), middle);
}

TEST (FilterModel, LevelTakenByAClosingLowPassIsTheLevelTheNoteLoses)
{
    // A low held saw at a steady level under a low-pass that closes after the
    // pluck: every change of its level is the filter's. Its fundamental, below
    // the bands, carries most of the level and passes; the fitted cutoff near
    // the next harmonics leaves a dB or two.
    for (const double hz : { 41.2, 55.0, 65.41 })
    {
        const auto x = sweepFilter (saw (hz, 1.5, rate, 0.5f), rate, 0, true,
                                    [] (double t) { return 250.0 + 2500.0 * std::exp (-t / 0.12); });
        const auto env = analyzeEnvelopes (x, rate);
        const auto fit = fitFilterModel (env, env.activeStart, env.activeEnd, rate, 0);
        ASSERT_TRUE (fit.moving) << hz;
        const auto frameAt = [&env] (double seconds) {
            return (size_t) std::lround ((seconds * rate - env.fftSize / 2) / env.hop);
        };
        const size_t early = frameAt (0.05), late = frameAt (1.2);
        const double lost = 20.0 * std::log10 (env.rms[late] / env.rms[early]);
        const double taken = 10.0 * std::log10 (fit.levelComp[late] / fit.levelComp[early]);
        EXPECT_NEAR (taken, lost, 3.0) << hz << " Hz";
    }
}

TEST (FilterModel, LevelTakenByAResonantOpeningLowPassIsTheRingItLoses)
{
    // A steady saw under a resonant low-pass that opens from its fundamental
    // and then holds: the ring of the lowest harmonics at the start and the
    // fall from it are the filter's, so most of that fall is taken out of the
    // level (the band a partial sits in reads the peak a little low), and
    // never much more than the note loses.
    for (const double hz : { 110.0, 146.83 })
    {
        const auto x = sweepFilter (saw (hz, 2.2, rate, 0.5f), rate, 0, true,
                                    [hz] (double t) { return hz * std::pow (2000.0 / hz, std::min (t, 1.4) / 1.4); }, 2.0);
        const auto env = analyzeEnvelopes (x, rate);
        const auto fit = fitFilterModel (env, env.activeStart, env.activeEnd, rate, 0);
        ASSERT_TRUE (fit.moving) << hz;
        ASSERT_GT (fit.resonance, 0.0f) << hz;
        const auto frameAt = [&env] (double seconds) {
            return (size_t) std::lround ((seconds * rate - env.fftSize / 2) / env.hop);
        };
        const size_t early = frameAt (0.08), late = frameAt (1.9);
        const double lost = 20.0 * std::log10 (env.rms[late] / env.rms[early]);
        const double taken = 10.0 * std::log10 (fit.levelComp[late] / fit.levelComp[early]);
        EXPECT_LT (lost, -6.0) << hz << " Hz";
        EXPECT_LT (taken, 0.5 * lost) << hz << " Hz";
        EXPECT_GT (taken, lost - 3.0) << hz << " Hz";
    }
}

TEST (FilterModel, ResonantOpeningLowPassStartsWhereItsCutoffStarts)
{
    // Over the first frames a low-pass opening from the fundamental leaves
    // almost nothing above it to follow; the path still starts near the
    // cutoff of the note's first fitted frame, not where the rise first shows.
    for (const double hz : { 110.0, 146.83 })
    {
        const auto cutoffAt = [hz] (double t) { return hz * std::pow (2000.0 / hz, std::clamp (t, 0.0, 1.4) / 1.4); };
        const auto x = sweepFilter (saw (hz, 2.2, rate, 0.5f), rate, 0, true, cutoffAt, 2.0);
        const auto env = analyzeEnvelopes (x, rate);
        const auto fit = fitFilterModel (env, env.activeStart, env.activeEnd, rate, 0);
        ASSERT_TRUE (fit.moving) << hz;
        const int first = fit.frames.front();
        const double t = ((double) first * env.hop + env.fftSize / 2) / rate;
        const double cents = 1200.0 * std::log2 (fit.cutoffCurve[(size_t) first] / cutoffAt (t));
        EXPECT_NEAR (cents, 0.0, 150.0) << hz << " Hz";
    }
}

TEST (FilterModel, ResonantLowPassOpeningFromUnderTheFundamentalStartsUnderIt)
{
    // A sharp resonant low-pass that starts under a low fundamental: until
    // the cutoff reaches the lowest bands every partial lies on its slope and
    // the bands cannot place it, while the level climbs as the resonance
    // nears the fundamental. The path starts under the fundamental, near
    // the cutoff of the first fitted frame, not where the bands first see it
    // (there the onset would ring the fundamental at once).
    struct Case
    {
        double hz, startRatio, seconds;
    };
    for (const auto& c : { Case { 82.41, 0.7, 1.6 }, Case { 92.5, 0.7, 2.0 }, Case { 87.31, 0.7, 1.2 },
                           Case { 82.41, 0.7, 0.8 }, Case { 98.0, 0.7, 1.6 } })
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz from " + juce::String (c.startRatio) + " of it over "
                      + juce::String (c.seconds) + " s");
        const double from = c.startRatio * c.hz;
        const auto cutoffAt = [from, c] (double t) {
            return from * std::pow (5000.0 / from, std::clamp (t, 0.0, c.seconds) / c.seconds);
        };
        const auto x = sweepFilter (saw (c.hz, c.seconds + 0.3, rate, 0.5f), rate, 0, true, cutoffAt, 6.0);
        const auto env = analyzeEnvelopes (x, rate);
        const auto fit = fitFilterModel (env, env.activeStart, env.activeEnd, rate, 0);
        ASSERT_TRUE (fit.moving);
        const int first = fit.frames.front();
        const double t = ((double) first * env.hop + env.fftSize / 2) / rate;
        EXPECT_LT (fit.cutoffCurve[(size_t) first], c.hz);
        EXPECT_NEAR (1200.0 * std::log2 (fit.cutoffCurve[(size_t) first] / cutoffAt (t)), 0.0, 400.0);
    }
}

TEST (FilterModel, ClosingLowPassOnANoteFromTheFilesFirstSampleIsFollowedFromItsFirstFrame)
{
    // A pluck whose low-pass closes from 2.75 kHz: with the note sounding
    // from the file's first sample its brightest moment is in the first
    // frames, and the path reads it there as it does after a silence,
    // instead of holding the cutoff it has 50 ms in.
    const auto cutoffAt = [] (double t) { return 250.0 + 2500.0 * std::exp (-std::max (t, 0.0) / 0.12); };
    const auto note = sweepFilter (saw (65.41, 1.2, rate, 0.5f), rate, 0, true, cutoffAt);
    const auto pathOf = [&note] (double lead) {
        std::vector<float> x ((size_t) std::lround (lead * rate), 0.0f);
        x.insert (x.end(), note.begin(), note.end());
        const auto env = analyzeEnvelopes (x, rate);
        const auto fit = fitFilterModel (env, env.activeStart, env.activeEnd, rate, (int) std::lround (lead * rate));
        EXPECT_TRUE (fit.moving) << lead;
        EXPECT_EQ (fit.frames.size(), (size_t) fit.frameCount);
        return [env, fit, lead] (double seconds) {
            const auto frame = (size_t) std::lround (((seconds + lead) * rate - env.fftSize / 2) / env.hop);
            return frame < fit.cutoffCurve.size() ? (double) fit.cutoffCurve[frame] : 0.0;
        };
    };
    const auto fromFirstSample = pathOf (0.0), afterSilence = pathOf (0.1);
    for (const double t : { 0.03, 0.3 })
        EXPECT_NEAR (std::log2 (fromFirstSample (t) / afterSilence (t)), 0.0, 0.5)
            << t << " s in: " << fromFirstSample (t) << " Hz against " << afterSilence (t);
    // A silence shorter than a frame still steps into the note's first
    // frame, which holds it and the onset: the note is read as after any
    // other silence, not followed from that frame.
    for (const double lead : { 0.01, 0.04 })
    {
        const auto shortSilence = pathOf (lead);
        for (const double t : { 0.03, 0.3 })
            EXPECT_NEAR (std::log2 (shortSilence (t) / afterSilence (t)), 0.0, 0.25)
                << lead << " s of silence, " << t << " s in: " << shortSilence (t) << " Hz against " << afterSilence (t);
    }
    EXPECT_NEAR (std::log2 (fromFirstSample (0.3) / cutoffAt (0.3)), 0.0, 0.5) << fromFirstSample (0.3);
    EXPECT_GT (std::log2 (fromFirstSample (0.03) / fromFirstSample (0.3)), 1.5);
}

TEST (FilterModel, AResonantFourPoleLowPassIsReadAsTheSectionsItIsMadeOf)
{
    // A saw under an opening four-pole low-pass: two equal resonant sections
    // are read as such, with the resonance whose damping gives their Q; one
    // resonant section over a flat one is the other four-pole shape.
    struct Case
    {
        double flatQ, resonantQ;
        bool twoSections;
    };
    for (const auto& c : { Case { 1.2, 1.2, true }, Case { 2.0, 2.0, true }, Case { 3.0, 3.0, true },
                           Case { 0.7071, 4.0, false } })
    {
        const auto first = sweepFilter (saw (110, 2.5, rate, 0.5f), rate, 0, false, sweep (130, 2500), c.flatQ);
        const auto x = sweepFilter (first, rate, 0, false, sweep (130, 2500), c.resonantQ);
        const auto env = analyzeEnvelopes (x, rate);
        const auto fit = fitFilterModel (env, env.activeStart, env.activeEnd, rate, 0);
        ASSERT_TRUE (fit.moving) << c.resonantQ;
        EXPECT_EQ (fit.kind, 0) << c.resonantQ;
        EXPECT_EQ (fit.fourPole, 1) << c.resonantQ;
        EXPECT_EQ (fit.twoSections, c.twoSections) << c.flatQ << " then " << c.resonantQ;
        if (c.twoSections)
            EXPECT_NEAR (0.5 + 24.0 * fit.resonance * fit.resonance, c.resonantQ, 0.25 * c.resonantQ) << c.resonantQ;
    }
}

TEST (FilterModel, HarmonicsThatBeatMoveNoFilterWhereASweptOneMoves)
{
    // Two copies of a harmonic a fraction of a hertz apart swell and cancel
    // in their own band, each pair at its own pace: the bands move, but no
    // cutoff does, and the brightness they swing is no filter envelope. A
    // high-pass or a notch really swept, quickly or slowly, up or down, on
    // a low or a high note, is followed still.
    vesktest::TempFolder folder;
    struct Beats
    {
        double hz, second, third, seconds;
    };
    for (const auto& c : { Beats { 110.0, 1.0, 0.7, 2.0 }, Beats { 164.8, 1.6, 1.2, 1.6 }, Beats { 329.6, 1.3, 0.9, 1.8 },
                           Beats { 523.3, 2.2, 1.5, 1.5 } })
    {
        const double f0 = c.hz;
        auto x = partials ({ { f0, 0.3 }, { 2.0 * f0, 0.12 }, { 2.0 * f0 + c.second, 0.12 }, { 3.0 * f0, 0.07 },
                             { 3.0 * f0 - c.third, 0.07 }, { 4.0 * f0, 0.06 }, { 5.0 * f0, 0.04 }, { 6.0 * f0, 0.03 } },
                           c.seconds, rate);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] *= (float) std::min (1.0, (double) i / (0.03 * rate));
        const auto info = analyseFile (folder, "beats.wav", x);
        EXPECT_FALSE (info.filterMoving) << f0 << " Hz";
        EXPECT_EQ (info.filterEnvAmount, 0.0f) << f0 << " Hz";
    }

    struct Swept
    {
        double hz;
        int kind;
        double from, to, seconds;
    };
    for (const auto& c : { Swept { 82.4, 2, 200.0, 1600.0, 2.0 }, Swept { 220.0, 2, 2400.0, 500.0, 2.0 },
                           Swept { 392.0, 2, 600.0, 3000.0, 1.0 }, Swept { 130.8, 3, 500.0, 4000.0, 2.0 },
                           Swept { 261.6, 3, 3000.0, 600.0, 1.4 } })
    {
        const auto x = sweepFilter (saw (c.hz, 2.5, rate), rate, c.kind, true, [&] (double t) {
            return c.from * std::pow (c.to / c.from, std::clamp ((t - 0.2) / c.seconds, 0.0, 1.0));
        });
        const auto info = analyseFile (folder, "swept.wav", x);
        EXPECT_TRUE (info.filterMoving) << c.hz << " Hz, kind " << c.kind << ", " << c.from << " to " << c.to;
    }
}

TEST (FilterModel, AVibratoCarryingAPartialThroughANarrowResonanceMovesAFilter)
{
    // A bowed saw's vibrato carries one high partial onto a narrow body
    // resonance and off it again each cycle: the band it lifts leaps as
    // beating harmonics would make it, but in time with the one swing, so
    // the movement is the resonance's and a moving filter plays it.
    struct Case
    {
        int key;
        double hz, cents, resonanceHz, peak;
    };
    const vesktest::TempFolder folder;
    for (const auto& c : { Case { 68, 7.0, 40.0, 6150.0, 40.0 }, Case { 69, 6.8, 30.0, 7000.0, 80.0 },
                           Case { 64, 5.8, 40.0, 7000.0, 80.0 } })
    {
        vesktest::sources::SwingSpec spec;
        spec.family = "bowed";
        spec.midiNote = c.key, spec.vibratoHz = c.hz, spec.vibratoCents = c.cents;
        spec.throughBody = true, spec.highResonanceHz = c.resonanceHz, spec.highResonancePeak = c.peak;
        const auto note = vesktest::sources::swingingNote (spec);
        const auto file = folder.file ("bowed.wav");
        ASSERT_TRUE (writeAudio (file, note.channels, vesktest::sources::sourceRate, 32));
        juce::String message;
        const auto info = loadSample (file, nullptr, nullptr, &message);
        ASSERT_TRUE (info.ok) << message;
        EXPECT_TRUE (info.filterMoving) << c.key << " through " << c.resonanceHz << " Hz";
    }
}
