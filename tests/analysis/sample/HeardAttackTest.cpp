// The attack as heard: the rise of a note's level over two periods to its
// own peak, and the ramp that plays that rise, on tones of known rises.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/HeardAttack.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0;

/** A band-limited pulse train at `hz` (its energy in a few samples of each
    period, as a low plucked string's is), after `lead` seconds of silence
    held at `offset`, under a linear rise of `attack` seconds and then a
    fall of `fallDbPerSecond`, with a tremolo of `tremolo` (0..1) at 6 Hz. */
std::vector<float> tone (double hz, bool pulse, double attack, double lead, float offset = 0.0f,
                         double fallDbPerSecond = 0.0, double tremolo = 0.0)
{
    const double seconds = 1.2;
    std::vector<float> x ((size_t) std::llround ((lead + seconds) * rate), offset);
    const int harmonics = (int) (0.45 * rate / hz);
    for (size_t i = 0; i < x.size() - (size_t) std::llround (lead * rate); ++i)
    {
        const double t = (double) i / rate;
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            v += (pulse ? 1.0 : 1.0 / h) * std::sin (6.283185307179586 * h * hz * t) / (pulse ? harmonics : 2.0);
        const double gain = std::min (t / attack, 1.0) * std::pow (10.0, -fallDbPerSecond * t / 20.0)
                            * (1.0 - tremolo * 0.5 * (1.0 - std::cos (6.283185307179586 * 6.0 * t)));
        x[(size_t) std::llround (lead * rate) + i] = offset + (float) (0.5 * v * gain);
    }
    return x;
}

double playedRamp (const std::vector<float>& x, double lead, double hz)
{
    const HeardSignal note (x, rate, hz);
    const long long onset = soundStart (note, (long long) std::llround ((lead + 0.004) * rate));
    const double heard = heardRiseSeconds (note, onset, (long long) x.size());
    return rampForHeardRise (note, onset, 0.2, heard);
}
} // namespace

TEST (HeardAttack, ALinearRiseIsPlayedAsTheRampItWas)
{
    // Laid over the note's own later periods, the trial ramps read as the
    // rise did, whether the wave's energy is spread over its period (a saw)
    // or gathered in a few samples of it (a pulse, the low string), and
    // whether the note holds or rings away after its rise.
    struct Case
    {
        double hz;
        bool pulse;
        double attack, fallDbPerSecond;
    };
    for (const auto& c : { Case { 55.0, true, 0.012, 0.0 }, Case { 55.0, false, 0.030, 12.0 }, Case { 82.4, false, 0.045, 6.0 },
                           Case { 262.0, false, 0.010, 0.0 }, Case { 262.0, true, 0.020, 20.0 }, Case { 440.0, false, 0.060, 0.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz, " << (c.pulse ? "pulse" : "saw") << ", " << c.attack << " s");
        const auto x = tone (c.hz, c.pulse, c.attack, 0.1, 0.0f, c.fallDbPerSecond);
        const double ramp = playedRamp (x, 0.1, c.hz);
        EXPECT_NEAR (ramp, c.attack, 0.1 * c.attack + 0.001);
    }
}

TEST (HeardAttack, TheRiseIsReadFromWhereTheSoundStarts)
{
    // Silence moved off zero (an offset taken off the whole file) is still
    // silence, and a note at the file's first sample starts there.
    const auto offsetSilence = tone (110.0, false, 0.015, 0.1, -0.02f);
    EXPECT_EQ (soundStart ({ offsetSilence, rate, 110.0 }, (long long) std::llround (0.11 * rate)), (long long) std::llround (0.1 * rate) + 1);
    EXPECT_NEAR (playedRamp (offsetSilence, 0.1, 110.0), 0.015, 0.0025);
    const auto atFirstSample = tone (110.0, false, 0.015, 0.0);
    EXPECT_EQ (soundStart ({ atFirstSample, rate, 110.0 }, 0), 1);
    EXPECT_NEAR (playedRamp (atFirstSample, 0.0, 110.0), 0.015, 0.0025);
}

TEST (HeardAttack, ARiseThatSoundsLongBeforeItsRoughOnsetIsTracedBackToItsStart)
{
    // Slow rises after 0.1 s of silence, the rough onset found far into
    // them: the rise began where the note's first sound is, 1 ms or so.
    // Over a lead of noise, the rise is not followed back into the noise.
    for (const double attack : { 0.12, 0.3 })
    {
        SCOPED_TRACE (attack);
        const auto x = tone (196.0, false, attack, 0.1);
        const HeardSignal note { x, rate, 196.0 };
        const auto rough = (long long) std::llround ((0.1 + 0.5 * attack) * rate);
        EXPECT_GT (soundStart (note, rough), (long long) std::llround (0.12 * rate));
        EXPECT_NEAR ((double) riseStart (note, rough) / rate, 0.1, 0.002);
    }
    auto noisy = tone (196.0, false, 0.12, 0.1);
    juce::Random random (7);
    for (auto& v : noisy)
        v += 0.002f * (random.nextFloat() - 0.5f);
    const auto rough = (long long) std::llround (0.16 * rate);
    EXPECT_GT ((double) riseStart ({ noisy, rate, 196.0 }, rough) / rate, 0.1);
}

TEST (HeardAttack, LaterPeriodsThatSwellTellNothing)
{
    // A deep tremolo lifts the trials' peak long after their ramps: no ramp
    // is read from them, and the caller keeps its own reading.
    const auto x = tone (220.0, false, 0.02, 0.1, 0.0f, 0.0, 0.8);
    EXPECT_LT (playedRamp (x, 0.1, 220.0), 0.0);
    EXPECT_LT (heardRiseSeconds ({ x, rate, 220.0 }, 0, 0), 0.0) << "an empty span reads nothing";
}

TEST (HeardAttack, TheHeldLevelIsReadAgainstTheHeardPeakNotAFlash)
{
    // A flash over the first milliseconds (a tongue, a bow's bite) does not
    // stand for the peak: the level held over the second half of the span
    // is told against the highest the level gets over 50 ms, for a note
    // that holds and for one that sags as it is held.
    struct Case
    {
        double flash, fallDbPerSecond;
    };
    for (const auto& c : { Case { 0.0, 0.0 }, Case { 1.5, 0.0 }, Case { 1.5, 6.0 }, Case { 0.0, 12.0 } })
    {
        SCOPED_TRACE (testing::Message() << "flash " << c.flash << ", falling " << c.fallDbPerSecond << " dB/s");
        auto x = tone (220.0, false, 0.05, 0.1, 0.0f, c.fallDbPerSecond);
        const auto start = (size_t) std::llround (0.1 * rate), flashEnd = start + (size_t) std::llround (0.004 * rate);
        for (size_t n = start; n < flashEnd; ++n)
            x[n] *= (float) (1.0 + c.flash * rate * 0.05 / (double) (n - start + 1));
        // What the level over the second half holds against its 50 ms top,
        // from the gain the tone was made under.
        const auto gain = [&] (double t) { return std::min (t / 0.05, 1.0) * std::pow (10.0, -c.fallDbPerSecond * t / 20.0); };
        double top = 0.0;
        for (double t = 0.025; t < 0.6; t += 0.001)
        {
            double mean = 0.0;
            for (int k = -25; k < 25; ++k)
                mean += gain (t + 0.001 * k) / 50.0;
            top = std::max (top, mean);
        }
        double held = 0.0;
        for (int k = 0; k < 600; ++k)
            held += gain (0.6 + 0.001 * k) / 600.0;
        const HeardSignal note (x, rate, 220.0);
        const long long onset = soundStart (note, (long long) start);
        EXPECT_NEAR (heldShareOfHeardPeak (note, onset, (long long) x.size()), held / top, 0.03);
    }
    EXPECT_LT (heldShareOfHeardPeak ({ tone (220.0, false, 0.05, 0.1), rate, 220.0 }, 0, 0), 0.0) << "an empty span reads nothing";
}
