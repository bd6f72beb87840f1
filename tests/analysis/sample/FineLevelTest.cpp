// The sample-level follower's attack reading: linear rises of saws at
// several pitches, from the file's first sample and after silence.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/FineLevel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0;

std::vector<float> risingSaw (double hz, double attack, double lead)
{
    const auto x = vesktest::samples::saw (hz, attack + 0.5, rate, 0.5f);
    std::vector<float> out ((size_t) std::llround (lead * rate), 0.0f);
    for (size_t i = 0; i < x.size(); ++i)
        out.push_back (x[i] * (float) std::min ((double) i / rate / attack, 1.0));
    return out;
}

/** A saw under a level made of straight pieces through (seconds, level) points, held at the last. */
std::vector<float> sawUnder (double hz, const std::vector<std::pair<double, double>>& points, double seconds)
{
    auto x = vesktest::samples::saw (hz, seconds, rate, 0.5f);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate;
        double g = points.back().second;
        for (size_t k = 1; k < points.size(); ++k)
            if (t < points[k].first)
            {
                const auto [t0, g0] = points[k - 1];
                const auto [t1, g1] = points[k];
                g = g0 + (g1 - g0) * (t - t0) / (t1 - t0);
                break;
            }
        x[i] *= (float) g;
    }
    return x;
}
} // namespace

TEST (FineLevel, AttackOfALinearRiseWithinFifteenPercent)
{
    struct Case
    {
        double hz, attack;
    };
    for (const auto& c : { Case { 880.0, 0.002 }, Case { 220.0, 0.010 }, Case { 110.0, 0.017 }, Case { 220.0, 0.025 },
                           Case { 55.0, 0.050 }, Case { 440.0, 0.2 }, Case { 220.0, 1.0 } })
        for (const double lead : { 0.0, 0.1 })
        {
            const auto x = risingSaw (c.hz, c.attack, lead);
            const FineLevel level (x, rate, c.hz);
            const auto peak = (long long) std::llround ((lead + c.attack + 0.05) * rate);
            EXPECT_NEAR (measuredAttack (level, x, peak) / c.attack, 1.0, 0.15)
                << c.hz << " Hz, attack " << c.attack << " s after " << lead << " s";
        }
}

TEST (FineLevel, ANoteAtFullLevelFromTheFirstSampleHasNoRise)
{
    const auto x = vesktest::samples::saw (220.0, 0.5, rate, 0.5f);
    const FineLevel level (x, rate, 220.0);
    EXPECT_LT (measuredAttack (level, x, (long long) (0.1 * rate)), 0.001);
}

TEST (FineLevel, RampForRiseUndoesTheWindowSmear)
{
    // A rise within the window's own smear is no rise; a long one is 0.8 of its ramp.
    EXPECT_EQ (rampForRise (0.004, 0.005), 0.0);
    EXPECT_NEAR (rampForRise (0.8, 0.005), 1.0, 0.01);
}

TEST (FineLevel, ARiseIsTimedToTheNotesOwnPeak)
{
    // A note that sounds at once part of the way up and reaches its full
    // level later (a bow pressing in, a pipe speaking, a reed settling): the
    // attack heard is the rise from 10 % to 90 % of the level the note comes
    // to, as a straight ramp of 1/0.8 of that rise, not the rise of its first
    // sound. Read the old way it stays the first sound's.
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> points;
        double rise;    // 10 % to 90 % of the top, seconds
        double first;   // the first sound's own ramp, seconds
    };
    for (const auto& c : { Case { "fast start, slow creep", { { 0.0, 0.0 }, { 0.01, 0.8 }, { 0.31, 1.0 } }, 0.16 - 0.00125, 0.0125 },
                           Case { "first sound under the note", { { 0.0, 0.0 }, { 0.005, 0.2 }, { 0.025, 0.2 }, { 0.045, 1.0 } },
                                  0.0425 - 0.0025, 0.005 } })
        for (const double hz : { 110.0, 440.0 })
        {
            const auto x = sawUnder (hz, c.points, 0.8);
            const FineLevel level (x, rate, hz);
            const auto peak = (long long) std::llround ((c.points.back().first + 0.1) * rate);
            EXPECT_NEAR (measuredAttack (level, x, peak, true) / (c.rise / 0.8), 1.0, 0.15) << c.name << " at " << hz << " Hz";
            EXPECT_LT (measuredAttack (level, x, peak, false), 0.5 * c.rise / 0.8) << c.name << " at " << hz << " Hz";
        }
}

TEST (FineLevel, AnOffsetOfTheNoteLeavesItsSilenceSilent)
{
    // A note that carries an offset of its own, after a silence, with the
    // whole file's mean taken off as the decoder does: the silence then
    // stands off zero, which is no sound, and the note rises as it would
    // without the offset.
    constexpr double attack = 0.03, lead = 0.1;
    const auto plain = risingSaw (220.0, attack, lead);
    const FineLevel plainLevel (plain, rate, 220.0);
    const auto peak = (long long) std::llround ((lead + attack + 0.05) * rate);
    const double expected = measuredAttack (plainLevel, plain, peak);
    for (const float offset : { 0.05f, 0.2f })
    {
        // The offset is the note's own, and rises with it.
        auto x = plain;
        for (size_t i = (size_t) std::llround (lead * rate); i < x.size(); ++i)
            x[i] += offset * (float) std::min (((double) i / rate - lead) / attack, 1.0);
        double mean = 0.0;
        for (const float v : x)
            mean += v / (double) x.size();
        for (auto& v : x)
            v -= (float) mean;
        const FineLevel level (x, rate, 220.0);
        EXPECT_NEAR (measuredAttack (level, x, peak), expected, 0.1 * expected) << "offset " << offset;
        EXPECT_LT (level.at ((long long) (0.5 * lead * rate)), 1.0e-6) << "offset " << offset;
    }
}

TEST (FineLevel, AStrikeThatFlashesOverItsLevelIsUpOnceAtItsLevel)
{
    // A hammer or a pick: the level shoots half as high again over the note
    // for a few milliseconds and falls back to where it then holds. The note
    // is heard to be up once it is near that level, which the ramp to it
    // times, not once it tops the flash (a ramp 1.5 times as long).
    constexpr double flash = 1.5, toTop = 0.016;
    for (const double hz : { 440.0, 880.0 })
        for (const double lead : { 0.0, 0.1 })
        {
            auto x = std::vector<float> ((size_t) std::llround (lead * rate), 0.0f);
            const auto note = sawUnder (hz, { { 0.0, 0.0 }, { toTop, flash }, { toTop + 0.012, 1.0 }, { 0.8, 0.9 } }, 0.8);
            x.insert (x.end(), note.begin(), note.end());
            const FineLevel level (x, rate, hz);
            const auto peak = (long long) std::llround ((lead + 0.1) * rate);
            EXPECT_NEAR (measuredAttack (level, x, peak, true), toTop / flash, 0.2 * toTop / flash) << hz << " Hz after " << lead << " s";
        }
}
