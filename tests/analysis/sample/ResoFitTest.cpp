// The resonator fit on synthesised struck sounds: modes at a material's
// ratios with exponential decays, harmonic plucks, drifting and endless tones.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/ResoFit.h"
#include "engine/voice/ResoFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000;
constexpr double pi = 3.14159265358979323846;
constexpr int onset = 4800;

using Mode = vesktest::samples::RingingMode;

std::vector<float> strike (const std::vector<Mode>& modes, double seconds,
                           const std::function<double (double)>& centsAt = {})
{
    return vesktest::samples::ringingModes (modes, seconds, rate, onset, centsAt);
}

/** The modes of a material below 11 kHz with levels falling 0.8 x 20 dB per
    decade of ratio, struck at `position` by an impulse or, `asPlayed`, by the
    strike an imported resonator plays; the ring times fall with frequency
    unless `evenDecay`. */
std::vector<Mode> materialModes (int material, double f0, double position, double t60 = 1.5, bool evenDecay = false,
                                 bool asPlayed = false)
{
    std::array<float, 32> ratios {};
    veskreso::baseRatios (material, 0, ratios.data());
    std::vector<Mode> modes;
    for (int i = 0; i < 32; ++i)
    {
        const double hz = ratios[(size_t) i] * f0;
        const double shape = std::max (std::abs (std::sin ((i + 1) * pi * position)), 0.03);
        const double struck = asPlayed ? std::sqrt (veskreso::strikePower (hz, resoStrikeAttackSeconds, rate)
                                                    / veskreso::strikePower (f0, resoStrikeAttackSeconds, rate))
                                       : 1.0;
        if (hz < 11000.0 && shape > 0.2)
            modes.push_back ({ hz, 0.3 * std::pow (std::max ((double) ratios[(size_t) i], 1.0), -0.8) * shape * struck,
                               evenDecay ? t60 : t60 / std::sqrt (ratios[(size_t) i]) });
    }
    return modes;
}

std::vector<Mode> harmonicModes (double f0, double t60)
{
    std::vector<Mode> modes;
    for (int h = 1; h * f0 < 11000.0; ++h)
        modes.push_back ({ h * f0, 0.3 / h, t60 });
    return modes;
}

ResoFit fit (const std::vector<float>& x, double f0, bool chord = false)
{
    return estimateResoFit (x, rate, f0, onset, (int) x.size(), 0.0, false, chord);
}

/** The searches move position and tone only for 1.5 dB of level error or more. */
void expectSearchesEarnTheirMoves (const ResoFit& r)
{
    if (r.position != 0.37f || r.cutoff01 != 1.0f)
        EXPECT_LE (r.levelCost, r.levelCostStart - 1.5f);
    EXPECT_LE (r.levelCost, r.levelCostStart);
}
} // namespace

TEST (ResoFit, DecaySettingFollowsTheRingTime)
{
    const std::array<std::pair<float, float>, 6> cases { { { 0.005f, 0.0f },
                                                           { 0.02f, 0.0f },
                                                           { 0.2f, 0.32f },
                                                           { 20.0f, 0.96f },
                                                           { 1000.0f, 0.9943f },
                                                           { 1.0e6f, 0.9943f } } };
    for (const auto& [seconds, expected] : cases)
        EXPECT_NEAR (resoDecay01FromT60 (seconds), expected, 1.0e-4f) << seconds << " s";
    // The engine's resonator control rings for the time the setting was made from.
    for (const float seconds : { 0.1f, 1.0f, 8.0f, 60.0f })
        EXPECT_NEAR (veskreso::decaySeconds (resoDecay01FromT60 (seconds)) / seconds, 1.0, 0.01) << seconds << " s";
}

TEST (ResoFit, ModalSoundsAreAcceptedWithTheirMaterial)
{
    for (const int material : { (int) veskreso::materialClang, (int) veskreso::materialGolden,
                                (int) veskreso::materialFifths })
    {
        const auto r = fit (strike (materialModes (material, 220.0, 0.37), 3.0), 220.0);
        SCOPED_TRACE (material);
        EXPECT_TRUE (r.analysed);
        ASSERT_TRUE (r.valid);
        EXPECT_EQ (r.material, material);
        EXPECT_NEAR (r.f0, 220.0, 1.0);
        EXPECT_GE (r.harmonicCost, 0.2f);
        EXPECT_LE (r.materialCost, 0.5f * r.harmonicCost);
        EXPECT_GE (r.matchedWeight, 0.8f);
        EXPECT_GE (r.matched, 4);
        EXPECT_GE (r.modes, 4);
        EXPECT_LE (r.modes, 32);
        // Ring times fall with the square root of the ratio from 1.5 s at the
        // fundamental. The played note's level carries the fundamental's fall
        // (40 dB a second) and each mode adds its own under it.
        std::array<float, 32> ratios {};
        veskreso::baseRatios (material, 0, ratios.data());
        for (int i = 0; i < 4; ++i)
        {
            const double ratio = ratios[(size_t) i], source = 40.0 * std::sqrt (ratio);
            const double played = 40.0 + 60.0 / (veskreso::decaySeconds (r.decay01) * std::pow (ratio, -1.25 * r.damp));
            // A power of the ratio cannot rise from nothing at the fundamental
            // as these falls do, and the quick high modes reach the floor early.
            EXPECT_NEAR (played / source, 1.0, 0.35) << "mode " << i;
        }
        EXPECT_GT (r.damp, 0.0f);
        EXPECT_LT (r.driftCents, 2.0f);
        expectSearchesEarnTheirMoves (r);
    }
}

TEST (ResoFit, LevelsAtTheDefaultStrikeKeepPositionAndToneWhileOthersMoveThem)
{
    // Evenly ringing modes, so the first spectrum shows the struck levels, as
    // the resonator's own strike leaves them.
    const auto plain = fit (strike (materialModes (veskreso::materialClang, 220.0, 0.37, 2.0, true, true), 3.0), 220.0);
    ASSERT_TRUE (plain.valid);
    EXPECT_EQ (plain.position, 0.37f);
    EXPECT_EQ (plain.cutoff01, 1.0f);
    EXPECT_LT (plain.levelCostStart, 1.5f);

    // Struck near the end (the level pattern cannot tell which end).
    const auto nearEnd = fit (strike (materialModes (veskreso::materialClang, 220.0, 0.12, 2.0, true, true), 3.0), 220.0);
    ASSERT_TRUE (nearEnd.valid);
    EXPECT_NEAR (0.5 - std::abs (nearEnd.position - 0.5), 0.12, 0.04) << nearEnd.position;
    expectSearchesEarnTheirMoves (nearEnd);

    // Struck by an impulse at the default, with the upper modes muffled by a
    // first-order low-pass at 800 Hz: about as dark as the played strike
    // leaves them, so the settings play it within a dB or two.
    auto modes = materialModes (veskreso::materialClang, 220.0, 0.37, 2.0, true);
    for (auto& m : modes)
        m.amplitude /= std::sqrt (1.0 + (m.hz / 800.0) * (m.hz / 800.0));
    const auto muffled = fit (strike (modes, 3.0), 220.0);
    ASSERT_TRUE (muffled.valid);
    EXPECT_LT (muffled.levelCost, 2.0f);
    expectSearchesEarnTheirMoves (muffled);
}

TEST (ResoFit, HarmonicAndExcludedMaterialsAreNeverChosen)
{
    // A clean harmonic pluck: the series explains it, whatever material comes closest.
    const auto pluck = fit (strike (harmonicModes (220.0, 1.2), 3.0), 220.0);
    EXPECT_TRUE (pluck.analysed);
    EXPECT_FALSE (pluck.valid);
    EXPECT_LT (pluck.harmonicCost, 0.2f);
    EXPECT_NE (pluck.material, 0);
    EXPECT_EQ (pluck.modes, 16);
    EXPECT_EQ (pluck.position, 0.37f);

    for (const int material : { (int) veskreso::materialHarmonic, (int) veskreso::materialBuzz,
                                (int) veskreso::materialScatter })
    {
        const auto r = fit (strike (materialModes (material, 220.0, 0.37), 3.0), 220.0);
        EXPECT_NE (r.material, material);
        EXPECT_NE (r.material, (int) veskreso::materialBuzz);
        EXPECT_NE (r.material, (int) veskreso::materialScatter);
    }
}

TEST (ResoFit, DriftingOrEndlessPartialsRejectTheFit)
{
    // 60 cents of upward glide within the first 0.4 s.
    const auto drifting = fit (strike (materialModes (veskreso::materialClang, 220.0, 0.37), 3.0,
                                       [] (double t) { return 60.0 * std::min (t / 0.4, 1.0); }),
                               220.0);
    EXPECT_GT (drifting.driftCents, 12.0f);
    EXPECT_FALSE (drifting.valid);
    EXPECT_EQ (drifting.material, 0);
    EXPECT_GE (drifting.partials, 5);

    const auto endless = fit (strike (materialModes (veskreso::materialClang, 220.0, 0.37, 60.0), 3.0), 220.0);
    EXPECT_GT (endless.t60Median, 12.0f);
    EXPECT_FALSE (endless.valid);
    EXPECT_EQ (endless.material, 0);
    EXPECT_GE (endless.partials, 5);
}

TEST (ResoFit, TooHighOrTooShortIsNotAnalysed)
{
    const auto modes = materialModes (veskreso::materialClang, 220.0, 0.37);
    EXPECT_FALSE (fit (strike (modes, 3.0), 1600.0).analysed);
    // Ends 0.3 s after the onset: only the first two spectra fit.
    const auto brief = fit (strike (modes, 0.1 + 0.3), 220.0);
    EXPECT_FALSE (brief.analysed);
    EXPECT_EQ (brief.partials, 0);
    // A release point early in a long file stops the spectra just the same.
    const auto x = strike (modes, 3.0);
    EXPECT_FALSE (estimateResoFit (x, rate, 220.0, onset, onset + 9000, 0.0, false, false).analysed);
}

TEST (ResoFit, AStruckResonatorsRingFadesOverItsDrive)
{
    // What an imported resonator, struck and driven at the fundamental,
    // still plays of its power at the note's peak: all of it up to the peak,
    // never more after it, and that share held from the note-off on. A long
    // ring (some 20 s at the anchor) is still fading a second on; a short
    // one (under a second) has rung out by the peak, leaving the drive.
    // No share without an accepted fit.
    constexpr int hop = 512, frameSize = 2048, frames = 300, peak = 12, noteOff = 200;
    const auto sharesFor = [&] (float decay01) {
        Info info;
        info.resoFitAccepted = decay01 > 0.0f;
        info.resoMaterial = veskreso::materialClang;
        info.resoModes = 16;
        info.resoDecay = decay01;
        info.resoDampTilt = 0.5f;
        info.resoFundamentalHz = 440.0f;
        return resonatorKeptShare (info, rate, onset, hop, frameSize, frames, peak, noteOff);
    };
    const auto longRing = sharesFor (0.965f), shortRing = sharesFor (0.5f);
    for (const auto* kept : { &longRing, &shortRing })
    {
        ASSERT_EQ (kept->size(), (size_t) frames);
        for (int e = 0; e <= peak; ++e)
            EXPECT_FLOAT_EQ ((*kept)[(size_t) e], 1.0f) << e;
        for (int e = peak; e < frames; ++e)
            EXPECT_LE ((*kept)[(size_t) e], 1.0f) << e;
        EXPECT_FLOAT_EQ ((*kept)[(size_t) frames - 1], (*kept)[(size_t) noteOff]);
    }
    EXPECT_LT (longRing[(size_t) noteOff], 0.85f);
    EXPECT_LT (longRing[(size_t) noteOff], longRing[(size_t) peak + 40]);
    EXPECT_GT (shortRing[(size_t) noteOff], 0.95f);
    EXPECT_TRUE (sharesFor (0.0f).empty());
}
