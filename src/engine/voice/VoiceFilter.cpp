/*
 * Filters voices in two ways: runFilterCore handles one sample of one voice, and the Lanes and
 * Span functions hand groups of voices to vector code. Memory lives in FilterInstanceState, and
 * the scalar path reaches it through the borrowed pointers of refsOf. prepare has to come first
 * because it sizes the comb line, and refs taken before it must be taken again since the storage
 * may move. The group functions choose the register width at run time and the smallest block that
 * fits the voice count. Cutoffs become hertz in filterCutoffHz and then the tangent coefficient in
 * filterWarpedCoefficient, which runFilterCore can accept instead of computing its own.
 */
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceFilterLanes.h"
#include "engine/voice/VoiceFilterSteps.h"
#include "engine/voice/WideLanes.h"

#include "engine/effects/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
namespace
{
using namespace filtercore;

// One period of 20 Hz at 48 kHz; lower rates keep this length too.
constexpr int minCombLength = 2400;

template <typename T>
VESK_LANES_INLINE SvfOutOf<T> svfStepOf (T& m0, T& m1, T x, T g, T k) noexcept
{
    return svfStepWith (m0, m1, x, svfCoefficientsOf (g, k));
}

// Uses m[0] and m[1] as one section's memory, so sections sharing an array must start two floats
// apart.
SvfOutOf<float> svfStep (float* m, float x, float g, float k) noexcept { return svfStepOf (m[0], m[1], x, g, k); }

float stateVariable (const FilterCoreRefs& r, float x, int type, bool slope24, float g, float damping) noexcept
{
    return stateVariableOf (r.svfStage1, r.svfStage2, x, type, slope24, g, damping, sqrt2);
}

float delayedDry (const FilterCoreRefs& r, float x) noexcept
{
    // Callers without a delay line get the input back undelayed.
    if (r.dryDelay == nullptr || r.dryWrite == nullptr)
        return x;
    return filtercore::delayedDry (r.dryDelay, *r.dryWrite, x);
}

// Feedback comb tuned by its delay: one period of the cutoff, so 1000 Hz at 48 kHz reads 48
// samples back. The read happens before the write, which makes the shortest usable delay one
// sample.
float comb (const FilterCoreRefs& r, float x, float cutoffHz, float resonance, double sampleRate) noexcept
{
    const int len = r.combLength;
    // Four neighbouring points are needed for the cubic read, so a shorter line, including an
    // empty one, passes the input through and stays untouched.
    if (len < 4)
        return x;
    // The small floor avoids dividing by zero. The cap of len - 2 leaves room for the cubic read's
    // extra older point, so it does not wrap round onto newer samples.
    const float D = std::clamp ((float) (sampleRate / std::max (cutoffHz, 1.0e-3f)), 1.0f, (float) (len - 2));
    // Feedback stays below one whatever resonance arrives, so the line cannot run away.
    const float f = 0.9f * std::clamp (resonance, 0.0f, 1.0f);
    int& w = *r.combWrite;
    float pos = (float) w - D;
    if (pos < 0.0f)
        pos += (float) len;
    int i = (int) pos;
    const float t = pos - (float) i;
    // Adding len to a tiny negative position can round to exactly len, which would index one past
    // the end.
    if (i >= len)
        i -= len;
    // The double modulo also wraps negative indices: -1 becomes len - 1.
    const auto at = [&] (int k) { return r.combLine[(k % len + len) % len]; };
    // The cubic read reaches two points past i, which for delays under 3 can touch the slot at w
    // that is not written yet. The linear read needs only one, and at a delay of exactly 1 that
    // slot has weight 0.
    const float delayed = D >= 3.0f ? veskfx::catmullRom (at (i - 1), at (i), at (i + 1), at (i + 2), t)
                                    : at (i) + (at (i + 1) - at (i)) * t;
    const float e = delayed * f + x;
    r.combLine[w] = e;
    *r.combDirty = true;
    w = (w + 1) % len;
    // Offsets part of the level that feedback adds. At full resonance f is 0.9, the loop peaks at
    // a gain of 10, and the factor 0.64 brings that to 6.4.
    return (1.0f - 0.4f * f) * e;
}

// Sums three band-pass filters whose centres move between neighbouring rows of the formant table.
// cutoffNorm picks the place: 0.6 gives p = 2.4, so 40 % of the way from row 2 to row 3.
float formant (const FilterCoreRefs& r, float x, int shift, float cutoffNorm, float resonance,
               double sampleRate) noexcept
{
    const float p = std::clamp (cutoffNorm, 0.0f, 1.0f) * 4.0f;
    // At cutoffNorm 1 the index stays at 3 and t becomes 1, which lands on row 4 without reading a
    // row beyond it.
    const int i = std::clamp ((int) p, 0, 3);
    const float t = p - (float) i;
    const float scale = shift <= 0 ? 0.85f : (shift == 1 ? 1.0f : 1.2f);
    // Damping falls as resonance rises, from about 3.33 at 0 to 0.16 at 1, which narrows the
    // bands.
    const float k = 1.0f / (6.0f * resonance * resonance + 0.3f);
    const float weights[3] = { 1.0f, 0.7f, 0.45f };
    float sum = 0.0f;
    for (int n = 0; n < 3; ++n)
    {
        const float a = VeskFormant::kTable[i][n];
        const float b = VeskFormant::kTable[i + 1][n];
        float hz = scale * (a + (b - a) * t);
        // The tangent below grows without bound at half the sample rate, so the centre is held
        // just under it.
        hz = hz < 20.0f ? 20.0f : std::min (hz, (float) (0.49 * sampleRate));
        const float g = std::tan (pi * hz / (float) sampleRate);
        sum += weights[n] * svfStep (r.formantState + 2 * n, x, g, k).bp;
    }
    return sum * 0.6f;
}

float phaser (const FilterCoreRefs& r, float x, int stages, float g, float resonance) noexcept
{
    float* m = r.phaserState;
    // The first eight slots belong to the all-pass stages; the ninth carries the previous output
    // for the feedback.
    float& last = m[8];
    float v = x + 0.9f * std::clamp (resonance, 0.0f, 1.0f) * last;
    // Settings 0 to 3 run 2, 4, 6 or 8 stages. Stages not running keep their old memory until they
    // are used again.
    const int allPasses = 2 * (std::clamp (stages, 0, 3) + 1);
    for (int s = 0; s < allPasses; ++s)
    {
        const float lp = (g * v + m[s]) / (1.0f + g);
        m[s] = 2.0f * lp - m[s];
        // Twice the low-pass minus the input is an all-pass: level is kept and only phase turns.
        v = 2.0f * lp - v;
    }
    last = v;
    // Mixing the dry input with the phase-turned signal in equal parts creates the notches, where
    // the two oppose each other.
    return 0.5f * (x + last);
}

/** Runs a ladder at twice the rate between the shared half-band filters. */
template <typename Step>
float oversampled (const FilterCoreRefs& r, float x, Step&& step) noexcept
{
    float a = 0.0f, b = 0.0f;
    // One input becomes two fast samples, so step runs twice per call and its coefficients must be
    // computed for twice the sample rate.
    r.upsampler->interpolate (x, a, b);
    // The two fast samples run through the core in time order.
    const float first = veskfx::flush (step (a));
    const float second = veskfx::flush (step (b));
    return r.downsampler->decimate (first, second);
}
} // namespace

void FilterInstanceState::prepare (double sampleRate)
{
    // Room for one period of 20 Hz: 96 kHz needs 4800 samples, while 44.1 kHz needs 2205 and gets
    // the minimum. A negative rate counts as zero.
    const double needed = std::ceil (std::max (sampleRate, 0.0) / 20.0);
    combLine.assign ((size_t) std::max ((double) minCombLength, needed), 0.0f);
    clear();
}

void FilterInstanceState::clear() noexcept
{
    svfStage1.fill (0.0f);
    svfStage2.fill (0.0f);
    // Wiping thousands of samples is skipped when the comb has not run since the last clear. Code
    // that writes to the line must therefore set combDirty, or old sound survives the clear.
    if (combDirty)
        std::fill (combLine.begin(), combLine.end(), 0.0f);
    combDirty = false;
    combWrite = 0;
    ladderState.fill (0.0f);
    diode.reset();
    formantState.fill (0.0f);
    phaserState.fill (0.0f);
    upsampler.reset();
    downsampler.reset();
    dryDelay.fill (0.0f);
    dryWrite = 0;
    resoBank.reset();
}

FilterCoreRefs refsOf (FilterInstanceState& s) noexcept
{
    // The values must follow the member order of FilterCoreRefs. The pointers are borrowed, so the
    // state has to outlive them. No resoBlock comes from here, and without one the filterReso case
    // returns its input.
    return { s.svfStage1.data(), s.svfStage2.data(), s.combLine.data(), (int) s.combLine.size(), &s.combWrite, &s.combDirty,
             s.ladderState.data(), &s.diode, s.formantState.data(), s.phaserState.data(), &s.upsampler,
             &s.downsampler, s.dryDelay.data(), &s.dryWrite, &s.resoBank };
}

float runFilterCore (const FilterCoreRefs& r, float x, int type, int slope24, int stages, int shift, float cutoffHz,
                     float cutoffNorm, float resonance, float damping, double sampleRate, const float* warped) noexcept
{
    const auto coefficient = [&] (double rateFactor) {
        // A supplied coefficient is used as it is and rateFactor is ignored, so it must already
        // match the type: computed at twice the rate for the ladder and diode, at the plain rate
        // otherwise.
        return warped != nullptr ? *warped : std::tan (pi * cutoffHz / (float) (rateFactor * sampleRate));
    };
    switch (type)
    {
        case filterLp:
        {
            // Fully open, the filter's work would be weighted 0: it only settles on the input.
            const float d = openShareOf (cutoffHz, resonance);
            if (fullyOpen (d))
            {
                // The memory keeps tracking the input while the filter is skipped, so that it does
                // not resume from stale values once the cutoff comes down.
                settleWhereOpen (r.svfStage1, r.svfStage2, slope24 == 1, x, 1.0f);
                return x;
            }
            const float y = stateVariable (r, x, type, slope24 == 1, coefficient (1.0), damping);
            return openTowardsDry (y, x, d);
        }
        case filterBp:
        case filterHp:
        case filterNotch:
            return stateVariable (r, x, type, slope24 == 1, coefficient (1.0), damping);
        case filterComb:
            return comb (r, x, cutoffHz, resonance, sampleRate);
        case filterLadder:
        {
            const auto c = ladderCoefficients (coefficient (2.0), resonance);
            const float y = oversampled (r, x, [&] (float v) {
                return transistorLadderStep (r.ladderState, v, c, slope24 == 1);
            });
            // The oversampling filters delay the wet signal, so the blend uses the delayed input;
            // mixing with x directly would colour the sound.
            return openAtHighCutoff (y, delayedDry (r, x), cutoffHz, resonance);
        }
        case filterDiode:
        {
            const auto c = diodeCoefficients (coefficient (2.0), resonance);
            const float y = oversampled (r, x, [&] (float v) { return r.diode->process (v, c); });
            return openAtHighCutoff (y, delayedDry (r, x), cutoffHz, resonance);
        }
        case filterFormant:
            return formant (r, x, shift, cutoffNorm, resonance, sampleRate);
        case filterPhaser:
            return phaser (r, x, stages, coefficient (1.0), resonance);
        case filterReso:
            if (r.resoBlock == nullptr || r.resoBank == nullptr)
                return x;
            return veskreso::processResoBank (*r.resoBlock, *r.resoBank, r.resoChannel, x);
        // Unknown types leave the sound unchanged.
        default:
            return x;
    }
}

namespace
{
/** `run (FilterBlockRuns<width, Block>(), count)` on the narrowest block
    of lanes of type Group that holds count voices, so a few voices pay for
    few lanes. */
template <LaneWidth width, typename Group, typename Run>
void onNarrowestBlockOf (int count, Run&& run) noexcept
{
    static_assert (filterLaneGroup == LaneBlock<4, Group>::width);
    // Voices beyond the group size are dropped here, so larger counts have to be split by the
    // caller.
    count = std::clamp (count, 0, filterLaneGroup);
    // With eight lanes to a register, 8 voices take one, 9 take two and 17 take four; there is no
    // step of three.
    if (count <= LaneBlock<1, Group>::width)
        run (FilterBlockRuns<width, LaneBlock<1, Group>>(), count);
    else if (count <= LaneBlock<2, Group>::width)
        run (FilterBlockRuns<width, LaneBlock<2, Group>>(), count);
    else
        run (FilterBlockRuns<width, LaneBlock<4, Group>>(), count);
}

#if VESK_WIDE_LANES_AVX
/** onNarrowestBlockOf in AVX-512 registers of sixteen lanes, one, two or
    four side by side; a few voices take one AVX register, which runs them sooner. */
template <typename Run>
void onNarrowestBlockWidest (int count, Run&& run) noexcept
{
    constexpr auto widest = LaneWidth::widest;
    static_assert (filterSpanGroup == LaneBlock<4, HexaLanes>::width);
    count = std::clamp (count, 0, filterSpanGroup);
    // Up to 8 voices stay in one AVX register, 9 to 16 take one of sixteen lanes, 20 take two and
    // 40 take four.
    if (count <= OctoLanes::width)
        run (FilterBlockRuns<widest, LaneBlock<1, OctoLanes>>(), count);
    else if (count <= HexaLanes::width)
        run (FilterBlockRuns<widest, LaneBlock<1, HexaLanes>>(), count);
    else if (count <= 2 * HexaLanes::width)
        run (FilterBlockRuns<widest, LaneBlock<2, HexaLanes>>(), count);
    else
        run (FilterBlockRuns<widest, LaneBlock<4, HexaLanes>>(), count);
}
#endif

/** onNarrowestBlockOf in the widest lanes the processor runs, for up to
    filterLaneGroup voices (filterSpanGroup where sixteen-lane registers run). */
template <typename Run>
void onNarrowestBlock (int count, Run&& run) noexcept
{
#if VESK_WIDE_LANES_AVX
    // The first match returns, so the widest registers are asked for first. Processors with
    // neither kind reach the narrow call at the end.
    if (widestLanesAvailable())
    {
        onNarrowestBlockWidest (count, run);
        return;
    }
    if (wideLanesAvailable())
    {
        onNarrowestBlockOf<LaneWidth::wide, OctoLanes> (count, run);
        return;
    }
#endif
    onNarrowestBlockOf<LaneWidth::narrow, Lanes> (count, run);
}

/** A span's voices, all at once where sixteen-lane registers run them,
    otherwise filterLaneGroup at a time: `run (first, count)`. */
template <typename RunVoices>
void inSpanGroups (int count, RunVoices&& run) noexcept
{
    count = std::clamp (count, 0, filterSpanGroup);
    // Must agree with the width onNarrowestBlock will choose, because its clamp would silently
    // drop the rest of a larger group. With groups of 32, 40 voices run as (0, 32) and then (32,
    // 8).
    const int most = widestLanesAvailable() ? filterSpanGroup : filterLaneGroup;
    for (int first = 0; first < count; first += most)
        run (first, std::min (most, count - first));
}
} // namespace

void runLadderLanes (const FilterLane* lanes, int count, bool slope24, double sampleRate, float* out) noexcept
{
    // Does not split its voices, so a caller should pass at most filterLaneGroup to have them all
    // filtered on every processor.
    onNarrowestBlock (count, [&] (auto runs, int n) { runs.ladder (n, lanes, slope24, sampleRate, out); });
}

void runLadderSpan (FilterInstanceState* const* states, int count, bool slope24, const float* g, const float* cutoffHz,
                    const float* resonance, const float* in, float* out, int samples, int stride,
                    LadderSpanWork& work) noexcept
{
    inSpanGroups (count, [&] (int first, int n) {
        onNarrowestBlock (n, [&] (auto runs, int m) {
            // Every per-voice array moves on by first, while stride stays the same because the
            // voices' samples lie side by side in in and out. The groups run one after another and
            // share the same work.
            runs.ladderSpan (m, states + first, slope24, g + first, cutoffHz + first, resonance + first, in + first,
                             out + first, samples, stride, work);
        });
    });
}

bool isStateVariableType (int type) noexcept
{
    // These are the types runFilterCore sends through stateVariable; the two lists must change
    // together.
    return type == filterLp || type == filterBp || type == filterHp || type == filterNotch;
}

void runStateVariableLanes (const FilterLane* lanes, int count, int type, bool slope24, double sampleRate,
                            float* out) noexcept
{
    onNarrowestBlock (count, [&] (auto runs, int n) { runs.stateVariable (n, lanes, type, slope24, sampleRate, out); });
}

void runStateVariableSpan (FilterInstanceState* const* states, int count, int type, bool slope24, const float* g,
                           const float* damping, const float* cutoffHz, const float* resonance, const float* in,
                           float* out, int samples, int stride, bool controlsHold) noexcept
{
    inSpanGroups (count, [&] (int first, int n) {
        onNarrowestBlock (n, [&] (auto runs, int m) {
            // Splits like the ladder span, with damping as one more per-voice array to shift.
            runs.stateVariableSpan (m, states + first, type, slope24, g + first, damping + first, cutoffHz + first,
                                    resonance + first, in + first, out + first, samples, stride, controlsHold);
        });
    });
}

float filterCutoffHz (float cutoffNorm, float keyFactor, double sampleRate) noexcept
{
    const float ceiling = (float) (0.49 * sampleRate);
    // Exponential over the knob's range: 0 gives 20 Hz, 0.5 about 632 Hz and 1 gives 20 kHz.
    const float hz = 20.0f * std::pow (1000.0f, cutoffNorm);
    // The ceiling applies before and after key tracking. At a 32 kHz rate it is 15680 Hz, so a
    // fully open knob with a key factor of 0.5 gives 7840 Hz, not 10000, and a factor above 1
    // still cannot pass it.
    return std::min (ceiling, std::min (ceiling, hz) * keyFactor);
}

float filterWarpedCoefficient (int type, float cutoffHz, double sampleRate) noexcept
{
    if (! filterTakesWarpedCoefficient (type))
        return -1.0f;
    const bool oversampled = type == filterLadder || type == filterDiode;
    // Has to use the same rate factors as runFilterCore. 1000 Hz at 48 kHz gives about 0.0655, or
    // 0.0327 for the ladder and diode, which run at twice the rate.
    return std::tan (pi * cutoffHz / (float) ((oversampled ? 2.0 : 1.0) * sampleRate));
}
} // namespace veskvoice
