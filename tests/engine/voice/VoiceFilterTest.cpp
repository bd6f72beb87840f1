/*
 * Feeds sines, impulses and noise through the voice filter core and checks the output against
 * figures worked out from the filter's design. Most tests describe a filter with a FilterSetup and
 * let filtered() run it from a fresh state, and gainDb() turns that run into a steady-state gain
 * at one frequency. Tests about what a state remembers, such as clearing, recovery from NaN or a
 * given coefficient, hold their own FilterInstanceState: it is prepared first, refsOf() is taken
 * from it, and runFilterCore() is then called once per sample. The ladder span test compares a
 * block run of many voices with those single-sample calls, bit for bit.
 */
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/WideLanes.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace veskvoice;
namespace measure = vesktest::measure;

namespace
{
// sine() and gainDb() both assume this rate, so a run at another sample rate needs an input
// without a pitch, such as impulse().
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;

// The tests fill this by position, so the order of the fields matters. Trailing fields left out
// keep their defaults: { filterLp, 1 } is a steeper low-pass at 1000 Hz without resonance.
struct FilterSetup
{
    int type = filterLp;
    int slope24 = 0;
    int stages = 0;
    // The middle of 0, 1 and 2, which leaves the formants unscaled.
    int shift = 1;
    float cutoffHz = 1000.0f;
    float resonance = 0.0f;
    // Independent of cutoffHz: nothing here derives one from the other, so a test must set
    // whichever its filter type reads. The formant cases choose their vowel with this one.
    float cutoffNorm = 0.5f;
};

/** Runs a fresh filter instance over the input, with the voice's mapping of resonance to damping. */
juce::AudioBuffer<float> filtered (const FilterSetup& s, const juce::AudioBuffer<float>& in, double sampleRate = rate)
{
    // A new state for each call, so no ringing or delay line content carries over from an earlier
    // run.
    FilterInstanceState state;
    state.prepare (sampleRate);
    const auto refs = refsOf (state);
    juce::AudioBuffer<float> out (1, in.getNumSamples());
    // The core keeps its history in the state, so samples must go in order, one call each. The
    // last argument is null, which leaves the core to work out its own cutoff coefficient.
    for (int i = 0; i < in.getNumSamples(); ++i)
        out.setSample (0, i,
                       runFilterCore (refs, in.getSample (0, i), s.type, s.slope24, s.stages, s.shift, s.cutoffHz,
                                      s.cutoffNorm, s.resonance, filterDamping (s.resonance), sampleRate, nullptr));
    return out;
}

juce::AudioBuffer<float> sine (double hz, float amplitude, int length = 48000)
{
    juce::AudioBuffer<float> b (1, length);
    for (int i = 0; i < length; ++i)
        b.setSample (0, i, amplitude * (float) std::sin (twoPi * hz * i / rate));
    return b;
}

juce::AudioBuffer<float> impulse (int length)
{
    juce::AudioBuffer<float> b (1, length);
    b.clear();
    b.setSample (0, 0, 1.0f);
    return b;
}

/** Steady-state gain in dB of the filter for a sine at hz (input amplitude amp). */
double gainDb (const FilterSetup& s, double hz, float amp = 0.25f)
{
    // The input lasts one second and only its second half is measured, so the transient at the
    // start has half a second to die away.
    const auto in = sine (hz, amp);
    const auto out = filtered (s, in);
    const double a = measure::toneAmplitude (out, 0, rate, hz, 24000, 24000);
    const double b = measure::toneAmplitude (in, 0, rate, hz, 24000, 24000);
    // The floor keeps the logarithm finite when a notch cancels the tone completely: with an
    // amplitude of 0.25 it reads about -228 dB, still inside the -300 dB lower bound of the notch
    // cases.
    return 20.0 * std::log10 (std::max (a, 1.0e-12) / b);
}

// One row of the gain table: the measured gain must lie between lowDb and highDb, both included.
// amp comes last so that rows content with the usual level can leave it out.
struct GainCase
{
    const char* name;
    FilterSetup setup;
    double hz;
    double lowDb, highDb;
    float amp = 0.25f;
};
} // namespace

TEST (VoiceFilter, MagnitudeAtDefiningPoints)
{
    // The narrow bounds follow from the design. Without resonance the damping is 2, so a 12 dB
    // section passes 1/2 at cutoff, or -6.02 dB. Four ladder poles at -3.01 dB each give -12.04
    // dB, and two give -6.02 dB. The comb at full resonance passes 0.64 directly and feeds back
    // 0.9: on a tooth 0.64 / (1 - 0.9) = 6.4, or 16.1 dB, and between teeth 0.64 / 1.9 = 0.337, or
    // -9.45 dB.
    const GainCase cases[] = {
        { "LP 12 at cutoff", { filterLp, 0 }, 1000.0, -6.07, -5.97 },
        { "LP 24 at cutoff", { filterLp, 1 }, 1000.0, -9.08, -8.98 },
        { "HP 12 at cutoff", { filterHp, 0 }, 1000.0, -6.07, -5.97 },
        { "HP 24 at cutoff", { filterHp, 1 }, 1000.0, -9.08, -8.98 },
        { "BP 12 at centre", { filterBp, 0 }, 1000.0, -6.07, -5.97 },
        { "BP 24 at centre", { filterBp, 1 }, 1000.0, -9.08, -8.98 },
        { "LP 12 passband", { filterLp, 0 }, 100.0, -0.1, 0.1 },
        { "LP 12 stopband, a decade up", { filterLp, 0 }, 10000.0, -60.0, -35.0 },
        { "LP 24 stopband, a decade up", { filterLp, 1 }, 10000.0, -120.0, -70.0 },
        { "HP 12 stopband, a decade down", { filterHp, 0 }, 100.0, -60.0, -35.0 },
        { "HP 12 passband", { filterHp, 0 }, 10000.0, -0.3, 0.1 },
        { "BP 12 off centre", { filterBp, 0 }, 100.0, -40.0, -18.0 },
        { "NOTCH at cutoff", { filterNotch, 0 }, 1000.0, -300.0, -40.0 },
        { "NOTCH 24 at cutoff", { filterNotch, 1 }, 1000.0, -300.0, -40.0 },
        { "NOTCH away from cutoff", { filterNotch, 0 }, 100.0, -0.5, 0.1 },
        { "PHASER 2 stages nulls at cutoff", { filterPhaser, 0, 0 }, 1000.0, -300.0, -40.0 },
        { "PHASER passes low tones", { filterPhaser, 0, 0 }, 20.0, -0.1, 0.1 },
        { "LADDER 24 at cutoff", { filterLadder, 1 }, 1000.0, -12.2, -11.9, 0.01f },
        { "LADDER 12 at cutoff", { filterLadder, 0 }, 1000.0, -6.12, -5.92, 0.01f },
        { "LADDER 24 stopband", { filterLadder, 1 }, 10000.0, -100.0, -60.0, 0.01f },
        { "DIODE passband", { filterDiode, 1 }, 50.0, -0.1, 0.1, 0.01f },
        { "DIODE half power at cutoff", { filterDiode, 1 }, 1000.0, -3.2, -2.8, 0.01f },
        { "DIODE a decade up, rolling off gently", { filterDiode, 1 }, 10000.0, -30.0, -22.0, 0.01f },
        { "DIODE resonant pass band where LADDER's is", { filterDiode, 1, 0, 1, 1000.0f, 0.9f }, 50.0, -13.1, -12.6, 0.01f },
        { "LADDER resonant pass band", { filterLadder, 1, 0, 1, 1000.0f, 0.9f }, 50.0, -13.1, -12.6, 0.01f },
        { "CMB with no feedback is flat", { filterComb, 0, 0, 1, 500.0f, 0.0f }, 730.0, -0.05, 0.05 },
        { "CMB peaks on its teeth", { filterComb, 0, 0, 1, 500.0f, 1.0f }, 1000.0, 16.0, 16.25 },
        { "CMB dips between teeth", { filterComb, 0, 0, 1, 500.0f, 1.0f }, 750.0, -9.6, -9.35 },
    };
    for (const auto& c : cases)
    {
        // Each row is measured from a fresh filter, so the order of the rows does not matter.
        const double db = gainDb (c.setup, c.hz, c.amp);
        EXPECT_GE (db, c.lowDb) << c.name;
        EXPECT_LE (db, c.highDb) << c.name;
    }
}

TEST (VoiceFilter, PhaserStagesMoveTheNotches)
{
    // Four all-passes cancel where each turns by 45 or 135 degrees: tan(pi f/fs) = g * tan(pi/8) or tan(3pi/8).
    const float fc = 1000.0f;
    // The cutoff as the bilinear transform warps it, about 0.0655 for 1000 Hz at 48 kHz.
    const double g = std::tan (juce::MathConstants<double>::pi * fc / rate);
    for (const double turn : { std::tan (juce::MathConstants<double>::pi / 8.0), std::tan (3.0 * juce::MathConstants<double>::pi / 8.0) })
    {
        // Undoes the warping to get back to Hz: the two notches fall near 415 Hz and 2398 Hz, one
        // on each side of the cutoff.
        const double hz = std::atan (g * turn) * rate / juce::MathConstants<double>::pi;
        EXPECT_LT (gainDb ({ filterPhaser, 0, 1, 1, fc }, hz), -40.0) << hz;
        // With two stages the same frequencies turn by 90 or 270 degrees in total, which an equal
        // mix with the input lowers by only about 3 dB. This shows that the stage setting, and not
        // the cutoff alone, placed the notches.
        EXPECT_GT (gainDb ({ filterPhaser, 0, 0, 1, fc }, hz), -12.0) << hz;
    }
}

TEST (VoiceFilter, FormantFollowsTheVowelAndShift)
{
    // f1 is the expected first formant in Hz after the shift. For the vowel at 730 Hz, shift 0
    // gives 730 * 0.85 = 620.5 and shift 2 gives 730 * 1.2 = 876.
    struct Case
    {
        float cutoffNorm;
        int shift;
        double f1;
    };
    // A at the bottom of the range, U at the top, I in the middle; LOW and HIGH scale the formants.
    const Case cases[] = { { 0.0f, 1, 730.0 }, { 1.0f, 1, 300.0 }, { 0.5f, 1, 270.0 }, { 0.0f, 0, 620.5 }, { 0.0f, 2, 876.0 } };
    for (const auto& c : cases)
    {
        // cutoffHz stays at 1000 in every case, so only the normalised cutoff and the shift can
        // move the peak.
        FilterSetup s { filterFormant, 0, 0, c.shift, 1000.0f, 1.0f, c.cutoffNorm };
        const double atF1 = gainDb (s, c.f1);
        // A peak is shown by its neighbours: the gain a ratio of 1.25 below and above f1 must be
        // at least 6 dB lower. For 730 Hz these are 584 Hz and 912.5 Hz.
        EXPECT_GT (atF1, gainDb (s, c.f1 * 0.8) + 6.0) << c.cutoffNorm << " " << c.shift;
        EXPECT_GT (atF1, gainDb (s, c.f1 * 1.25) + 6.0) << c.cutoffNorm << " " << c.shift;
    }
}

TEST (VoiceFilter, FullyOpenLowPassIsTransparentUnlessResonant)
{
    // The oversampled ladders pass their input as late as their filtered
    // output, so a half-open ladder never combs the two.
    const auto in = sine (3000.0, 0.5f, 4800);
    for (const int type : { (int) filterLp, (int) filterLadder, (int) filterDiode })
    {
        const auto open = filtered ({ type, 1, 0, 1, 20000.0f, 0.0f }, in);
        const auto resonant = filtered ({ type, 1, 0, 1, 20000.0f, 0.5f }, in);
        // 31 samples for the ladder and the diode, 0 for the plain low-pass. Without this shift
        // the open ladders would seem to differ from their input merely by being late.
        const int late = filterLatencySamples (type);
        float openDiff = 0.0f, resonantDiff = 0.0f;
        // Starts at the latency so that i - late never falls below the first input sample.
        for (int i = late; i < in.getNumSamples(); ++i)
        {
            openDiff = std::max (openDiff, std::abs (open.getSample (0, i) - in.getSample (0, i - late)));
            resonantDiff = std::max (resonantDiff, std::abs (resonant.getSample (0, i) - in.getSample (0, i - late)));
        }
        EXPECT_LT (openDiff, 1.0e-5f) << type;
        // The opposite check: with resonance the filter must stay audible even when fully open, so
        // passing the input straight through would fail here.
        EXPECT_GT (resonantDiff, 1.0e-2f) << type;
    }
}

TEST (VoiceFilter, CombDelayFollowsCutoffAndFitsTheRate)
{
    // echoAt is the sample at which the first echo of an impulse arrives, which is the sample rate
    // over the cutoff: 48000 / 480 = 100. At 20 Hz the quotient is 2400 at 48 kHz, but the line
    // holds two samples less, 2398. At 192 kHz, 40 Hz needs 4800, which fits.
    struct Case
    {
        float cutoffHz;
        double sampleRate;
        int echoAt;
    };
    // Above the sample rate the delay is one sample; 20 Hz is the longest the line holds at each rate.
    const Case cases[] = { { 100000.0f, 48000.0, 1 }, { 480.0f, 48000.0, 100 }, { 20.0f, 48000.0, 2398 },
                           { 20.0f, 96000.0, 4798 }, { 40.0f, 192000.0, 4800 } };
    for (const auto& c : cases)
    {
        // The buffer runs just past the first echo, at full resonance so that the feedback is at
        // its strongest.
        const auto out = filtered ({ filterComb, 0, 0, 1, c.cutoffHz, 1.0f }, impulse (c.echoAt + 10), c.sampleRate);
        const float direct = out.getSample (0, 0);
        EXPECT_NEAR (direct, 0.64f, 1.0e-6f);
        // The first echo is the direct sound times the feedback of 0.9, so 0.64 * 0.9 = 0.576.
        EXPECT_NEAR (out.getSample (0, c.echoAt), direct * 0.9f, 1.0e-5f) << c.cutoffHz << " " << c.sampleRate;
        // Exact zeros are required before the echo: an echo that came early, or was spread over
        // neighbouring samples, would show here. With a delay of one sample the loop is empty.
        for (int i = 1; i < c.echoAt; ++i)
            ASSERT_EQ (out.getSample (0, i), 0.0f) << c.cutoffHz << " at " << i;
    }
}

TEST (VoiceFilter, ClearedCombKeepsNoEchoOfWhatItPlayedBefore)
{
    // Cleared after sounding (then once more, untouched), and again after
    // sounding anew: each time the next impulse rings as in a fresh comb.
    const FilterSetup comb { filterComb, 0, 0, 1, 480.0f, 1.0f };
    // 480 Hz gives a delay of 100 samples, so 300 samples hold the impulse and its echoes at 100
    // and 200.
    const auto fresh = filtered (comb, impulse (300));
    FilterInstanceState state;
    state.prepare (rate);
    const auto refs = refsOf (state);
    const auto run = [&] (float x) {
        return runFilterCore (refs, x, comb.type, comb.slope24, comb.stages, comb.shift, comb.cutoffHz, comb.cutoffNorm,
                              comb.resonance, filterDamping (comb.resonance), rate, nullptr);
    };
    for (int round = 0; round < 2; ++round)
    {
        // 3000 samples are more than the 2398 the line can hold at this rate, so old sound has
        // reached all of it before the clear.
        for (int i = 0; i < 3000; ++i)
            run (i % 7 == 0 ? 1.0f : 0.0f);
        state.clear();
        if (round == 0)
            state.clear();
        // Compared exactly, since even a faint remainder in the line would add to one of these
        // samples. The second round starts from the state this loop leaves behind, so clearing
        // must also work after an earlier clear.
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (run (i == 0 ? 1.0f : 0.0f), fresh.getSample (0, i)) << "round " << round << ", sample " << i;
    }
}

TEST (VoiceFilter, ResonanceToTheLimitStaysBoundedAndFinite)
{
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> in (1, 48000);
    // Half a second of noise, then half a second of silence, in which a filter that feeds itself
    // would go on growing.
    for (int i = 0; i < in.getNumSamples(); ++i)
        in.setSample (0, i, i < 24000 ? noise (rng) : 0.0f);
    for (int type = filterLp; type <= filterPhaser; ++type)
        for (const float res : { 1.0f, 1.5f, -0.5f })
            for (const int slope : { 0, 1 })
                for (const float hz : { 30.0f, 1000.0f, 15000.0f })
                {
                    // Resonances of 1.5 and -0.5 lie outside the range from 0 to 1, so the core
                    // has to cope with values beyond its limits, at cutoffs from low to near the
                    // top.
                    const auto out = filtered ({ type, slope, 3, 2, hz, res, 0.3f }, in);
                    EXPECT_EQ (measure::nonFiniteCount (out), 0) << type;
                    EXPECT_LT (measure::peak (out), 100.0f) << type << " res " << res << " at " << hz;
                }
}

TEST (VoiceFilter, LadderRingsLongAtFullResonance)
{
    for (const int type : { (int) filterLadder, (int) filterDiode })
    {
        const auto in = impulse (24000);
        const auto resonant = filtered ({ type, 1, 0, 1, 1000.0f, 1.0f }, in);
        // A resonance of -1 serves as the reference without ringing.
        const auto clean = filtered ({ type, 1, 0, 1, 1000.0f, -1.0f }, in);
        // Measured from 50 to 100 ms after the impulse, when a ladder without resonance has died
        // away. The small constant keeps the threshold above zero if the reference has decayed to
        // nothing.
        EXPECT_GT (measure::rms (resonant, 0, 2400, 2400), 100.0f * measure::rms (clean, 0, 2400, 2400) + 1.0e-6f) << type;
        EXPECT_EQ (measure::nonFiniteCount (resonant), 0);
    }
}

TEST (VoiceFilter, OversampledLaddersReportTheirDelay)
{
    for (int type = filterLp; type <= filterPhaser; ++type)
    {
        const int latency = filterLatencySamples (type);
        // A type that starts or stops being oversampled must change here too, as the other tests
        // line up input and output by this figure.
        EXPECT_EQ (latency, (type == filterLadder || type == filterDiode) ? 31 : 0) << type;
        if (latency == 0)
            continue;
        // A wide-open, lightly filtered impulse peaks just after the resampler delay.
        const auto out = filtered ({ type, 0, 0, 1, 16000.0f, 0.0f }, impulse (200));
        // Finds the sample of greatest magnitude; of equal ones the first is kept.
        int at = 0;
        for (int i = 1; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, at)))
                at = i;
        EXPECT_GE (at, latency) << type;
        // The two samples of slack leave room for the delay of the filter itself on top of the
        // resampler's.
        EXPECT_LE (at, latency + 2) << type;
    }
}

TEST (VoiceFilter, NaNIntoALadderDoesNotPoisonTheResampler)
{
    for (const int type : { (int) filterLadder, (int) filterDiode })
    {
        FilterInstanceState state;
        state.prepare (rate);
        const auto refs = refsOf (state);
        // A single NaN sample is enough to reach whatever memory the oversampled path keeps.
        runFilterCore (refs, std::numeric_limits<float>::quiet_NaN(), type, 1, 0, 1, 1000.0f, 0.5f, 0.5f,
                       filterDamping (0.5f), rate, nullptr);
        // Only the memories of the two ladders are reset, by hand, so a NaN still held by the
        // resampler would come out in the samples that follow.
        state.ladderState.fill (0.0f);
        state.diode.reset();
        float last = 0.0f;
        // 200 samples are well past the 31 of latency. Only the last is checked: the output may be
        // disturbed for a while but has to recover.
        for (int i = 0; i < 200; ++i)
            last = runFilterCore (refs, 0.1f, type, 1, 0, 1, 1000.0f, 0.5f, 0.5f, filterDamping (0.5f), rate, nullptr);
        EXPECT_TRUE (std::isfinite (last)) << type;
    }
}

TEST (VoiceFilter, LadderSpanGivesEachVoiceWhatItsOwnLadderGives)
{
    // Voices through a span longer than one pass, with controls that move
    // every sample, passes with and without a voice opening, a count that leaves lanes idle, and inputs that are
    // silent, tiny, or not finite for a moment: every output the same bits
    // as the voice's ladder run sample by sample, in every lane width.
    // Counts past filterLaneGroup go as one run of four registers where
    // sixteen-lane registers run, in two runs elsewhere.
    constexpr int stride = filterSpanGroup, samples = 75;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const int count : { 3, 11, 16, 27, 45, 64 })
        for (const int slope24 : { 0, 1 })
            for (const auto width : { LaneWidth::narrow, LaneWidth::wide, LaneWidth::widest })
            {
                // Forces one lane width for the rest of this pass of the loops, and so for the
                // span run below.
                const ScopedLaneWidth lanes (width);
                // All arrays are interleaved: sample j of voice k is at j * stride + k. The stride
                // stays the same for every count, so a smaller count leaves unused slots between
                // samples.
                std::vector<float> in ((size_t) (samples * stride)), out (in.size()), g (in.size()), hz (in.size()),
                    resonance (in.size());
                std::mt19937 random (7);
                std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
                for (int j = 0; j < samples; ++j)
                    for (int k = 0; k < stride; ++k)
                    {
                        const auto at = (size_t) (j * stride + k);
                        // Voice 1 is close to the smallest normal floats and voice 2 is silent;
                        // the others get ordinary noise.
                        in[at] = k == 1 ? 1.0e-29f * noise (random) : (k == 2 ? 0.0f : 0.8f * noise (random));
                        // The top voice opens past 16 kHz, where the dry input fades in,
                        // from the second pass on: the first has no voice open, so the
                        // later ones also show its dry lines kept up to date.
                        const bool opens = k == count - 1 && j >= 40;
                        // The other voices stay below the opening point: even voice 62 of 64 at
                        // the last sample reaches only 300 + 13562.5 + 740, about 14600 Hz.
                        hz[at] = opens ? 19000.0f : 300.0f + 14000.0f * (float) k / (float) count + 10.0f * (float) j;
                        // Sweeps past 1 as well, up to just under 1.1: voice 0 at sample 8 gets
                        // 1.04.
                        resonance[at] = std::fmod (0.13f * (float) (k + j), 1.1f);
                        g[at] = filterWarpedCoefficient (filterLadder, hz[at], rate);
                    }
                // The non-finite samples all go to voice 0, so any harm to the other voices would
                // mean that lanes leak into each other.
                in[5 * stride] = nan;
                in[40 * stride] = inf;
                in[41 * stride] = -inf;

                // Two sets of states with equal histories, one for the span and one for the single
                // runs. Both are sized at once, because the pointers collected below must stay
                // valid.
                std::vector<FilterInstanceState> spanned ((size_t) count), own ((size_t) count);
                std::vector<FilterInstanceState*> states;
                for (int k = 0; k < count; ++k)
                {
                    spanned[(size_t) k].prepare (rate);
                    own[(size_t) k].prepare (rate);
                    states.push_back (&spanned[(size_t) k]);
                }
                auto work = std::make_unique<LadderSpanWork>();
                runLadderSpan (states.data(), count, slope24 == 1, g.data(), hz.data(), resonance.data(), in.data(),
                               out.data(), samples, stride, *work);
                for (int k = 0; k < count; ++k)
                {
                    const auto refs = refsOf (own[(size_t) k]);
                    for (int j = 0; j < samples; ++j)
                    {
                        const auto at = (size_t) (j * stride + k);
                        // Takes the same coefficient the span was given, as one computed afresh
                        // might differ in its last bits.
                        const float y = runFilterCore (refs, in[at], filterLadder, slope24, 0, 1, hz[at], 0.5f,
                                                       resonance[at], filterDamping (resonance[at]), rate, &g[at]);
                        // Checked on its own because the comparison of bits would accept the same
                        // NaN on both sides.
                        ASSERT_TRUE (std::isfinite (out[at]));
                        // Compares bytes and not values, so that 0.0 and -0.0 count as different.
                        ASSERT_EQ (std::memcmp (&y, &out[at], sizeof y), 0)
                            << y << " vs " << out[at] << ": voice " << k << " of " << count << ", sample " << j
                            << ", slope24 " << slope24 << ", width " << (int) width;
                    }
                }
            }
}

TEST (VoiceFilter, PrewarpedCoefficientMatchesTheCoresOwn)
{
    const auto in = sine (700.0, 0.5f, 2000);
    for (int type = filterLp; type <= filterPhaser; ++type)
    {
        // Two states, since each run needs its own history for the outputs to be comparable.
        FilterInstanceState a, b;
        a.prepare (rate);
        b.prepare (rate);
        const auto ra = refsOf (a), rb = refsOf (b);
        const float hz = 2500.0f;
        const float warped = filterWarpedCoefficient (type, hz, rate);
        // A negative coefficient means that the type takes none, so null is passed and both runs
        // are the same.
        const float* given = warped >= 0.0f ? &warped : nullptr;
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            const float x = in.getSample (0, i);
            const float own = runFilterCore (ra, x, type, 1, 1, 1, hz, 0.4f, 0.3f, filterDamping (0.3f), rate, nullptr);
            const float passed = runFilterCore (rb, x, type, 1, 1, 1, hz, 0.4f, 0.3f, filterDamping (0.3f), rate, given);
            ASSERT_NEAR (own, passed, 1.0e-5f) << type << " at " << i;
        }
    }
}

TEST (VoiceFilter, CutoffMapping)
{
    struct Case
    {
        float norm, keyFactor;
        double sampleRate;
        float hz;
    };
    // The cutoff is 20 * 1000^norm times the key factor: at 0.5 that is 20 * 31.623 = 632.456 Hz.
    // The top is 0.49 of the sample rate, so 40000 Hz at 44.1 kHz becomes 21609. The key factor
    // may take it below 20 Hz, as the 10 Hz row shows.
    const Case cases[] = { { 0.0f, 1.0f, 48000.0, 20.0f },     { 1.0f, 1.0f, 48000.0, 20000.0f },
                           { 0.5f, 1.0f, 48000.0, 632.456f },  { 1.0f, 2.0f, 44100.0, 21609.0f },
                           { 0.0f, 0.5f, 48000.0, 10.0f },     { 1.0f, 1.0f, 32000.0, 15680.0f } };
    // The tolerance is relative, one part in ten thousand, so low and high cutoffs are held to the
    // same precision.
    for (const auto& c : cases)
        EXPECT_NEAR (filterCutoffHz (c.norm, c.keyFactor, c.sampleRate), c.hz, c.hz * 1.0e-4f);
    // Damping is the inverse of Q, so resonance from 0 to 1 takes Q from 0.5 to 24.5.
    EXPECT_FLOAT_EQ (filterDamping (0.0f), 2.0f);
    EXPECT_FLOAT_EQ (filterDamping (1.0f), 1.0f / 24.5f);
}

TEST (VoiceFilter, ProcessingDoesNotAllocate)
{
    FilterInstanceState state;
    state.prepare (rate);
    const auto refs = refsOf (state);
    // Runs before the counting starts, so anything the ladder sets up on its first use is not
    // counted.
    runFilterCore (refs, 0.0f, filterLadder, 1, 0, 1, 1000.0f, 0.5f, 0.5f, 1.0f, rate, nullptr);
    vesktest::allocations::Scope scope;
    float sink = 0.0f;
    // One state serves all the types in turn, and i & 1 switches the slope on every sample, so
    // both slopes are covered.
    for (int type = filterLp; type <= filterReso; ++type)
        for (int i = 0; i < 512; ++i)
            sink += runFilterCore (refs, (float) std::sin (0.05 * i), type, i & 1, 3, 1, 800.0f, 0.5f, 0.8f,
                                   filterDamping (0.8f), rate, nullptr);
    // Clearing comes before the count is read, so it too must not allocate.
    state.clear();
    EXPECT_EQ (scope.count(), 0u);
    // Using the sum keeps the calls from being dropped as unused, and one non-finite output would
    // make it non-finite.
    EXPECT_TRUE (std::isfinite (sink));
}
